#include "EditorFixture.h"
#include "Keys.h"

#include "dataaccess/XorCipher.h"
#include "editor/clsManagement.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace zat;
using namespace zat::editor;
using test::fileBytes;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray cxn(const QStringList& plain)
{
    QByteArray out;
    for (const QString& line : plain)
        out += cipher::XorEncrypt(cipher::toCp1252(line), cipher::lineKey()) + "\r\n";
    return out;
}

// A plain character that, as the third character of a line, enciphers to `code`.
QChar enciphersTo(char code)
{
    for (int p = 32; p < 256; ++p) {
        const QByteArray plain = QByteArray("A=") + char(p);
        const QString shown = cipher::fromCp1252(plain);
        if (cipher::XorEncrypt(plain, cipher::lineKey())[2] == code && !shown.contains(QChar(0xFFFD)))
            return shown[2];
    }
    return {};
}

// A plain character that, third in a line, does not read back.
QChar unreadable()
{
    for (int p = 32; p < 256; ++p) {
        const QByteArray plain = QByteArray("A=") + char(p);
        const QString shown = cipher::fromCp1252(plain);
        if (!cipher::encipherable(plain, cipher::lineKey()) && !shown.contains(QChar(0xFFFD)))
            return shown[2];
    }
    return {};
}

class Ondrel : public test::EditorWindow {
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        program = work.filePath("program");
        test::writeDemoProgramFolder(program, "zat", "localhost/zat", "sin-servidor");
        demo = program + "/cfg/zat.cxn";
    }
    QString program;
    QString demo;
};

