#include "core/BasTools.h"

#include "core/Globals.h"

#include "dataaccess/CallTranslator.h"
#include "dataaccess/StatementPipeline.h"
#include "dataaccess/ParameterValues.h"

#include <QSqlError>
#include <QSqlQuery>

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

bool DB_CargaLookUpTables(LookupTable& table, int kind, const QString& text, const QSqlDatabase& db)
{
    table.clear();
    table.reserve(1001);
    const LookupCall* call = nullptr;
    for (const LookupCall& c : kLookupCalls)
        if (c.kind == kind)
            call = &c;
    if (!call)
        return false;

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
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    belvar::readInOneTrip(q);
    if (!q.prepare(translated->sql))
        return false;
    for (int i : translated->boundParameters)
        q.addBindValue(belvar::bindValue(params.value(i)));
    if (!q.exec())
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

} // namespace zat
