// Language files: the caption table a window reads by entry number.
#include "FuzzSupport.h"

#include "core/Language.h"

using namespace zat;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeInput(QStringLiteral("window.lng"), bytes);
    CaptionTable table;
    if (!ReadLanguageFile(path, table))
        fuzz::broken("a readable file was refused");
    // Entries are numbered from 0 without gaps, one per non-blank line.
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table[i].Id != i)
            fuzz::broken("caption numbers have a gap");
    qsizetype lines = 0;
    for (const QByteArray& raw : bytes.split('\n'))
        if (!QString::fromUtf8(raw).trimmed().isEmpty())
            ++lines;
    if (lines != table.size())
        fuzz::broken("caption count differs from the non-blank lines");
    return 0;
}
