#include "pjf/PjfBilling.h"

#include "core/BasTools.h"
#include "core/Globals.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/StatementPipeline.h"
#include "dataaccess/clsRecordset.h"
#include "forms/FormTools.h"
#include "pjf/PjfSaveBatch.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace zat::pjf {

namespace {

struct DecimalParts {
    bool negative = false;
    QString integer;  // without leading zeros
    QString fraction; // without trailing zeros
};

std::optional<DecimalParts> splitDecimal(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    DecimalParts p;
    p.integer = m.captured(2);
    while (p.integer.startsWith(QLatin1Char('0')))
        p.integer.remove(0, 1);
    p.fraction = m.captured(3);
    while (p.fraction.endsWith(QLatin1Char('0')))
        p.fraction.chop(1);
    p.negative = m.captured(1) == QLatin1String("-") && !(p.integer.isEmpty() && p.fraction.isEmpty());
    return p;
}

int compareMagnitude(const DecimalParts& a, const DecimalParts& b)
{
    if (a.integer.size() != b.integer.size())
        return a.integer.size() < b.integer.size() ? -1 : 1;
    if (const int c = a.integer.compare(b.integer); c != 0)
        return c < 0 ? -1 : 1;
    // Same length digit strings compare as numbers; pad the fractions to one length.
    const qsizetype n = std::max(a.fraction.size(), b.fraction.size());
    const int c = a.fraction.leftJustified(n, QLatin1Char('0')).compare(b.fraction.leftJustified(n, QLatin1Char('0')));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

struct Input {
    const char* name;
    belvar::DtType type;
    QString value;
    qint16 size = 0;
};

Input num(const char* name, const QString& value)
{
    return {name, belvar::rtNumeric, value, 0};
}

// A statement of the billing store on SharedConnection, inputs in placeholder order. Inside a
// batched save it is queued as the call of `packageFunction`, which writes the same row.
bool runWrite(const QString& sql, const std::vector<Input>& inputs, QString& error, const char* packageFunction)
{
    belvar::clsRecordset rs;
    rs.setConnection(&SharedConnection());
    SaveBatch* batch = CurrentSaveBatch();
    if (batch) {
        rs.setSql(QStringLiteral("BEGIN ? := ") + QLatin1String(packageFunction) + QLatin1Char('(')
                  + QStringLiteral("?, ").repeated(qsizetype(inputs.size())) + QStringLiteral("?); END;"));
        rs.AddParameter(QStringLiteral("Ejecuto_Correctamente"), belvar::rtNumeric, belvar::rtParamReturnValue);
    } else {
        rs.setSql(sql);
    }
    for (const Input& in : inputs) {
        rs.AddParameter(QString::fromLatin1(in.name), in.type, belvar::rtParamInput, std::nullopt, in.size);
        rs.SetParameter(qint16(rs.parameterCount() - 1), in.value);
    }
    if (batch) {
        rs.AddParameter(QStringLiteral("P_ERROR"), belvar::rtVarChar, belvar::rtParamOutput, std::nullopt, 2000);
        return batch->queue(rs, QString(), error);
    }
    if (!rs.OpenRecordset()) {
        error = rs.error();
        return false;
    }
    rs.CloseRecordset();
    return true;
}

} // namespace

std::optional<int> compareDecimalText(const QString& a, const QString& b)
{
    const auto pa = splitDecimal(a), pb = splitDecimal(b);
    if (!pa || !pb)
        return std::nullopt;
    if (pa->negative != pb->negative)
        return pa->negative ? -1 : 1;
    const int m = compareMagnitude(*pa, *pb);
    return pa->negative ? -m : m;
}

bool CheckEscalas(const std::vector<EscalaHonorarios>& rows, QString& text)
{
    text.clear();
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto overlap = compareDecimalText(rows[i].desde, rows[i - 1].hasta);
        const auto inverted = compareDecimalText(rows[i].hasta, rows[i].desde);
        if (!overlap || !inverted) {
            // An unreadable amount fails the check as any error reading the grid does.
            if (text.isEmpty())
                text = QStringLiteral(" Valor no numérico en fila ") + QString::number(i + 1);
            return false;
        }
        if (*overlap <= 0)
            text = QStringLiteral(" Intervalo Desde-Hasta solapado entre filas ") + QString::number(i)
                   + QStringLiteral(" y ") + QString::number(i + 1) + QStringLiteral("\r\n");
        if (*inverted <= 0)
            text += QStringLiteral(" Intervalo Desde-Hasta mal definido, probablemente invertido. En fila ")
                    + QString::number(i + 1);
    }
    return text.isEmpty();
}

