#pragma once

#include "dataaccess/Export.h"
#include "dataaccess/Result.h"

namespace belvar {
inline namespace BELVAR_VARIANT {

class ClsConnection;

// The one transaction scope of a save: begins on construction, rolls back unless commit()
// succeeded. Failures of begin, commit and rollback are reported, never thrown, so a save
// can end in a message from inside a slot.
class BELVAR_EXPORT TransactionGuard {
public:
    // How the BEGIN goes: at once, or with the statements of the next StatementPipeline run on
    // the connection (one round trip less; any other statement sends it first on its own).
    enum class Begin { Now, WithNextStatements };
    explicit TransactionGuard(ClsConnection& connection, Begin begin = Begin::Now);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // Whether the transaction began; when not, began() holds why.
    bool active() const { return m_active; }
    const Status& began() const { return m_begin; }
    Status commit();
    // Rolls back if still active. The error, if any, is given back for those who care.
    Status rollback();

private:
    ClsConnection& m_connection;
    Status m_begin;
    bool m_active = false;
};

} // namespace BELVAR_VARIANT
} // namespace belvar
