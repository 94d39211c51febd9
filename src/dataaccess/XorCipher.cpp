#include "dataaccess/XorCipher.h"

#include <QFile>
#include <QHash>
#include <array>

namespace zat::cipher {
namespace {

// Key character used at 1-based position i: k = i mod L, or L when that is 0.
inline int keyIndex(qsizetype i, qsizetype len)
{
    const qsizetype k = i % len;
    return int(k == 0 ? len : k);
}

constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

QString g_keyFile;

QHash<QString, QString> keyFileValues()
{
    QHash<QString, QString> v;
    const QString path = !g_keyFile.isEmpty() ? g_keyFile : qEnvironmentVariable("ZAT_KEY_FILE");
    if (path.isEmpty())
        return v;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return v;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int eq = line.indexOf('=');
        if (eq > 0 && !line.startsWith(';') && !line.startsWith('#'))
            v.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return v;
}

QByteArray setting(const char* env, const char* fileKey, const char* fallback)
{
    const QByteArray e = qgetenv(env);
    if (!e.isEmpty())
        return e;
    const QString f = keyFileValues().value(QString::fromLatin1(fileKey).toLower());
    if (!f.isEmpty())
        return f.toLatin1();
    return QByteArray(fallback);
}

} // namespace

QByteArray XorDecrypt(const QByteArray& text, const QByteArray& key)
{
    if (key.isEmpty())
        return text;
    const qsizetype L = key.size();
    QByteArray out(text.size(), '\0');
    for (qsizetype i = 1; i <= text.size(); ++i) {
        const int k = keyIndex(i, L);
        const int K = static_cast<unsigned char>(key[k - 1]);
        const int c = static_cast<unsigned char>(text[i - 1]);
        int d = c + k - K - int(L);
        if (d < 0)
            d += 255;
        out[i - 1] = char((d ^ K) & 0xFF);
    }
    return out;
}

QByteArray XorEncrypt(const QByteArray& text, const QByteArray& key)
{
    if (key.isEmpty())
        return text;
    const qsizetype L = key.size();
    QByteArray out(text.size(), '\0');
    for (qsizetype i = 1; i <= text.size(); ++i) {
        const int k = keyIndex(i, L);
        const int K = static_cast<unsigned char>(key[k - 1]);
        const int p = static_cast<unsigned char>(text[i - 1]);
        const int v = p ^ K;
        int n = v + K + (int(L) - k);
        if (n > 255)
            n -= 255;
        out[i - 1] = char(n & 0xFF);
    }
    return out;
}

bool encipherable(const QByteArray& plain, const QByteArray& key)
{
    return XorDecrypt(XorEncrypt(plain, key), key) == plain;
}

qsizetype unstorableLinePosition(const QByteArray& plain, const QByteArray& key)
{
    const QByteArray enc = XorEncrypt(plain, key);
    const QByteArray back = XorDecrypt(enc, key);
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (back[i] != plain[i] || enc[i] == '\n' || enc[i] == '\r' || enc[i] == '\0')
            return i;
    return -1;
}

QString fromCp1252(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        s.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    return s;
}

QByteArray toCp1252(const QString& text, bool* ok)
{
    QByteArray out;
    out.reserve(text.size());
    bool good = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[size_t(i)] == u && u != 0xFFFD)
                found = i;
        if (found >= 0) {
            out.append(char(0x80 + found));
        } else {
            out.append('?');
            good = false;
        }
    }
    if (ok)
        *ok = good;
    return out;
}

QByteArray credentialsKey()
{
    return setting("ZAT_CREDENTIALS_KEY", "CredentialsKey", "QUMBRA");
}
QByteArray lineKey()
{
    return setting("ZAT_LINE_KEY", "LineKey", "TOLVA");
}

int passwordOffset()
{
    bool ok = false;
    const int v = setting("ZAT_PASSWORD_OFFSET", "PasswordOffset", "3").toInt(&ok);
    return ok && v > 0 ? v : 3;
}

void setKeyFile(const QString& path)
{
    g_keyFile = path;
}

} // namespace zat::cipher
