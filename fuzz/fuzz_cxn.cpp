// The application file and its line cipher. The first byte picks the mode:
//  even: the input is an application file, read with the installation's line key;
//  odd:  key length, key and one plain value; a value the writer accepts (no position
//        unstorableLinePosition() refuses) must read back unchanged through ReadCXNFile.
#include "FuzzSupport.h"

#include "core/LoadApp.h"
#include "core/VbConvert.h"
#include "dataaccess/XorCipher.h"

#include <stdexcept>

using namespace zat;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(fuzz::AppKind::Core);
    fuzz::quietPrompts();
    return 0;
}

namespace {

void readFile(const QByteArray& bytes)
{
    const QString path = fuzz::writeInput(QStringLiteral("app.cxn"), bytes);
    ApplicationInfo info;
    try {
        ReadCXNFile(path, info);
    } catch (const std::runtime_error&) {
        // a known key without "=" or a log level that is no number: a run-time error by design
    }
}

void roundTrip(const QByteArray& input)
{
    const int keyLength = 1 + (static_cast<unsigned char>(input[0]) % 12);
    if (input.size() < 1 + keyLength)
        return;
    const QByteArray key = input.mid(1, keyLength);
    const QByteArray value = input.mid(1 + keyLength);

    // What the cipher promises for every position: deciphering undoes enciphering unless
    // the plain code XOR the key code is 255.
    const QByteArray enc = cipher::XorEncrypt(value, key);
    const QByteArray back = cipher::XorDecrypt(enc, key);
    if (enc.size() != value.size() || back.size() != value.size())
        fuzz::broken("cipher changed the length");
    for (qsizetype i = 0; i < value.size(); ++i) {
        const int k = int((i + 1) % key.size() == 0 ? key.size() : (i + 1) % key.size());
        const int K = static_cast<unsigned char>(key[k - 1]);
        const bool representable = ((static_cast<unsigned char>(value[i]) ^ K) != 255);
        if (representable && back[i] != value[i])
            fuzz::broken("a representable character did not decipher back");
    }

    const QByteArray line = QByteArrayLiteral("APP_CLIENT=") + value;
    // An environment variable cannot hold a NUL, so such a key cannot be installed.
    if (key.contains('\0') || cipher::unstorableLinePosition(line, key) >= 0)
        return;
    qputenv("ZAT_LINE_KEY", key);
    const QString path = fuzz::writeInput(QStringLiteral("round.cxn"), cipher::XorEncrypt(line, key) + "\r\n");
    ApplicationInfo info;
    try {
        ReadCXNFile(path, info);
    } catch (const std::runtime_error&) {
        fuzz::broken("a line the writer accepts fails to read");
    }
    qunsetenv("ZAT_LINE_KEY");
    if (info.Client != cipher::fromCp1252(value).trimmed())
        fuzz::broken("a stored value read back different");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    if ((data[0] & 1) == 0)
        readFile(bytes.mid(1));
    else
        roundTrip(bytes.mid(1));
    fuzz::quietPrompts().clear();
    return 0;
}
