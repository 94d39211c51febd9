#include "EditorFixture.h"
#include "Keys.h"

#include "dataaccess/XorCipher.h"
#include "editor/clsManagement.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTreeWidget>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zat;
using namespace zat::editor;
using test::fileBytes;

namespace {

QByteArray cxn(const QStringList& plain)
{
    QByteArray out;
    for (const QString& line : plain)
        out += cipher::XorEncrypt(cipher::toCp1252(line), cipher::lineKey()) + "\r\n";
    return out;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct stat statOf(const QString& path)
{
    struct stat st { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// Whether a process of that account can open the file for reading: the kernel's answer, not
// the program's.
bool readableBy(uid_t uid, gid_t gid, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        const int fd = ::open(name.constData(), O_RDONLY);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr uid_t kProgramAccount = 65534; // nobody, standing for the program's own account
constexpr gid_t kProgramGroup = 65534;

class OndrelFiles : public test::EditorWindow { };

TEST_F(OndrelFiles, ASaveKeepsTheFilesOwnerGroupModeAndOtherNames)
{
    struct Case {
        const char* what;
        bool otherOwner; // needs root to arrange
        bool hardLink;
        bool symbolicLink = false; // opened through a symbolic link to it
    };
    const Case cases[] = {
        {"the program's account owns it, readable by it alone", true, false},
        {"a second name (hard link)", false, true},
        {"both", true, true},
        {"opened through a symbolic link", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && geteuid() != 0)
            continue; // only root can give a file away
        // The program's account reaches the folder, as it reaches its program folder.
        ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 0755), 0);
        const QString path = work.filePath(QStringLiteral("zat-%1.cxn").arg(&c - cases));
        const QString other = path + QStringLiteral(".link");
        writeBytes(path, cxn({"APP_CLIENT=Antes"}));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kProgramAccount, kProgramGroup), 0);
        }
        if (c.hardLink) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        }
        const struct stat before = statOf(path);
        const QString opened = path + QStringLiteral(".enlace");
        if (c.symbolicLink) {
            ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(opened).constData()), 0);
        }

        window->Load(c.symbolicLink ? opened : path);
        select(QStringLiteral("Antes"));
        test::type(window->txtFile, QStringLiteral("Después"));
        ASSERT_TRUE(window->GuardarArchivo()) << prompts->texts().join('|').toStdString();

        const struct stat after = statOf(path);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(test::decipheredByTool(path), QStringList{QStringLiteral("APP_CLIENT=Después")});
        if (c.hardLink) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(fileBytes(other), fileBytes(path));
        }
        if (c.otherOwner) {
            EXPECT_TRUE(readableBy(kProgramAccount, kProgramGroup, path));
        }
        if (c.symbolicLink) {
            EXPECT_TRUE(QFileInfo(opened).isSymLink());
        }
        EXPECT_EQ(QDir(work.path())
                      .entryList(QDir::Files | QDir::Hidden)
                      .filter(QStringLiteral("zat-%1").arg(&c - cases))
                      .size(),
                  c.hardLink || c.symbolicLink ? 2 : 1);
    }
}

TEST_F(OndrelFiles, AFailedWriteInPlacePutsTheOldContentsBackUnderEveryName)
{
    const QString path = work.filePath("zat.cxn");
    const QString other = work.filePath("otro-nombre.cxn");
    const QByteArray old = cxn({"APP_CLIENT=Antes", "APP_USR_NAME=Laboratorio"});
    writeBytes(path, old);
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    window->Load(path);
    const QString big = test::bigText(3000);
    window->txtFile->setPlainText(big);

    // The write stops a few bytes beyond the old size, halfway through the new contents.
    const bool written = test::withFileSizeLimit(old.size() + 100, [&] { return window->GuardarArchivo(); });

    EXPECT_FALSE(written);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts().front().startsWith(QStringLiteral("No se ha podido guardar el archivo ") + path));
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(fileBytes(other), old);
    EXPECT_EQ(statOf(path).st_ino, statOf(other).st_ino);
    EXPECT_EQ(text(), big);
}

TEST_F(OndrelFiles, PasteReplacesTheSelectionWithTheClipboardEvenAnEmptyOne)
{
    struct Case {
        const char* what;
        QString clipboard;
        QString selected; // empty: the caret after "APP_CLIENT="
        QString result;
        int caret;
    };
    const QString start = QStringLiteral("APP_CLIENT=Uno\nAPP_USR_NAME=Dos");
    const Case cases[] = {
        {"an empty clipboard deletes the selection", {}, "Uno", "APP_CLIENT=\nAPP_USR_NAME=Dos", 11},
        {"text replaces it", "Tres", "Dos", "APP_CLIENT=Uno\nAPP_USR_NAME=Tres", 32},
        {"nothing selected: inserted at the caret", "X", {}, "APP_CLIENT=XUno\nAPP_USR_NAME=Dos", 12},
        {"an empty clipboard and no selection change nothing", {}, {}, start, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->txtFile->setPlainText(start);
        if (c.selected.isEmpty()) {
            QTextCursor at = window->txtFile->textCursor();
            at.setPosition(11);
            window->txtFile->setTextCursor(at);
        } else {
            select(c.selected);
        }
        if (c.clipboard.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(window->txtFile, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(text(), c.result);
        EXPECT_EQ(window->txtFile->textCursor().position(), c.caret);
        EXPECT_FALSE(window->txtFile->textCursor().hasSelection());
    }
    // The toolbar's button does the same.
    window->txtFile->setPlainText(start);
    select(QStringLiteral("Dos"));
    QGuiApplication::clipboard()->clear();
    trigger("Paste");
    EXPECT_EQ(text(), QStringLiteral("APP_CLIENT=Uno\nAPP_USR_NAME="));
}

TEST_F(OndrelFiles, AFileListWithOnlyTheFocusHasNoChosenFile)
{
    const QString root = QDir(work.path()).canonicalPath() + "/";
    writeBytes(root + "a.cxn", cxn({"APP_CLIENT=A"}));
    writeBytes(root + "b.cxn", cxn({"APP_CLIENT=B"}));
    window->Load(root + "ninguno.cxn");
    onModal<frmBrowse>([&](frmBrowse& b) {
        ASSERT_EQ(b.lstFiles->topLevelItemCount(), 2);
        // Tabbed into: the list gets the focus and, from the view, a current item, nothing chosen.
        QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(b.lstFiles, &tabbedIn);
        ASSERT_NE(b.lstFiles->currentItem(), nullptr);
        EXPECT_TRUE(b.selectedFile().isEmpty());
        prompts->clear();
        b.actSave->trigger();
        EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("Debe seleccionar un archivo válido!")});
        EXPECT_TRUE(b.isVisible());
        // Chosen by the keyboard, the second file, and accepted.
        QTest::keyClick(b.lstFiles, Qt::Key_Down);
        EXPECT_EQ(b.selectedFile(), QStringLiteral("b.cxn"));
        b.actSave->trigger();
    });
    trigger("Open");
    EXPECT_EQ(window->currentPath(), root + "b.cxn");
    EXPECT_EQ(text(), QStringLiteral("APP_CLIENT=B\n"));
}

} // namespace