namespace {

// An executed read, or its failure with a text that names the routine.
belvar::Result<QSqlQuery> readResult(QSqlQuery q, const char* function)
{
    if (!q.isActive())
        return belvar::Result<QSqlQuery>::failure(
            belvar::queryErrorText(q) + QStringLiteral(", Funcion:") + QLatin1String(function), belvar::sqlStateOf(q));
    return q;
}

// A read on MainConnection with one input; the failure's text names the routine.
belvar::Result<QSqlQuery> runRead(const belvar::Read& read, const char* function)
{
    QSqlQuery q(MainConnection());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision); // amounts as exact text
    belvar::readInOneTrip(q);
    if (q.prepare(read.sql)) {
        for (const QVariant& v : read.values)
            q.addBindValue(v);
        q.exec();
    }
    return readResult(std::move(q), function);
}

belvar::Result<QSqlQuery> runRead(const QString& sql, const QVariant& input, const char* function)
{
    return runRead(belvar::Read{sql, {input}}, function);
}

// The statements of the mail routing and billing terms, by PJF.
belvar::Read condRead(qint32 idPjf)
{
    return {QStringLiteral(" SELECT   ") + QStringLiteral("     VENCIMIENTO, ")
                + QStringLiteral("     ID_FORMA_DE_PAGO , CUIT , ID_COND_IVA , ING_BRUTO,ID_MONEDA, MINIMO ,MAXIMO")
                + QStringLiteral("     FROM PJF_COND_FACTURACION ") + QStringLiteral("    WHERE id_pjf = ?"),
            {QString::number(idPjf)}};
}

belvar::Read escalasRead(qint32 idPjf)
{
    return {QStringLiteral(" SELECT   0,") + QStringLiteral("     Desde,") + QStringLiteral("     Hasta,")
                + QStringLiteral("     PORCENTUAL") + QStringLiteral("     FROM PJF_ESCALAS_HONORARIOS")
                + QStringLiteral("    WHERE id_pjf = ? order by orden"),
            {QString::number(idPjf)}};
}

belvar::Read relacionadosRead(qint32 idPjf)
{
    return {
        QStringLiteral(" SELECT  t.ID_TIPO_INTER_RELACION, t.descripcion ,id_pjf2, p2.nombre razon_social,0, "
                       "'',certificados_generales,"
                       "certificados_oficiales,facturas_generales,facturas_oficiales,otros_generales,otros_oficiales,"
                       "solicitudes_generales,solicitudes_oficiales,id_tipo_relacion1")
            + QStringLiteral("   FROM inter_relaciones, pjf p1, pjf p2, tipo_inter_relaciones t")
            + QStringLiteral("  WHERE ") + QStringLiteral("    COMPARTE_CORREO = 1 AND ")
            + QStringLiteral("    p1.id_pjf = id_pjf1") + QStringLiteral("    AND p2.id_pjf = id_pjf2")
            + QStringLiteral("    AND t.id_tipo_inter_relacion = id_tipo_relacion1")
            + QStringLiteral("    AND t.id_tipo_relacionado = id_tipo_relacion2")
            + QStringLiteral("    AND (id_pjf1 = ? ) order by  abs(id_tipo_relacion1) ,id_tipo_relacion1 desc"),
        {QString::number(idPjf)}};
}

belvar::Read flagsRead(qint32 idPjf)
{
    return {
        QStringLiteral("SELECT id_pjf1, id_pjf2, id_tipo_relacion1, certificados_generales, certificados_oficiales, "
                       "facturas_generales, facturas_oficiales, otros_generales, otros_oficiales, "
                       "solicitudes_generales, solicitudes_oficiales FROM inter_relaciones "
                       "WHERE ? IN (id_pjf1, id_pjf2)"),
        {idPjf}};
}

belvar::Read direccionesRead(qint32 idPjf)
{
    return {QStringLiteral(" SELECT   id_domicilio_orden, facturas, presupuestos FROM vw_direccion d, pjf p")
                + QStringLiteral("    WHERE d.id_pjf = p.id_pjf") + QStringLiteral("    and p.id_pjf=?")
                + QStringLiteral(" ORDER BY d.id_pjf, id_domicilio_orden"),
            {QString::number(idPjf)}};
}

belvar::Result<std::optional<CondFacturacion>> condFacturacion(belvar::Result<QSqlQuery> q, belvar::Result<QSqlQuery> s)
{
    if (!q)
        return q.status();
    if (!q.value().next())
        return std::optional<CondFacturacion>();
    CondFacturacion terms;
    auto text = [&q](const char* name) { return q.value().value(QLatin1String(name)).toString(); };
    terms.vencimiento = text("VENCIMIENTO");
    terms.idFormaDePago = text("ID_FORMA_DE_PAGO");
    terms.cuit = text("CUIT");
    terms.idCondIva = text("ID_COND_IVA");
    terms.ingBruto = text("ING_BRUTO");
    terms.idMoneda = text("ID_MONEDA");
    terms.minimo = text("MINIMO");
    terms.maximo = text("MAXIMO");
    if (!s)
        return s.status();
    while (s.value().next())
        terms.escalas.push_back(
            {s.value().value(1).toString(), s.value().value(2).toString(), s.value().value(3).toString()});
    return std::optional<CondFacturacion>(std::move(terms));
}

