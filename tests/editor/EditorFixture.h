#pragma once

#include "ModalSteps.h"
#include "editor/frmBrowse.h"
#include "editor/frmMain.h"
#include "editor/frmSaveAs.h"
#include "ui/Prompt.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace zat::test {

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The demo's program folder, written by the demo's own script into `dir` (the database
// credentials do not matter to the application file).
inline void writeDemoProgramFolder(const QString& dir, const QString& user, const QString& server,
                                   const QString& password)
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAT_CIPHER"), QStringLiteral(ZAT_CIPHER_PROGRAM));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"), {qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/scripts/program-folder.sh",
                                          "--demo", dir, user, server});
    ASSERT_TRUE(script.waitForStarted());
    script.write((password + "\n").toUtf8());
    script.closeWriteChannel();
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
}

// A text of many long lines, far larger than an application file.
inline QString bigText(int lines)
{
    QString big;
    for (int i = 0; i < lines; ++i)
        big += QStringLiteral("CLAVE_%1=un valor bastante largo para llenar el archivo\n").arg(i);
    return big;
}

// Runs `body` while the process may write no file larger than `bytes`, so that a write fails
// halfway (root ignores folder modes, not this limit). Answers what `body` answered.
inline bool withFileSizeLimit(qint64 bytes, const std::function<bool()>& body)
{
    rlimit saved{};
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = rlim_t(bytes);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool answer = body();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return answer;
}

// The plain lines `zat-cipher decipher-cxn` shows for a file.
inline QStringList decipheredByTool(const QString& path)
{
    QProcess tool;
    tool.setStandardInputFile(path);
    tool.start(QStringLiteral(ZAT_CIPHER_PROGRAM), {QStringLiteral("decipher-cxn")});
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The tool ends each piece it deciphers with "\n", the piece after the file's last line
    // break too.
    lines.removeLast();
    if (fileBytes(path).endsWith('\n'))
        lines.removeLast();
    return lines;
}

// The editor window as the program shows it, with scripted answers.
class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<editor::frmMain>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        prompts->clear();
    }
    // Acts on the next modal window, which must be a W, while it is open.
    template <typename W>
    void onModal(std::function<void(W&)> steps)
    {
        zat::test::onModal<W>(*prompts, std::move(steps));
    }
    void trigger(const char* action)
    {
        auto* a = window->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Selects the first occurrence of `what` in the text, as a search would.
    void select(const QString& what)
    {
        window->txtFile->moveCursor(QTextCursor::Start);
        ASSERT_TRUE(window->txtFile->find(what)) << what.toStdString();
    }
    QString text() const { return window->txtFile->toPlainText(); }

    QTemporaryDir work;
    ui::ScopedScriptedPrompts prompts;
    std::unique_ptr<editor::frmMain> window;
};

} // namespace zat::test