TEST_F(Ondrel, OpensTheDemoFileAsTheCipherToolDecipheresItAndAnUntouchedSaveKeepsItsBytes)
{
    const QByteArray before = fileBytes(demo);
    window->Load(demo);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ondrel - zat.cxn"));
    EXPECT_EQ(window->currentPath(), demo);
    const QStringList tool = test::decipheredByTool(demo);
    ASSERT_GE(tool.size(), 8);
    EXPECT_TRUE(tool.contains(QStringLiteral("APP_CLIENT=Demostración")));
    EXPECT_EQ(clsManagement::splitLines(text()).join("|").toStdString(), tool.join("|").toStdString());

    // Saving what was loaded writes exactly the file that was read, with its mode.
    QFile::setPermissions(demo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_TRUE(window->GuardarArchivo());
    EXPECT_EQ(fileBytes(demo), before);
    EXPECT_EQ(QFile::permissions(demo) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(Ondrel, AnEditedValueIsSavedEncipheredAndOnlyItsLineChanges)
{
    window->Load(demo);
    const QList<QByteArray> before = fileBytes(demo).split('\n');
    select(QStringLiteral("Demostración"));
    test::type(window->txtFile, QStringLiteral("Clínica Señor = Ñandú"));
    EXPECT_TRUE(window->txtFile->document()->isModified());
    QTest::keyClick(window->txtFile, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->txtFile->document()->isModified());
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();

    const QStringList tool = test::decipheredByTool(demo);
    EXPECT_TRUE(tool.contains(QStringLiteral("APP_CLIENT=Clínica Señor = Ñandú"))) << tool.join('|').toStdString();
    const QList<QByteArray> after = fileBytes(demo).split('\n');
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (int i = 0; i < after.size(); ++i)
        changed += after[i] != before[i];
    EXPECT_EQ(changed, 1);
}

TEST_F(Ondrel, ALineTheCipherCannotStoreIsRefusedAndTheFileStaysAsItWas)
{
    struct Case {
        const char* what;
        QChar character;
        const char* reason;
    };
    const Case cases[] = {
        {"enciphers to a line feed", enciphersTo('\n'), "no puede cifrar"},
        {"enciphers to a carriage return", enciphersTo('\r'), "no puede cifrar"},
        {"does not read back", unreadable(), "no puede cifrar"},
        {"outside Windows-1252", QChar(0x03A9), "Windows-1252"},
    };
    window->Load(demo);
    const QByteArray before = fileBytes(demo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.character.isNull());
        window->Load(demo);
        select(QStringLiteral("APP_SHORT_NAME=LACS"));
        window->txtFile->insertPlainText(QStringLiteral("A=") + c.character + QStringLiteral("\nAPP_SHORT_NAME=LACS"));
        prompts->clear();
        EXPECT_FALSE(window->GuardarArchivo());
        ASSERT_EQ(prompts->texts().size(), 1);
        const QString message = prompts->texts().front();
        EXPECT_TRUE(message.startsWith(QStringLiteral("No se ha podido guardar el archivo ") + demo))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("La línea 2 tiene en la posición 3"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Warning);
        EXPECT_EQ(fileBytes(demo), before);
        // The refused character is shown selected, and the edit is still there to mend.
        EXPECT_EQ(window->txtFile->textCursor().selectedText(), QString(c.character));
        EXPECT_TRUE(window->txtFile->document()->isModified());
    }
}

TEST_F(Ondrel, AFailedWriteLeavesTheOldFileWhole)
{
    window->Load(demo);
    const QByteArray before = fileBytes(demo);
    const QString big = test::bigText(5000);
    window->txtFile->setPlainText(big);

    // The write fails halfway: the process may write no file larger than a few bytes beyond
    // the old one.
    const bool saved1 = test::withFileSizeLimit(before.size() + 100, [&] { return window->GuardarArchivo(); });

    EXPECT_FALSE(saved1);
    EXPECT_EQ(prompts->texts(),
              QStringList{QStringLiteral("No se ha podido guardar el archivo ") + demo
                          + QStringLiteral("\n\nVerifique la ruta y el nombre especificados e intente "
                                           "nuevamente")});
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Ondrel - zat.cxn"));
    EXPECT_EQ(fileBytes(demo), before);
    EXPECT_EQ(QDir(program + "/cfg").entryList(QDir::Files), QStringList{QStringLiteral("zat.cxn")});
    EXPECT_EQ(text(), big);

    // A folder that is a file, and where the account is not root, a read-only folder.
    EXPECT_EQ(clsManagement::SaveFile(demo + "/zat.cxn", QStringLiteral("A=1"), true).state, SaveResult::State::Failed);
    if (geteuid() != 0) {
        QFile::setPermissions(program + "/cfg", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(clsManagement::SaveFile(demo, QStringLiteral("A=1"), true).ok());
        QFile::setPermissions(program + "/cfg",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(fileBytes(demo), before);
    }
}

TEST_F(Ondrel, LinesSplitAtEveryKindOfLineBreakAndANewFileIsTheOwnersOnly)
{
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"A=1\nB=2\nC=3", {"A=1", "B=2", "C=3"}},
        {"A=1\r\nB=2\rC=3\n", {"A=1", "B=2", "C=3"}},
        {"A=1\n\n", {"A=1", ""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(clsManagement::splitLines(c.text), c.lines);
    }
    const QString path = work.filePath("nuevo.cxn");
    ASSERT_TRUE(clsManagement::SaveFile(path, QStringLiteral("A=1\nB=2\nC=3"), true).ok());
    EXPECT_EQ(fileBytes(path), cxn({"A=1", "B=2", "C=3"}));
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(clsManagement::SaveFile(path, QString(), true).ok());
    EXPECT_EQ(fileBytes(path), QByteArray());
}

TEST_F(Ondrel, AMissingFileOpensEmptyButOneThatCannotBeReadKeepsTheWindowAsItWas)
{
    // A missing file named on the command line: empty text, its path and name shown.
    window->Load(work.filePath("falta.cxn"));
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(window->currentPath(), work.filePath("falta.cxn"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ondrel - falta.cxn"));
    window->Load(QStringLiteral("   "));
    EXPECT_EQ(window->currentPath(), work.filePath("falta.cxn"));

    // Something that exists but cannot be read as a file.
    window->Load(demo);
    const QString before = text();
    const QString folder = work.filePath("carpeta.cxn");
    ASSERT_TRUE(QDir().mkdir(folder));
    window->Load(folder);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts().front().startsWith(QStringLiteral("No se ha podido leer el archivo ") + folder));
    EXPECT_EQ(text(), before);
    EXPECT_EQ(window->currentPath(), demo);
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // Where the account is not root, a file without read permission too; a later save does
    // not write over it.
    if (geteuid() != 0) {
        const QString locked = work.filePath("cerrado.cxn");
        writeBytes(locked, cxn({"APP_CLIENT=Cerrado"}));
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        prompts->clear();
        window->Load(locked);
        EXPECT_EQ(prompts->texts().size(), 1);
        EXPECT_EQ(window->currentPath(), demo);
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(fileBytes(locked), cxn({"APP_CLIENT=Cerrado"}));
    }
}

TEST_F(Ondrel, UnsavedChangesAreAskedAboutBeforeTheyAreLost)
{
    const QString question = QStringLiteral("El texto tiene cambios que no se han guardado.\n\n¿Desea guardarlos?");
    window->Load(demo);
    const QByteArray before = fileBytes(demo);

    // Cancel: nothing happens.
    window->txtFile->appendPlainText(QStringLiteral("NUEVA=1"));
    prompts->queueAnswer(ui::PromptAnswer::Cancel);
    trigger("mnuNuevo");
    EXPECT_EQ(prompts->texts(), QStringList{question});
    EXPECT_TRUE(text().contains(QStringLiteral("NUEVA=1")));
    EXPECT_EQ(window->currentPath(), demo);

    // Cancel on exit keeps the window open.
    prompts->clear();
    prompts->queueAnswer(ui::PromptAnswer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());

    // No: the change is dropped.
    prompts->clear();
    prompts->queueAnswer(ui::PromptAnswer::No);
    trigger("mnuNuevo");
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ondrel"));
    EXPECT_EQ(fileBytes(demo), before);

    // Yes: saved first, then the window closes; an unchanged text asks nothing.
    window->Load(demo);
    window->txtFile->appendPlainText(QStringLiteral("NUEVA=2"));
    prompts->clear();
    prompts->queueAnswer(ui::PromptAnswer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompts->texts(), QStringList{question});
    EXPECT_TRUE(test::decipheredByTool(demo).contains(QStringLiteral("NUEVA=2")));
    window->show();
    prompts->clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST_F(Ondrel, CopyAndPasteReplaceTheSelection)
{
    window->txtFile->setPlainText(QStringLiteral("APP_CLIENT=Uno\nAPP_USR_NAME=Dos"));
    select(QStringLiteral("Uno"));
    trigger("Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Uno"));
    select(QStringLiteral("Dos"));
    trigger("Paste");
    EXPECT_EQ(text(), QStringLiteral("APP_CLIENT=Uno\nAPP_USR_NAME=Uno"));
    trigger("mnuSeleccionarTodo");
    EXPECT_EQ(window->txtFile->textCursor().selectedText().size(), text().size());
}

// The file browser over a small tree.
class Browser : public test::EditorWindow {
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        root = QDir(work.path()).canonicalPath() + "/";
        QDir().mkpath(root + "cfg/viejo");
        QDir().mkpath(root + "otra");
        for (const char* name : {"a.cxn", "b.CxN", ".cxn", "CXN", "a.cxnx", "a.cxn.bak"})
            writeBytes(root + "cfg/" + name, QByteArray(1234, 'x'));
        writeBytes(root + "otra/otra.cxn", cxn({"APP_CLIENT=Otra"}));
    }
    QStringList listed(frmBrowse& b)
    {
        QStringList names;
        for (int i = 0; i < b.lstFiles->topLevelItemCount(); ++i)
            names << b.lstFiles->topLevelItem(i)->text(0);
        return names;
    }
    QTreeWidgetItem* item(frmBrowse& b, const QString& name)
    {
        for (int i = 0; i < b.lstFiles->topLevelItemCount(); ++i)
            if (b.lstFiles->topLevelItem(i)->text(0) == name)
                return b.lstFiles->topLevelItem(i);
        return nullptr;
    }
    QString root;
};

TEST_F(Browser, ListsTheFilesOfTheExtensionAndOpensTheChosenOne)
{
    window->Load(root + "cfg/a.cxn");
    onModal<frmBrowse>([&](frmBrowse& b) {
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Seleccione el archivo destino"));
        EXPECT_EQ(b.currentFolder(), root + "cfg/");
        EXPECT_EQ(b.DefaultFile, QStringLiteral("a.cxn"));
        EXPECT_EQ(listed(b), (QStringList{".cxn", "a.cxn", "b.CxN"}));
        QTreeWidgetItem* a = item(b, "a.cxn");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(1), QStringLiteral("1234 Bytes"));
        const QFileInfo info(root + "cfg/a.cxn");
        const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        EXPECT_EQ(a->text(2), created.toString("dd/MM/yyyy HH:mm"));
        EXPECT_EQ(b.findChild<QLabel*>("staInfoPanel2")->text(), root + "cfg/");

        // Nothing chosen yet: its message, the window stays.
        b.tlbToolbar_ButtonClick(QStringLiteral("Save"));
        EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("Debe seleccionar un archivo válido!")});
        EXPECT_EQ(prompts->last()->title, b.windowTitle());

        // Up one level, into "otra", and its file by the keyboard.
        b.tvDir_Click(b.tvDir->topLevelItem(0));
        EXPECT_EQ(b.currentFolder(), root);
        QTreeWidgetItem* otra = b.nodeOf(root + "otra/");
        ASSERT_NE(otra, nullptr);
        b.tvDir_Click(otra);
        EXPECT_EQ(b.currentFolder(), root + "otra/");
        EXPECT_EQ(listed(b), QStringList{"otra.cxn"});
        b.lstFiles->setFocus();
        b.lstFiles->setCurrentItem(b.lstFiles->topLevelItem(0));
        test::enter(b.lstFiles);
    });
    trigger("Open");
    EXPECT_EQ(window->currentPath(), root + "otra/otra.cxn");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ondrel - otra.cxn"));
    EXPECT_EQ(text(), QStringLiteral("APP_CLIENT=Otra\n"));

    // A cancelled opening changes nothing and the next one starts in the last choice's folder.
    onModal<frmBrowse>([&](frmBrowse& b) { b.reject(); });
    trigger("Open");
    EXPECT_FALSE(window->browser()->Changed());
    EXPECT_EQ(window->currentPath(), root + "otra/otra.cxn");
    onModal<frmBrowse>([&](frmBrowse& b) {
        EXPECT_EQ(b.currentFolder(), root + "otra/");
        b.reject();
    });
    trigger("Open");
}

TEST_F(Browser, AFolderThatCannotBeReadLeavesTheShownFolderAndItsFiles)
{
    frmBrowse& b = *window->browser();
    b.Mode = 2;
    b.FileExtension = QStringLiteral("CXN");
    b.DefaultFile = root + "cfg/a.cxn";
    onModal<frmBrowse>([&](frmBrowse& w) {
        QTreeWidgetItem* viejo = w.nodeOf(root + "cfg/viejo/");
        ASSERT_NE(viejo, nullptr);
        w.lstFiles_Click(item(w, "a.cxn"));
        // The folder goes away after it was listed.
        ASSERT_TRUE(QDir(root + "cfg/viejo").removeRecursively());
        w.tvDir_Click(viejo);
        EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("No se puede leer la carpeta ") + root + "cfg/viejo/"});
        EXPECT_EQ(w.currentFolder(), root + "cfg/");
        EXPECT_EQ(listed(w), (QStringList{".cxn", "a.cxn", "b.CxN"}));
        w.lstFiles_Click(item(w, "b.CxN"));
        w.tlbToolbar_ButtonClick(QStringLiteral("Save"));
    });
    ASSERT_TRUE(b.Mostrar());
    EXPECT_EQ(b.DefaultFile, root + "cfg/b.CxN");

    // A start folder that does not exist: the root, whose node reads "/".
    b.DefaultFile = root + "no/hay/x.cxn";
    onModal<frmBrowse>([&](frmBrowse& w) {
        EXPECT_EQ(w.currentFolder(), QStringLiteral("/"));
        EXPECT_EQ(w.tvDir->topLevelItem(1)->text(0), QStringLiteral("/"));
        // Up from the root stays at the root.
        w.tvDir_Click(w.tvDir->topLevelItem(0));
        EXPECT_EQ(w.currentFolder(), QStringLiteral("/"));
        // The home folder is the other "drive".
        w.cboUnidad->setCurrentIndex(1);
        emit w.cboUnidad->activated(1);
        EXPECT_EQ(w.currentFolder(), editor::ValidPath(QDir::homePath()));
    });
    EXPECT_FALSE(b.Mostrar());
}

