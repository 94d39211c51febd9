// Writes the enciphered values the program reads: the [Conection] credentials of its INI file,
// the lines of an application file and the stored form of a user's password. For installers
// and administrators.
#include "dataaccess/XorCipher.h"
#include "security/basSecurity.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace zat::cipher;

static bool fits(const QString& text, const QByteArray& key, bool iniValue, QString* why)
{
    bool ok = true;
    const QByteArray plain = toCp1252(text, &ok);
    if (!ok) {
        *why = QStringLiteral("characters outside Windows-1252");
        return false;
    }
    const qsizetype bad = unstorableLinePosition(plain, key);
    if (bad >= 0) {
        *why = QStringLiteral("character %1 would not read back, or enciphers to a line break, with this key")
                   .arg(bad + 1);
        return false;
    }
    const QByteArray enc = XorEncrypt(plain, key);
    if (iniValue && !enc.isEmpty()
        && (enc.front() == ' ' || enc.back() == ' ' || enc.front() == '\t' || enc.back() == '\t' || enc.front() == '"'
            || enc.front() == ';')) {
        *why = QStringLiteral("it enciphers to a value an INI reader would trim");
        return false;
    }
    return true;
}

// Reads one secret line from standard input; on a terminal it asks for it without echo. False,
// after saying so, when there is none.
// Secrets never come on the command line, where the process list and the shell history
// would keep them.
static bool readSecret(const char* prompt, QByteArray* out)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "%s", prompt);
        std::fflush(stderr);
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    std::string line;
    bool got = false;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        got = true;
        if (c == '\n')
            break;
        line.push_back(char(c));
    }
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    *out = QByteArray::fromStdString(line);
    if (!got)
        std::fprintf(stderr, "zat-cipher: no password on standard input\n");
    return got;
}

// The sign-in window's rules: its password box holds 6 to 20 characters and drops the
// apostrophe and the double quote, so such a password could never be typed there.
static bool signInPassword(const QString& password, QString* why)
{
    if (password.size() < 6 || password.size() > 20) {
        *why = QStringLiteral("the password must have 6 to 20 characters");
        return false;
    }
    if (password.contains(QLatin1Char('\'')) || password.contains(QLatin1Char('"'))) {
        *why = QStringLiteral("the sign-in window cannot take ' or \" in a password");
        return false;
    }
    return true;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto usage = [] {
        std::fprintf(stderr,
                     "usage: printf '%%s\\n' \"$PASSWORD\" | zat-cipher conection USER SERVER [--read-server SERVER]\n"
                     "                                     (prints the [Conection] section; --read-server: the\n"
                     "                                     standby the browser and saved queries read from)\n"
                     "       zat-cipher cxn < plain.txt > file.cxn   (enciphers application-file lines)\n"
                     "       zat-cipher decipher-cxn < file.cxn\n"
                     "       printf '%%s\\n' \"$PASSWORD\" | zat-cipher hash-password\n"
                     "                                     (prints a user's stored password)\n"
                     "On a terminal the password is asked for without echo.\n");
        return 2;
    };
    if (args.size() < 2)
        return usage();
    QString why;
    if (args[1] == QLatin1String("conection")) {
        if (args.size() == 5) {
            std::fprintf(stderr, "zat-cipher: the password is no longer taken on the command line, where the process "
                                 "list and the shell history keep it; pipe it in:\n"
                                 "  printf '%%s\\n' \"$PASSWORD\" | zat-cipher conection USER SERVER\n");
            return 2;
        }
        const bool readServer = args.size() == 6 && args[4] == QLatin1String("--read-server");
        if (args.size() != 4 && !readServer)
            return usage();
        QByteArray password;
        if (!readSecret("Password: ", &password))
            return 2;
        const QString values[] = {args[2], QString::fromUtf8(password), args[3], readServer ? args[5] : QString()};
        const QByteArray key = credentialsKey();
        QByteArray out = "[Conection]\r\n";
        const char* names[] = {"UserName", "Password", "Server", "ReadServer"};
        for (int i = 0; i < (readServer ? 4 : 3); ++i) {
            if (!fits(values[i], key, true, &why)) {
                std::fprintf(stderr, "zat-cipher: %s cannot be stored: %s\n", names[i], qPrintable(why));
                return 1;
            }
            out += QByteArray(names[i]) + '=' + XorEncrypt(toCp1252(values[i]), key) + "\r\n";
        }
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        return 0;
    }
    if (args[1] == QLatin1String("hash-password")) {
        if (args.size() != 2)
            return usage();
        QByteArray first;
        if (!readSecret("New password: ", &first))
            return 2;
        const QString password = QString::fromUtf8(first);
        if (!signInPassword(password, &why)) {
            std::fprintf(stderr, "zat-cipher: %s\n", qPrintable(why));
            return 1;
        }
        if (::isatty(STDIN_FILENO)) {
            QByteArray again;
            if (!readSecret("Repeat it: ", &again) || again != first) {
                std::fprintf(stderr, "zat-cipher: the two passwords differ\n");
                return 1;
            }
        }
        try {
            const QByteArray stored = zat::security::EncodePassword(password).toLatin1() + '\n';
            std::fwrite(stored.constData(), 1, size_t(stored.size()), stdout);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zat-cipher: %s\n", e.what());
            return 1;
        }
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
