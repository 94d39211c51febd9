#include "core/BasTools.h"

#include "core/Globals.h"

#include "dataaccess/CallTranslator.h"
#include "dataaccess/ParameterValues.h"
#include "dataaccess/StatementPipeline.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace zat {

QString fieldText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// ---- lists

QString comboFKLayout(int listWidth, int columns)
{
    QString layout = QStringLiteral("0;%1;;|1;0;;ID").arg(listWidth);
    for (int n = 2; n < columns; ++n)
        layout += QStringLiteral("|%1;0;;ID%1").arg(n);
    return layout;
}

namespace {

struct LookupCall {
    int kind;
    const char* call;
    const char* secondInput; // nullptr: one input; "" the caller's text
};

const LookupCall kLookupCalls[] = {
    {1, "{call PKG_PJF.TRAER_DATOS_TIPO_REGISTRO(?,", nullptr},
    {2, "{call PKG_PJF.TRAER_DATOS_TIPO_ACTIVIDAD(?,", nullptr},
    {3, "{call PKG_PJF.TRAER_DATOS_TIPO_DIRECCION(?,?,", ""},
    {4, "{call PKG_PJF.TRAER_DATOS_TIPO_COMUNICACION(?,", nullptr},
    {6, "{call PKG_PJF.TRAER_DATOS_TIPO_ESTADO_CIVIL(?,", nullptr},
    {7, "{call PKG_PJF.TRAER_DATOS_TIPO_TITULOS(?,", nullptr},
    {8, "{call PKG_PJF.TRAER_DATOS_TIPO_ESTUDIOS(?,", nullptr},
    {9, "{call PKG_PJF.TRAER_DATOS_TIPO_FOTO(?,", nullptr},
    {10, "{call PKG_PJF.TRAER_DATOS_TIPO_CAPACITACION(?,", nullptr},
    {11, "{call PKG_PJF.TRAER_DATOS_TIPO_DURACION(?,", nullptr},
    {12, "{call PKG_PJF.TRAER_DATOS_PAISES(?,", nullptr},
    {13, "{call PKG_PJF.TRAER_DATOS_TIPO_PERFILES_USR(?,", nullptr},
    {14, "{call PKG_PJF.TRAER_DATOS_TIPO_FAMILIAR(?,", nullptr},
    {17, "{call PKG_MUESTRAS.TRAER_PRODUCTOS(?,", nullptr},
    {18, "{call PKG_MUESTRAS.TRAER_MATRIZ(?,", nullptr},
    {19, "{call PKG_MUESTRAS.TRAER_DESTINO(?,", nullptr},
    {20, "{call PKG_MUESTRAS.TRAER_LUGAR_ALMACENAMIENTO(?,?,", "2"},
};

} // namespace

bool DB_CargaLookUpTables(LookupTable& table, int kind, const QString& text)
{
    return DB_CargaLookUpTables(table, kind, text, MainConnection());
}

namespace {

// The statement that reads a lookup table of the kind; none for an unknown kind.
std::optional<belvar::Read> lookupRead(int kind, const QString& text)
{
    const LookupCall* call = nullptr;
    for (const LookupCall& c : kLookupCalls)
        if (c.kind == kind)
            call = &c;
    if (!call)
        return std::nullopt;

    const QString sql = QString::fromLatin1(call->call) + QStringLiteral("{resultset ") + QString::number(1000)
                        + QStringLiteral(",P_ID           ") + QStringLiteral(",P_DESCRIPCION  ")
                        + QStringLiteral(",ERR_STATUS     ") + QStringLiteral(",ERRMSG})}      ");
    QList<belvar::Parameter> params;
    auto input = [&](const QString& v) {
        belvar::Parameter p;
        p.type = belvar::rtVarChar;
        p.direction = belvar::rtParamInput;
        p.value = v;
        p.size = 4000;
        params << p;
    };
    input(QStringLiteral("*"));
    if (call->secondInput)
        input(*call->secondInput ? QString::fromLatin1(call->secondInput) : text);

    QList<belvar::RecDirection> directions;
    for (const auto& p : params)
        directions << p.direction;
    const auto translated = belvar::translateCall(sql, directions);
    if (!translated)
        return std::nullopt;
    belvar::Read read{translated->sql, {}};
    for (int i : translated->boundParameters)
        read.values << belvar::bindValue(params.value(i));
    return read;
}

// The rows of an executed lookup read into the table; false when the read failed or the
// reader answered an error or nothing.
bool fillLookup(QSqlQuery& q, LookupTable& table)
{
    if (!q.isActive())
        return false;
    int rows = 0;
    while (q.next()) {
        if (rows == 0 && !q.isNull(2) && q.value(2).toInt() == 0)
            return false;
        LookupEntry e;
        const int id = q.isNull(0) ? 0 : q.value(0).toInt();
        if (id > 0) {
            e.id = qint16(id);
            e.description = fieldText(q.value(1)).trimmed();
        }
        table.push_back(e);
        ++rows;
    }
    if (q.lastError().isValid())
        return false;
    return rows > 0;
}

} // namespace

bool DB_CargaLookUpTables(LookupTable& table, int kind, const QString& text, const QSqlDatabase& db)
{
    table.clear();
    table.reserve(1001);
    const std::optional<belvar::Read> read = lookupRead(kind, text);
    if (!read)
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    belvar::readInOneTrip(q);
    if (!q.prepare(read->sql))
        return false;
    for (const QVariant& v : read->values)
        q.addBindValue(v);
    if (!q.exec())
        return false;
    return fillLookup(q, table);
}

QList<int> DB_CargaLookUpTables(const std::vector<std::pair<LookupTable*, int>>& tables, const QString& text,
                                const QSqlDatabase& db)
{
    QList<int> failed;
    std::vector<belvar::Read> reads;
    std::vector<std::pair<LookupTable*, int>> known;
    for (const auto& [table, kind] : tables) {
        table->clear();
        table->reserve(1001);
        if (std::optional<belvar::Read> read = lookupRead(kind, text)) {
            reads.push_back(std::move(*read));
            known.emplace_back(table, kind);
        } else {
            failed << kind;
        }
    }
    std::vector<QSqlQuery> answers = belvar::readTogether(db, reads);
    for (size_t i = 0; i < known.size(); ++i)
        if (!fillLookup(answers[i], *known[i].first))
            failed << known[i].second;
    std::sort(failed.begin(), failed.end());
    return failed;
}

} // namespace zat
