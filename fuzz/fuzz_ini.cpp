// The INI reader as start-up uses it: the constants of "ZAT.INI", the enciphered
// [Conection] values, the language entries and the report paths, all from one hostile file.
#include "FuzzSupport.h"

#include "core/LoadApp.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPaths.h"
#include "core/VbConvert.h"
#include "dataaccess/IniFile.h"

using namespace zat;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(fuzz::AppKind::Core);
    fuzz::quietPrompts();
    setProgramDir(fuzz::workFolder());
    setProgramName(QStringLiteral("zat"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // Both names the program reads; on Linux they are two files.
    fuzz::writeInput(QStringLiteral("ZAT.INI"), bytes);
    const QString ini = fuzz::writeInput(QStringLiteral("zat.ini"), bytes);

    programConstants() = {};
    try {
        ReadConstantsformIni();
    } catch (const ConversionError&) {
        // a value that is no number: the start-up handler reports it
    } catch (const ProgramEnd&) {
        // a fatal key missing, told in a message
    }
    for (const char* key : {"UserName", "Password", "Server"})
        (void)ConectionValue(QString::fromLatin1(key));
    (void)GetReportPath(QStringLiteral("Factura"));
    (void)ini::readSection(ini, QStringLiteral("Lenguaje-0"));
    const QByteArray cxn = ini::readBytes(ini, QStringLiteral("Componentes"), QStringLiteral("PathCXNInstalation"));
    if (cxn.size() > 499)
        fuzz::broken("a value longer than the 500-character buffer");
    (void)ini::readText(ini, QStringLiteral("Reports"), QStringLiteral("odbc"), 1);
    fuzz::quietPrompts().clear();
    return 0;
}