TEST_F(Browser, SaveAsChecksFolderAndNameAndTheNextSaveUsesTheNewPath)
{
    struct Case {
        QString folder, name, message;
    };
    const QString folderMsg = QStringLiteral("Debe informar una carpeta válida!");
    const QString nameMsg = QStringLiteral("Debe informar nombre de archivo válido!");
    const Case refused[] = {
        {root + "no-existe", "x", folderMsg}, {root + "cfg/a.cxn", "x", folderMsg}, {"", "x", folderMsg},
        {root + "otra", "   ", nameMsg},      {root + "otra", "../x", nameMsg},     {root + "otra", "..", nameMsg},
        {root + "otra", "a\\b", nameMsg},
    };
    window->txtFile->setPlainText(QStringLiteral("APP_CLIENT=Nuevo\n"));
    frmSaveAs& s = *window->saveAs();
    onModal<frmSaveAs>([&](frmSaveAs& w) {
        for (const Case& c : refused) {
            SCOPED_TRACE((c.folder + "|" + c.name).toStdString());
            prompts->clear();
            w.txtFolder->setText(c.folder);
            w.txtFileName->setText(c.name);
            w.tlbToolbar_ButtonClick(QStringLiteral("Save"));
            EXPECT_EQ(prompts->texts(), QStringList{c.message});
            EXPECT_EQ(prompts->last()->title, QStringLiteral("Guardar Como ..."));
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.focusWidget(), c.message == folderMsg ? w.txtFolder : w.txtFileName);
        }
        // The folder by the browser in mode 1, which answers it with its final "/".
        onModal<frmBrowse>([&](frmBrowse& b) {
            EXPECT_EQ(b.windowTitle(), QStringLiteral("Seleccione la carpeta destino"));
            EXPECT_FALSE(b.lstFiles->isVisible());
            EXPECT_EQ(b.currentFolder(), root + "otra/");
            b.tvDir_Click(b.tvDir->topLevelItem(0));
            b.tvDir_Click(b.nodeOf(root + "cfg/"));
            b.tlbToolbar_ButtonClick(QStringLiteral("Save"));
        });
        w.cmdBuscar_Click();
        EXPECT_EQ(w.txtFolder->text(), root + "cfg/");
        w.txtFolder->setText(root + "otra");
        w.txtFileName->clear();
        test::type(w.txtFileName, QStringLiteral(" copia.cxn"));
        test::enter(w.txtFileName);
    });
    ASSERT_TRUE(window->GuardarArchivo());
    EXPECT_EQ(s.Folder, root + "otra/");
    EXPECT_EQ(s.FileName, QStringLiteral(" copia.cxn.cxn"));
    const QString saved = root + "otra/ copia.cxn.cxn";
    EXPECT_EQ(window->currentPath(), saved);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ondrel -  copia.cxn.cxn"));
    EXPECT_EQ(fileBytes(saved), cxn({"APP_CLIENT=Nuevo"}));

    // Save now writes there, without asking.
    window->txtFile->setPlainText(QStringLiteral("APP_CLIENT=Otro\n"));
    ASSERT_TRUE(window->GuardarArchivo());
    EXPECT_EQ(fileBytes(saved), cxn({"APP_CLIENT=Otro"}));

    // A save-as to a place that cannot be written: its message; path and caption stay.
    onModal<frmSaveAs>([&](frmSaveAs& w) {
        w.txtFolder->setText(root + "otra");
        w.txtFileName->setText(QStringLiteral("otra.cxn"));
        QDir().mkdir(root + "otra/otra.cxn.cxn");
        w.tlbToolbar_ButtonClick(QStringLiteral("Save"));
    });
    prompts->clear();
    EXPECT_FALSE(window->GuardarComo());
    EXPECT_EQ(prompts->texts().value(0),
              QStringLiteral("No se ha podido guardar el archivo ") + root
                  + "otra/otra.cxn.cxn\n\nVerifique la ruta y el nombre especificados e intente nuevamente");
    EXPECT_EQ(window->currentPath(), saved);
}

} // namespace
