#pragma once

#include "../core/CoreFixtures.h"
#include "TestDatabase.h"

#include "DemoSteps.h"
#include "SignInByKeys.h"
#include "core/Globals.h"
#include "core/ProgramPaths.h"
#include "core/Regional.h"
#include "core/UserSettings.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "pjfui/frmPjf.h"
#include "shell/MDIForm1.h"
#include "startup/Startup.h"
#include "ui/Prompt.h"
#include "zat/ProgramStart.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// The program as it ships, for the tests of tests/demo.
using namespace zat;

namespace {

[[maybe_unused]] void type(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

template <typename W = QWidget>
W* child(QObject* parent, const char* name)
{
    W* found = parent ? parent->findChild<W*>(QLatin1String(name)) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The demo's program folder, written by the demo's own script against a fresh copy of the
// demo database, and the program's real start-up signed in as the demo's administrator.
class DemoProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(locale.ok());
        db = test::TestDatabase::create();
        ASSERT_TRUE(db);
        const QString dir = work.filePath("program");
        ASSERT_TRUE(test::writeDemoProgramFolder(dir, db->serverSpec()));
        oldDir = programDir();
        setProgramDir(dir);
        setProgramName(QStringLiteral("zat"));

        // Printed files, exports and a desktop that lists no spreadsheet application.
        QDir().mkpath(work.filePath("printed"));
        QDir().mkpath(work.filePath("tmp"));
        QDir().mkpath(work.filePath("share/applications"));
        qputenv("ZAT_PDF_PRINTER_DIR", work.filePath("printed").toUtf8());
        qputenv("TMPDIR", work.filePath("tmp").toUtf8());
        qputenv("XDG_DATA_DIRS", work.filePath("share").toUtf8());
        qputenv("ZAT_OPEN_EXPORTS", "1");
        qputenv("ZAT_INSTANCE_LOCK", work.filePath("zat.lock").toLocal8Bit());
        SaveUserSetting("zat", "LAST_USR", "");

        program::registerProgramWindows();
        test::queueSignIn(prompts, QStringLiteral("admin"), QStringLiteral("admin2024"));
        const StartResult r = Main();
        ASSERT_TRUE(r.running) << prompts->texts().join('|').toStdString();
        main = mainWindow();
        ASSERT_NE(main, nullptr);
        main->setEndProgram([](int) {});
        main->show();
        ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    }

    void TearDown() override
    {
        delete mainWindow();
        CloseConnections();
        releaseInstanceLock();
        setSignInHandOff({});
        setMainWindowHandOff({});
        setProgramDir(oldDir);
        for (const char* v : {"ZAT_PDF_PRINTER_DIR", "TMPDIR", "XDG_DATA_DIRS", "ZAT_INSTANCE_LOCK"})
            qunsetenv(v);
        qputenv("ZAT_OPEN_EXPORTS", "0");
    }

    // Opens a function of the main window and answers its window in the frame.
    template <typename W>
    W* openFunction(qint16 id)
    {
        main->AbrirForm(id);
        QApplication::processEvents();
        for (QMdiSubWindow* sub : mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        ADD_FAILURE() << "function " << id << " opened no window; " << prompts->texts().join('|').toStdString();
        return nullptr;
    }

    // The windows that open modally, each handed to `inspect`: the table editor on the
    // articles, then the entry form of a new PJF of each relation item of the browser's bar.
    void openModalWindows(const std::function<int(QDialog*)>& inspect, const QStringList& relationItems)
    {
        prompts->queueModal(inspect);
        main->AbrirForm(140);
        auto* browser = openFunction<pjf::frmPjf>(61);
        ASSERT_NE(browser, nullptr);
        for (const QString& item : relationItems) {
            prompts->queueModal(inspect);
            prompts->queueAnswer(ui::PromptAnswer::No);
            browser->ItemClick(item);
            QApplication::processEvents();
        }
    }

    pjf::frmPjf* browserWith(const QString& name)
    {
        auto* f = openFunction<pjf::frmPjf>(61);
        if (!f)
            return nullptr;
        search(f, name);
        return f;
    }

    void search(pjf::frmPjf* f, const QString& name)
    {
        auto* cols = child<QComboBox>(f, "cmbBusquedaCols");
        auto* mode = child<QComboBox>(f, "cmbBusquedaCriterio");
        cols->setCurrentIndex(cols->findText(QStringLiteral("Nombre / Razón Social")));
        mode->setCurrentIndex(mode->findText(QStringLiteral("Contenga")));
        auto* box = child<QLineEdit>(f, "txtDatoBusqueda");
        box->setText(name);
        EXPECT_TRUE(f->EjecutarConsulta()) << prompts->texts().join('|').toStdString();
    }

    test::ScopedLocale locale{test::kProgramLocale};
    QTemporaryDir work;
    std::unique_ptr<test::TestDatabase> db;
    ui::ScopedScriptedPrompts prompts;
    QString oldDir;
    MDIForm1* main = nullptr;
};

} // namespace
