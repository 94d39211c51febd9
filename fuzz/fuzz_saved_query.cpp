// Saved-query assembly: an administrator's statement text with the filters a user fills.
// The user's values only ever travel as bound parameters.
#include "FuzzSupport.h"

#include "admin/basConsultas.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace zat::admin;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zat::fuzz::startQt(zat::fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    static const char* columns[] = {"p.nombre", "fecha_alta", "upper(apellido)", "id_pjf", "\"Razón social\""};
    static const char* ops[] = {"=", "<>", ">=", "<=", "like", "not like", "", " LIKE ", "=="};
    QList<FiltroConsulta> filtros;
    const int count = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < count; ++i) {
        FiltroConsulta f;
        f.campo = QStringLiteral("campo %1").arg(i);
        f.campoTabla = QString::fromLatin1(columns[in.ConsumeIntegralInRange<size_t>(0, 4)]);
        f.dataType = in.ConsumeIntegralInRange(0, 4);
        f.comparador = QString::fromLatin1(ops[in.ConsumeIntegralInRange<size_t>(0, 8)]);
        // The mark lets the check below find a value that reached the text.
        f.valor = QStringLiteral("\x01") + QString::fromStdString(in.ConsumeRandomLengthString(24));
        filtros << f;
    }
    const QString query = QString::fromStdString(in.ConsumeRemainingBytesAsString());
    if (query.contains(QChar(1)))
        return 0;

    const auto r = ArmarConsulta(query, filtros);
    if (!r.ok())
        return 0;
    const ConsultaArmada& c = r.value();
    if (c.sql.contains(QChar(1)))
        zat::fuzz::broken("a user's value reached the statement text");
    if (c.valores.size() > filtros.size())
        zat::fuzz::broken("more values than filters");
    // The assembled statement is still one statement.
    if (!ArmarConsulta(c.sql, {}).ok())
        zat::fuzz::broken("the assembled statement reads as more than one");
    return 0;
}