belvar::Result<std::vector<CorreoRelacionado>> correoRelacionados(belvar::Result<QSqlQuery> r)
{
    if (!r)
        return r.status();
    std::vector<CorreoRelacionado> list;
    while (r.value().next()) {
        CorreoRelacionado c;
        c.idTipo = r.value().value(0).toString().trimmed();
        c.relacion = r.value().value(1).toString().trimmed();
        c.idPjf = r.value().value(2).toInt();
        c.razonSocial = r.value().value(3).toString().trimmed();
        c.orden = r.value().value(4).toString().trimmed();
        c.direccion = r.value().value(5).toString().trimmed();
        for (int f = 0; f < 8; ++f)
            c.flags[f] = qint16(r.value().value(6 + f).toInt());
        const int fg = std::abs(int(c.flags[2]));
        c.greyed = fg != 2 && fg != 3;
        list.push_back(c);
    }
    return list;
}

belvar::Result<std::vector<InterRelacionFlags>> interRelacionFlags(belvar::Result<QSqlQuery> q)
{
    if (!q)
        return q.status();
    std::vector<InterRelacionFlags> list;
    while (q.value().next()) {
        InterRelacionFlags f;
        f.idPjf1 = q.value().value(0).toInt();
        f.idPjf2 = q.value().value(1).toInt();
        f.idTipo1 = qint16(q.value().value(2).toInt());
        for (int i = 0; i < 8; ++i)
            f.flags[i] = qint16(q.value().value(3 + i).toInt());
        list.push_back(f);
    }
    return list;
}

belvar::Result<std::vector<CorreoDireccion>> correoDirecciones(belvar::Result<QSqlQuery> q)
{
    if (!q)
        return q.status();
    std::vector<CorreoDireccion> list;
    while (q.value().next())
        list.push_back({qint16(q.value().value(0).toInt()), qint16(q.value().value(1).toInt()),
                        qint16(q.value().value(2).toInt())});
    return list;
}

} // namespace

belvar::Result<std::optional<CondFacturacion>> DB_GetCondFacturacion(qint32 idPjf)
{
    return condFacturacion(runRead(condRead(idPjf), "DB_GetCondFacturacion"),
                           runRead(escalasRead(idPjf), "DB_GetCondFacturacion"));
}

void CargarComboFormasDePago(ui::DataCombo* formaDePago)
{
    CargarComboFK(formaDePago,
                  QStringLiteral("Select nombre,id_tipo_forma_de_pago from TIPO_FORMAS_DE_PAGO order by nombre"));
}

void CargarCombosFacturacion(ui::DataCombo* formaDePago, ui::DataCombo* condIva, ui::DataCombo* moneda)
{
    CargarComboFormasDePago(formaDePago);
    CargarComboFK(condIva, QStringLiteral("Select nombre,id_tipo_iva from tipo_iva order by 2"));
    CargarComboFK(moneda, QStringLiteral("Select nombre,id_moneda from tipos_de_monedas order by 2"));
}

belvar::Result<std::vector<CorreoRelacionado>> DB_GetCorreoRelacionados(qint32 idPjf)
{
    return correoRelacionados(runRead(relacionadosRead(idPjf), "DB_GetCorreoRelacionados"));
}

belvar::Result<std::vector<InterRelacionFlags>> DB_GetInterRelacionFlags(qint32 idPjf)
{
    return interRelacionFlags(runRead(flagsRead(idPjf), "DB_GetInterRelacionFlags"));
}

belvar::Result<std::vector<CorreoDireccion>> DB_GetCorreoDirecciones(qint32 idPjf)
{
    return correoDirecciones(runRead(direccionesRead(idPjf), "DB_GetCorreoDirecciones"));
}

belvar::Result<MailRouting> DB_GetMailRouting(qint32 idPjf)
{
    std::vector<QSqlQuery> q = belvar::readTogether(
        MainConnection(),
        {direccionesRead(idPjf), flagsRead(idPjf), relacionadosRead(idPjf), condRead(idPjf), escalasRead(idPjf)},
        QSql::HighPrecision);
    MailRouting out;
    // Told in the order the reads were made one by one.
    auto own = correoDirecciones(readResult(std::move(q[0]), "DB_GetCorreoDirecciones"));
    if (!own)
        return own.status();
    out.direcciones = std::move(*own);
    auto stamps = interRelacionFlags(readResult(std::move(q[1]), "DB_GetInterRelacionFlags"));
    if (!stamps)
        return stamps.status();
    out.flags = std::move(*stamps);
    auto related = correoRelacionados(readResult(std::move(q[2]), "DB_GetCorreoRelacionados"));
    if (!related)
        return related.status();
    out.relacionados = std::move(*related);
    auto terms = condFacturacion(readResult(std::move(q[3]), "DB_GetCondFacturacion"),
                                 readResult(std::move(q[4]), "DB_GetCondFacturacion"));
    if (!terms)
        return terms.status();
    out.terms = std::move(*terms);
    return out;
}

