#include "dataaccess/IniFile.h"

#include "dataaccess/XorCipher.h"

#include <QFile>
#include <QStringDecoder>

namespace zat::ini {
namespace {

QByteArray trimmed(const QByteArray& b)
{
    qsizetype s = 0, e = b.size();
    while (s < e && (b[s] == ' ' || b[s] == '\t' || b[s] == '\r'))
        ++s;
    while (e > s && (b[e - 1] == ' ' || b[e - 1] == '\t' || b[e - 1] == '\r'))
        --e;
    return b.mid(s, e - s);
}

QByteArray sectionName(const QByteArray& line)
{
    const qsizetype close = line.indexOf(']');
    return trimmed(line.mid(1, close < 0 ? -1 : close - 1));
}

template <typename F>
void forEachEntry(const QString& file, F&& visit)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray current;
    bool inSection = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = trimmed(raw);
        if (line.startsWith('[')) {
            current = sectionName(line);
            inSection = true;
            continue;
        }
        if (!inSection || line.isEmpty() || line.startsWith(';'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        if (!visit(current, trimmed(line.left(eq)), trimmed(line.mid(eq + 1))))
            return;
    }
}

bool sameName(const QByteArray& a, const QString& b)
{
    return QString::fromUtf8(a).compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = decoder(bytes);
    if (decoder.hasError())
        return cipher::fromCp1252(bytes);
    return s;
}

QByteArray readBytes(const QString& file, const QString& section, const QString& key, int bufferSize)
{
    QByteArray result;
    forEachEntry(file, [&](const QByteArray& sec, const QByteArray& k, const QByteArray& v) {
        if (sameName(sec, section) && sameName(k, key)) {
            result = v;
            // A value wrapped in double quotes loses them, as the platform reader does.
            if (result.size() >= 2 && result.startsWith('"') && result.endsWith('"'))
                result = result.mid(1, result.size() - 2);
            return false;
        }
        return true;
    });
    if (bufferSize > 0 && result.size() > bufferSize - 1)
        result.truncate(bufferSize - 1);
    return result;
}

QString readText(const QString& file, const QString& section, const QString& key, int bufferSize)
{
    return decodeText(readBytes(file, section, key, bufferSize)).trimmed();
}

QList<QPair<QString, QString>> readSection(const QString& file, const QString& section)
{
    QList<QPair<QString, QString>> out;
    forEachEntry(file, [&](const QByteArray& sec, const QByteArray& k, const QByteArray& v) {
        if (sameName(sec, section))
            out.append({QString::fromUtf8(k), decodeText(v).trimmed()});
        return true;
    });
    return out;
}

} // namespace zat::ini
