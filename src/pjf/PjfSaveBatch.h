#pragma once

#include "dataaccess/CallBatch.h"

#include <QString>
#include <vector>

#include "dataaccess/Fwd.h"

// The calls of one PJF save, queued while SaveData runs and sent to the server as one batch.
// Each queued call keeps what a failure of it must say: the routine named in the message, the
// list it belongs to, whether it inserts, and the lead text of a writer that shows its own
// message (the billing terms).
namespace zat::pjf {

struct SaveBatchEntry {
    QString function; // ", Funcion:" + this follows the server's message; empty = the message alone
    QString kind;     // the list being written
    bool insert = false;
    QString failurePrefix; // set: the message is shown as this + the server's message
};

class SaveBatch {
public:
    // Queues the call of the recordset (its text and parameters as a single call has them).
    bool queue(belvar::clsRecordset& call, const QString& function, QString& error);
    // Marks every call queued since `from`.
    void markInsert(size_t from, bool insert, const QString& kind);
    void setFailurePrefix(size_t from, const QString& prefix);
    size_t size() const { return m_entries.size(); }

    // Sends the batch; nothing = done, else the failed entry and the server's message.
    struct Failure {
        const SaveBatchEntry* entry = nullptr; // null: the batch as a whole failed
        QString message;
    };
    std::optional<Failure> run(belvar::ClsConnection& connection);

private:
    belvar::CallBatch m_calls;
    std::vector<SaveBatchEntry> m_entries;
};

// The batch of the save in progress, or nullptr when calls run one by one.
SaveBatch* CurrentSaveBatch();

} // namespace zat::pjf
