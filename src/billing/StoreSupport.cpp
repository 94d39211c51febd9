#include "billing/StoreSupport.h"

#include "dataaccess/BoundStatement.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/TransactionGuard.h"
#include "messages/basMensajeria.h"

#include <QDateTime>

namespace zat::billing::store {

QSqlQuery run(belvar::ClsConnection& c, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(c.session());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    belvar::runBound(q, sql, values);
    return q;
}

belvar::DbError refused(const QString& text)
{
    return belvar::DbError(QString(), text);
}

QVariant num(const Monto& m)
{
    return QVariant(m.toString());
}

QVariant txt(const QString& s)
{
    return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

QVariant idOrNull(qint32 id)
{
    return id > 0 ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

Monto monto(const QVariant& v)
{
    return v.isNull() ? Monto() : Monto::parse(v.toString()).value_or(Monto());
}

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

Lote::Mensaje Lote::conPrefijo(const QString& lead)
{
    return [lead](const belvar::DbError& e, bool) { return lead + e.description(); };
}

int Lote::add(const QString& sql, const QVariantList& values, Mensaje mensaje, belvar::StatementPipeline::Check check)
{
    m_mensajes.push_back(std::move(mensaje));
    return m_pipeline.add(sql, values, std::move(check));
}

int Lote::addOne(const QString& sql, const QVariantList& values, Mensaje mensaje, const QString& whenNone)
{
    return add(sql, values, std::move(mensaje), [whenNone](const belvar::StatementPipeline::Result& r) {
        if (r.rowsAffected != 1)
            throw refused(whenNone);
    });
}

bool Lote::run(belvar::ClsConnection& c, QString& error)
{
    const auto failure = m_pipeline.run(c);
    m_fallido = failure ? failure->index : -1;
    if (!failure)
        return true;
    error = m_mensajes[size_t(failure->index)](failure->error, failure->checked);
    m_descripcion = failure->checked ? QString() : failure->error.description();
    return false;
}

void encolarProximo(Lote& lote, const QString& sql, const QString& lead)
{
    lote.add(
        sql, {}, [lead](const belvar::DbError& e, bool) { return lead + e.description() + QLatin1Char(')'); },
        [](const belvar::StatementPipeline::Result& r) {
            if (r.rows.empty() || r.rows.front().value(0).toInt() <= 0)
                throw refused(QStringLiteral("el servidor no dio un número"));
        });
}

qint32 numeroDe(const Lote& lote)
{
    return lote.result(0).rows.front().value(0).toInt();
}

void encolarEstado(Lote& lote, const QString& sql, const QVariantList& values, const QString& fallo,
                   const QString& enUso, const QString& anulado)
{
    lote.add(
        sql, values,
        [fallo](const belvar::DbError& e, bool refusedByCheck) { return refusedByCheck ? e.description() : fallo; },
        [=](const belvar::StatementPipeline::Result& r) {
            if (r.rows.empty())
                throw refused(fallo);
            const int uso = r.rows.front().value(0).toInt();
            if (uso != 0 && uso != -1)
                throw refused(enUso);
            if (!r.rows.front().value(1).isNull())
                throw refused(anulado);
        });
}

bool saveInOneTransaction(belvar::ClsConnection& c, const std::function<bool(QString&)>& steps, const QString& lead,
                          QString& error)
{
    error.clear();
    // The save's first statements carry its BEGIN.
    belvar::TransactionGuard tx(c, belvar::TransactionGuard::Begin::WithNextStatements);
    if (!tx.active()) {
        error = lead + tx.began().text();
        return false;
    }
    QString step;
    if (!steps(step)) {
        error = step;
        return false;
    }
    if (const belvar::Status s = tx.commit(); !s) {
        error = lead + s.text();
        return false;
    }
    return true;
}

namespace {

QString asuntoAuditoria(Accion accion, const QString& nombreTipo, qint32 numero)
{
    const QString accionTexto = accion == Accion::Alta           ? QStringLiteral("Alta de ")
                                : accion == Accion::Modificacion ? QStringLiteral("Modificación de ")
                                                                 : QStringLiteral("Anulación de ");
    return accionTexto + nombreTipo + QStringLiteral(" Numero interno ") + QString::number(numero);
}

} // namespace

bool auditar(belvar::ClsConnection& c, Accion accion, const QString& nombreTipo, qint32 numero, qint32 idUsuario,
             const QString& lead, QString& error)
{
    QString e;
    if (admin::RDB_SendMail(c, 2, 1, asuntoAuditoria(accion, nombreTipo, numero), QStringLiteral(" "), idUsuario, e)
        == 1)
        return true;
    error = lead + e;
    return false;
}

int encolarAuditoria(Lote& lote, Accion accion, const QString& nombreTipo, qint32 numero, qint32 idUsuario,
                     const QString& lead)
{
    const admin::MensajeEnviado m =
        admin::mensajeAEnviar(2, 1, asuntoAuditoria(accion, nombreTipo, numero), QStringLiteral(" "), idUsuario);
    return lote.add(m.sql, m.values, Lote::conPrefijo(lead));
}

QString avisoSinRecarga(const QString& grabado, const QString& error)
{
    // The lost-connection text says nothing of the operation was stored: true of the reading,
    // not of the save before it.
    const QString lost = belvar::connectionLostText();
    QString motivo = error.trimmed();
    if (motivo.contains(lost))
        motivo = QStringLiteral("se perdió la conexión con la base de datos; la próxima operación vuelve a conectar");
    return grabado + QStringLiteral(" quedó grabado, pero no se pudo volver a leer para mostrarlo (") + motivo
           + QStringLiteral("). Vuelva a buscarlo para verlo.");
}

} // namespace zat::billing::store
