#include "editor/clsManagement.h"

#include "dataaccess/XorCipher.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zat::editor {
namespace {

QDateTime creationOf(const QFileInfo& info)
{
    // Many Linux file systems keep no birth time.
    const QDateTime born = info.birthTime();
    return born.isValid() ? born : info.lastModified();
}

clsFolder folderOf(const QFileInfo& info)
{
    clsFolder f;
    f.Path = info.absoluteFilePath();
    if (QDir(f.Path).isRoot()) {
        f.Path = QStringLiteral("/");
        f.Name = QStringLiteral("/");
    } else {
        f.Name = info.fileName();
        f.ParentFolder = info.absolutePath();
    }
    return f;
}

// Written aside and renamed over the old file, which stays whole until the new one is
// complete. With `owner`, the new file takes that owner and group first; `keepsOwner` tells
// whether it could (when it could not, nothing was written).
SaveResult writeAside(const QString& path, const QByteArray& out, QFileDevice::Permissions mode,
                      const struct stat* owner, bool* keepsOwner = nullptr)
{
    SaveResult r;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        r.state = SaveResult::State::Failed;
        r.error = file.errorString();
        return r;
    }
    if (owner) {
        struct stat mine { };
        const bool same =
            ::fstat(file.handle(), &mine) == 0 && mine.st_uid == owner->st_uid && mine.st_gid == owner->st_gid;
        if (!same && ::fchown(file.handle(), owner->st_uid, owner->st_gid) != 0) {
            file.cancelWriting();
            r.state = SaveResult::State::Failed;
            r.error = QString::fromLocal8Bit(std::strerror(errno));
            return r;
        }
        if (keepsOwner)
            *keepsOwner = true;
    }
    // The file holds the master password: never more open than the file it replaces (set
    // after the owner, which a change of owner could clear).
    file.setPermissions(mode);
    if (file.write(out) != out.size() || !file.commit()) {
        r.state = SaveResult::State::Failed;
        r.error = file.errorString();
        file.cancelWriting();
    }
    return r;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// Over the file itself: its owner, group, mode and every other name stay. When the write
// fails the old contents go back.
SaveResult writeInPlace(const QString& path, const QByteArray& out)
{
    SaveResult r;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    QByteArray old;
    bool read = fd >= 0;
    if (read) {
        char buffer[65536];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                read = false;
            if (n <= 0)
                break;
            old.append(buffer, n);
            at += n;
        }
    }
    if (!read || !writeAll(fd, out)) {
        const int reason = errno;
        if (read)
            writeAll(fd, old);
        r.state = SaveResult::State::Failed;
        r.error = QString::fromLocal8Bit(std::strerror(reason));
    }
    if (fd >= 0)
        ::close(fd);
    return r;
}

} // namespace

QString ValidPath(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool clsManagement::hasExtension(const QString& fileName, const QString& extension)
{
    const QString tail = QLatin1Char('.') + extension;
    return fileName.size() > extension.size() && fileName.endsWith(tail, Qt::CaseInsensitive);
}

std::optional<clsFolder> clsManagement::GetDirectories(const QString& strBaseDir, bool blnFiles,
                                                       const QString& strExtension, bool rootWhenMissing)
{
    // Without its final "/", so that its name and parent are the folder's own.
    QFileInfo base(QDir::cleanPath(strBaseDir));
    if (strBaseDir.isEmpty() || !base.isDir()) {
        if (!rootWhenMissing)
            return std::nullopt;
        base = QFileInfo(QStringLiteral("/"));
    }
    if (!base.isReadable() || !base.isExecutable())
        return std::nullopt;
    clsFolder folder = folderOf(base);
    const QDir dir(folder.Path);
    const auto sort = QDir::Name | QDir::IgnoreCase;
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, sort)) {
        clsFolder child = folderOf(sub);
        child.ParentFolder = folder.Path;
        folder.SubFolders.append(child);
    }
    if (blnFiles) {
        // Broken links, devices and pipes are not listed (no QDir::System).
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden, sort))
            if (hasExtension(file.fileName(), strExtension))
                folder.Files.append({file.fileName(), file.size(), creationOf(file)});
    }
    return folder;
}

