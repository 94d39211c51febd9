#pragma once

#include "dataaccess/Export.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace belvar {
inline namespace BELVAR_VARIANT {

class ClsConnection;
struct Parameter;

// Stored calls queued and sent to the server as one statement (pkg_util.ejecutar_lote): a
// save of many calls costs one round trip instead of three per call. Each call keeps the text
// and parameters it has as a single call (clsRecordset::QueueCall); only functions with status
// of the system's packages are accepted by the server. The server runs them in order and stops
// at the first failure, undoing every call of the batch.
class BELVAR_EXPORT CallBatch {
public:
    struct Failure {
        int index = -1;  // 0-based, in the order the calls were queued; -1 = the batch as a whole
        QString message; // the failed call's P_ERROR
    };

    // Answers false with a reason when the text is not a call of a function with status.
    bool addCall(const QString& callText, const QList<Parameter>& parameters, QString* error = nullptr);
    int size() const { return int(m_calls.size()); }
    bool isEmpty() const { return m_calls.isEmpty(); }
    void clear();

    // Runs the queued calls on the connection, in its transaction if one is open, else as one
    // transaction of its own. Nothing = every call succeeded (results() holds their return
    // values); a failure names the call. A failure of the statement itself throws DbError.
    std::optional<Failure> run(ClsConnection& connection);
    // The return value of every call of the last successful run, in order.
    const QList<QVariant>& results() const { return m_results; }

    // The batch as the server function reads it (JSON text).
    QString payload() const;

private:
    struct Call {
        QString function;
        QList<QVariant> values;
    };
    QList<Call> m_calls;
    QList<QVariant> m_results;
};

} // namespace BELVAR_VARIANT
} // namespace belvar
