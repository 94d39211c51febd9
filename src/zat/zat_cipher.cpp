// Writes the enciphered values the program reads: the [Conection] credentials of its INI file
// and the lines of an application file. For installers and administrators.
#include "dataaccess/XorCipher.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

using namespace zat::cipher;

static bool fits(const QString& text, const QByteArray& key, bool iniValue, QString* why)
{
    bool ok = true;
    const QByteArray plain = toCp1252(text, &ok);
    if (!ok) {
        *why = QStringLiteral("characters outside Windows-1252");
        return false;
    }
    if (!encipherable(plain, key)) {
        *why = QStringLiteral("a character the cipher cannot represent with this key");
        return false;
    }
    const QByteArray enc = XorEncrypt(plain, key);
    if (enc.contains('\n') || enc.contains('\r') || enc.contains('\0')) {
        *why = QStringLiteral("it enciphers to a line break; the file could not be read back");
        return false;
    }
    if (iniValue && !enc.isEmpty()
        && (enc.front() == ' ' || enc.back() == ' ' || enc.front() == '\t' || enc.back() == '\t' || enc.front() == '"'
            || enc.front() == ';')) {
        *why = QStringLiteral("it enciphers to a value an INI reader would trim");
        return false;
    }
    return true;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto usage = [] {
        std::fprintf(stderr, "usage: zat-cipher conection USER PASSWORD SERVER   (prints the [Conection] section)\n"
                             "       zat-cipher cxn < plain.txt > file.cxn         (enciphers application-file lines)\n"
                             "       zat-cipher decipher-cxn < file.cxn\n");
        return 2;
    };
    if (args.size() < 2)
        return usage();
    QString why;
    if (args[1] == QLatin1String("conection") && args.size() == 5) {
        const QByteArray key = credentialsKey();
        QByteArray out = "[Conection]\r\n";
        const char* names[] = {"UserName", "Password", "Server"};
        for (int i = 0; i < 3; ++i) {
            const QByteArray plain = toCp1252(args[2 + i]);
            if (!fits(args[2 + i], key, true, &why)) {
                std::fprintf(stderr, "zat-cipher: %s cannot be stored: %s\n", names[i], qPrintable(why));
                return 1;
            }
            out += QByteArray(names[i]) + '=' + XorEncrypt(plain, key) + "\r\n";
        }
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        return 0;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    const QByteArray data = in.readAll();
    const QByteArray key = lineKey();
    QByteArray out;
    int number = 0;
    for (QByteArray line : data.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (args[1] == QLatin1String("cxn")) {
            const QByteArray plain = toCp1252(QString::fromUtf8(line));
            if (!fits(QString::fromUtf8(line), key, false, &why)) {
                std::fprintf(stderr, "zat-cipher: line %d cannot be stored: %s\n", number, qPrintable(why));
                return 1;
            }
            out += XorEncrypt(plain, key) + "\r\n";
        } else if (args[1] == QLatin1String("decipher-cxn")) {
            out += fromCp1252(XorDecrypt(line, key)).toUtf8() + '\n';
        } else {
            return usage();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
