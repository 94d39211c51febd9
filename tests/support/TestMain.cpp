#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Tests run with a real (offscreen) application object so widgets and timers work.
int main(int argc, char** argv)
{
    auto setDefault = [](const char* name, const char* value) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    };
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("ZAT_TEST_DB_STATE", ZAT_TEST_DB_STATE_FILE);
    setDefault("ZAT_TEST_SOURCE_DIR", ZAT_TEST_SOURCE_FOLDER);
    setDefault("ZAT_TEST_BINARY_DIR", ZAT_TEST_BINARY_FOLDER);
    // Exported workbooks are not opened in a desktop application during tests.
    setDefault("ZAT_OPEN_EXPORTS", "0");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // Settings written by tests go to a private folder, never the developer's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("ZAT");
    QApplication::setApplicationName("zat-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