QString clsManagement::GetServerName()
{
    return QSysInfo::machineHostName();
}

bool clsManagement::IsValidDirectory(const QString& strPath)
{
    return !strPath.isEmpty() && QFileInfo(strPath).isDir();
}

bool clsManagement::IsValidFile(const QString& strFile)
{
    return !strFile.isEmpty() && QFileInfo(strFile).isFile();
}

std::optional<QList<clsFile>> clsManagement::GetFiles(const QString& strDataPath)
{
    if (!IsValidDirectory(strDataPath))
        return std::nullopt;
    QList<clsFile> files;
    for (const QFileInfo& file :
         QDir(strDataPath).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        files.append({file.fileName(), file.size(), creationOf(file)});
    return files;
}

QStringList clsManagement::splitLines(const QString& text)
{
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (unified.isEmpty())
        return {};
    if (unified.endsWith(QLatin1Char('\n')))
        unified.chop(1);
    return unified.split(QLatin1Char('\n'));
}

LoadResult clsManagement::LoadFile(const QString& strFile, bool blnDecrypt)
{
    LoadResult r;
    QFile f(strFile);
    if (!f.exists()) {
        r.state = LoadResult::State::Missing;
        return r;
    }
    if (QFileInfo(strFile).isDir() || !f.open(QIODevice::ReadOnly)) {
        r.state = LoadResult::State::Unreadable;
        r.error = QFileInfo(strFile).isDir() ? QStringLiteral("Es una carpeta.") : f.errorString();
        return r;
    }
    QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.state = LoadResult::State::Unreadable;
        r.error = f.errorString();
        return r;
    }
    const QByteArray key = cipher::lineKey();
    if (all.endsWith('\n'))
        all.chop(1);
    if (all.isEmpty())
        return r;
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        r.text += cipher::fromCp1252(blnDecrypt ? cipher::XorDecrypt(line, key) : line) + QLatin1Char('\n');
    }
    return r;
}

SaveResult clsManagement::SaveFile(const QString& strFile, const QString& strContents, bool blnEncrypted)
{
    SaveResult r;
    const QByteArray key = cipher::lineKey();
    QByteArray out;
    const QStringList lines = splitLines(strContents);
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        bool inCodePage = true;
        const QByteArray plain = cipher::toCp1252(line, &inCodePage);
        qsizetype bad = -1;
        if (!inCodePage) {
            for (qsizetype i = 0; i < line.size() && bad < 0; ++i) {
                bool ok = true;
                cipher::toCp1252(QString(line[i]), &ok);
                if (!ok)
                    bad = i;
            }
            r.outsideCodePage = true;
        } else if (blnEncrypted) {
            bad = cipher::unstorableLinePosition(plain, key);
        }
        if (bad >= 0) {
            r.state = SaveResult::State::Refused;
            r.line = n + 1;
            r.column = bad;
            return r;
        }
        out += (blnEncrypted ? cipher::XorEncrypt(plain, key) : plain) + "\r\n";
    }

    // A symbolic link stays one: the file it leads to is the one written.
    const QFileInfo named(strFile);
    const QString path = named.isSymLink() && named.exists() ? named.canonicalFilePath() : strFile;
    const QFileInfo target(path);
    if (!target.exists())
        return writeAside(path, out, QFileDevice::ReadOwner | QFileDevice::WriteOwner, nullptr);
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        r.state = SaveResult::State::Failed;
        r.error = QStringLiteral("No es un archivo.");
        return r;
    }
    // A file with other names (hard links) is written in place, so that every name sees the
    // change; so is one whose owner and group a new file could not take.
    if (st.st_nlink == 1) {
        bool keepsOwner = false;
        r = writeAside(path, out, target.permissions(), &st, &keepsOwner);
        if (r.ok() || keepsOwner)
            return r;
    }
    return writeInPlace(path, out);
}

} // namespace zat::editor