belvar::Result<QString> DB_GetDescripcionTipoRegistro(const QString& idTipoRegistro)
{
    auto q = runRead(QStringLiteral("  SELECT descripcion ") + QStringLiteral("    FROM TIPO_REGISTRO ")
                         + QStringLiteral("   WHERE ") + QStringLiteral("        id_tipo_registro = ? "),
                     idTipoRegistro.toInt(), "DB_GetDescripcionTipoRegistro");
    if (!q)
        return q.status();
    QString text;
    while (q.value().next())
        text = q.value().value(0).toString();
    return text;
}

bool DB_DeleteCondFacturacion(qint32 idPjf, QString& error)
{
    error.clear();
    const std::pair<const char*, const char*> deletes[] = {
        {" delete from PJF_COND_FACTURACION where ID_pjf=?", "PKG_PJF.DELETE_COND_FACTURACION_PJF"},
        {" delete from PJF_ESCALAS_HONORARIOS where ID_pjf=?", "PKG_PJF.DELETE_ESCALAS_HONORARIOS_PJF"}};
    for (auto [sql, call] : deletes)
        if (!runWrite(QString::fromLatin1(sql), {num("ID_PJF", QString::number(idPjf))}, error, call))
            return false;
    return true;
}

bool DB_AddNewFacturacion(qint32 idPjf, const CondFacturacion& terms, QString& error)
{
    error.clear();
    const QString vencimiento =
        terms.vencimiento.trimmed().isEmpty() ? QStringLiteral("30") : terms.vencimiento.trimmed();
    // A whole number of days; the box takes digits and points only.
    const QString dias = vencimiento.section(QLatin1Char('.'), 0, 0).isEmpty()
                             ? QStringLiteral("0")
                             : vencimiento.section(QLatin1Char('.'), 0, 0);
    const QString sql = QStringLiteral(" INSERT INTO PJF_COND_FACTURACION (") + QStringLiteral("    ID_PJF, ")
                        + QStringLiteral("    VENCIMIENTO, ") + QStringLiteral("    ID_FORMA_DE_PAGO,")
                        + QStringLiteral("    CUIT, ") + QStringLiteral("    ID_COND_IVA, ")
                        + QStringLiteral("    ING_BRUTO, ") + QStringLiteral("    id_MONEDA,MINIMO,MAXIMO) ")
                        + QStringLiteral(" VALUES (? ,? ,? ,?, ?, ?, ?, ?, ? )");
    const QString formaPago =
        terms.idFormaDePago.trimmed().isEmpty() ? QStringLiteral("0") : terms.idFormaDePago.trimmed();
    const QString minimo = terms.minimo.trimmed().isEmpty() ? QStringLiteral("0") : terms.minimo.trimmed();
    if (!runWrite(sql,
                  {num("ID_PJF", QString::number(idPjf)),
                   num("VENCIMIENTO", dias),
                   num("ID_FORMA_DE_PAGO", formaPago),
                   {"CUIT", belvar::rtLongVarChar, terms.cuit, 20},
                   num("ID_COND_IVA", terms.idCondIva.trimmed()),
                   {"ING_BRUTO", belvar::rtLongVarChar, terms.ingBruto, 20},
                   num("MONEDA", terms.idMoneda.trimmed()),
                   num("MINIMO", minimo),
                   num("MAXIMO", terms.maximo.trimmed())},
                  error, "PKG_PJF.INSERT_COND_FACTURACION_PJF"))
        return false;
    const QString escala = QStringLiteral(" INSERT INTO ZAT_AD.PJF_ESCALAS_HONORARIOS (")
                           + QStringLiteral(" ID_PJF, ORDEN, DESDE,") + QStringLiteral("HASTA, PORCENTUAL)")
                           + QStringLiteral("VALUES ( ?,? ,? ,?,? )");
    for (size_t n = 0; n < terms.escalas.size(); ++n) {
        const EscalaHonorarios& e = terms.escalas[n];
        if (!runWrite(escala,
                      {num("ID_PJF", QString::number(idPjf)), num("ORDEN", QString::number(n + 1)),
                       num("DESDE", e.desde.trimmed()), num("HASTA", e.hasta.trimmed()),
                       num("PORCENTUAL", e.porcentual.trimmed())},
                      error, "PKG_PJF.INSERT_ESCALA_HONORARIOS_PJF"))
            return false;
    }
    return true;
}

} // namespace zat::pjf
