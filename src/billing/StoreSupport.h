#pragma once

#include "billing/FacturaModel.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Fwd.h"
#include "dataaccess/StatementPipeline.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// What the voucher and the movement stores share: statements run on the connection's session
// with exact amounts, the values they bind, one save in one transaction and its audit event.
namespace zat::billing::store {

// Runs one statement with its values bound; amounts arrive as exact text.
QSqlQuery run(belvar::ClsConnection& c, const QString& sql, const QVariantList& values);
// A failure that is not the server's: a write that found no row to change, a refused state.
belvar::DbError refused(const QString& text);

QVariant num(const Monto& m);
// An empty text read from a null column goes back as null.
QVariant txt(const QString& s);
QVariant idOrNull(qint32 id);
Monto monto(const QVariant& v);
QString texto(const QVariant& v);

// The writes of one save, queued with the text a failure of each shows, then run in order
// (on the native driver as one round trip, see belvar::StatementPipeline). Inside the save's
// transaction: a failure leaves `error` set and the transaction to be rolled back.
class Lote {
public:
    // The message of a failed statement: from the server's (or its check's) error, and
    // whether the check refused it.
    using Mensaje = std::function<QString(const belvar::DbError& e, bool refused)>;
    // `lead` followed by the error's description.
    static Mensaje conPrefijo(const QString& lead);

    int add(const QString& sql, const QVariantList& values, Mensaje mensaje,
            belvar::StatementPipeline::Check check = {});
    // A write that must change exactly one row; else it fails with `whenNone`.
    int addOne(const QString& sql, const QVariantList& values, Mensaje mensaje, const QString& whenNone);
    bool run(belvar::ClsConnection& c, QString& error);
    // The server's description of the error that failed a statement after run(); empty when a
    // check refused it.
    const QString& descripcion() const { return m_descripcion; }
    const belvar::StatementPipeline::Result& result(int index) const { return m_pipeline.result(index); }
    int messagesSent() const { return m_pipeline.messagesSent(); }
    // The statement that failed the last run; -1 when none did.
    int fallido() const { return m_fallido; }

private:
    belvar::StatementPipeline m_pipeline;
    std::vector<Mensaje> m_mensajes;
    QString m_descripcion;
    int m_fallido = -1;
};

// The next internal number from the server function `sql` (a number above 0, or the failure
// `lead` + "(" + the description + ")"); numeroDe() reads it after the run.
void encolarProximo(Lote& lote, const QString& sql, const QString& lead);
qint32 numeroDe(const Lote& lote);
// A state test of a stored row that answers (link or number, void date): it may change while
// the first is 0 or -1 and the second null; else the run fails with `enUso` or `anulado`. A
// missing row or a failed read fails with `fallo`.
void encolarEstado(Lote& lote, const QString& sql, const QVariantList& values, const QString& fallo,
                   const QString& enUso, const QString& anulado);

// Runs `steps` inside one transaction and commits when they succeed; `steps` leaves its failing
// step's text in the argument. A failed begin or commit reads `lead` + the server's text.
bool saveInOneTransaction(belvar::ClsConnection& c, const std::function<bool(QString&)>& steps, const QString& lead,
                          QString& error);

enum class Accion { Alta, Modificacion, Anulacion };
// The action a save mode records (both stores name their modes Nuevo, Modificar, Anular).
template <typename Modo>
Accion accionDe(Modo modo)
{
    return modo == Modo::Nuevo ? Accion::Alta : modo == Modo::Modificar ? Accion::Modificacion : Accion::Anulacion;
}
// The audit row of a save: "Alta de " / "Modificación de " / "Anulación de " + the type's name
// + " Numero interno " + the number. Written inside the save's transaction, so a committed save
// always has its row; its failure (`lead` + the text) fails the save.
bool auditar(belvar::ClsConnection& c, Accion accion, const QString& nombreTipo, qint32 numero, qint32 idUsuario,
             const QString& lead, QString& error);
// The same row queued at the end of a save's writes, so it travels with them; its failure
// reads as auditar's. Answers its index in the lote.
int encolarAuditoria(Lote& lote, Accion accion, const QString& nombreTipo, qint32 numero, qint32 idUsuario,
                     const QString& lead);

// The notice of a save that is committed but could not be read again to be shown: it stands,
// whatever the reason (a lost connection included) says of the reading. `grabado` names what was
// stored ("Factura Numero interno 12").
QString avisoSinRecarga(const QString& grabado, const QString& error);

} // namespace zat::billing::store
