#include "ui/PromptDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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
    // Each test process keeps its per-user settings, data and runtime files in folders of its
    // own: tests run in parallel and must not see each other's saved choices, nor the
    // developer's.
    QTemporaryDir home;
    const QByteArray base = home.path().toLocal8Bit();
    qputenv("XDG_CONFIG_HOME", base + "/config");
    qputenv("XDG_DATA_HOME", base + "/data");
    qputenv("XDG_CACHE_HOME", base + "/cache");
    QDir().mkpath(home.filePath("runtime"));
    QFile::setPermissions(home.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", base + "/runtime");
    QApplication app(argc, argv);
    // As in the program: a test that scripts no answers meets the real dialogs.
    zat::ui::installDialogPrompts();
    QApplication::setOrganizationName("ZAT");
    QApplication::setApplicationName("zat-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
