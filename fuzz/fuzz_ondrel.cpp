// Ondrel's reading and writing of the application file (its own copy of the line cipher).
// The first byte picks the input: even, an enciphered file as found on disk; odd, the text a
// person typed. Whatever it saves must load back as the same lines.
#include "FuzzSupport.h"

#include "editor/clsManagement.h"

using namespace zat::editor;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zat::fuzz::startQt(zat::fuzz::AppKind::Core);
    zat::fuzz::quietPrompts();
    return 0;
}

namespace {

void saveAndReload(const QString& text)
{
    const QString path = zat::fuzz::workFolder() + QStringLiteral("/saved.cxn");
    const SaveResult saved = clsManagement::SaveFile(path, text, true);
    if (saved.state == SaveResult::State::Failed)
        zat::fuzz::broken("saving to a writable folder failed");
    if (!saved.ok())
        return; // a line the cipher cannot store, refused with its place
    const LoadResult back = clsManagement::LoadFile(path, true);
    if (back.state != LoadResult::State::Read)
        zat::fuzz::broken("a saved file does not load");
    if (clsManagement::splitLines(back.text) != clsManagement::splitLines(text))
        zat::fuzz::broken("a saved file loads back different");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = zat::fuzz::bytesOf(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        const QString path = zat::fuzz::writeInput(QStringLiteral("found.cxn"), rest);
        const LoadResult loaded = clsManagement::LoadFile(path, true);
        if (loaded.state == LoadResult::State::Read)
            saveAndReload(loaded.text);
    } else {
        saveAndReload(QString::fromUtf8(rest));
    }
    zat::fuzz::quietPrompts().clear();
    return 0;
}
