#include "dataaccess/TransactionGuard.h"

#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ServerError.h"

namespace belvar {
inline namespace BELVAR_VARIANT {

namespace {
template <typename F>
Status attempt(F&& f)
{
    try {
        if (!f())
            return Status::failure(QStringLiteral("La operación no pudo completarse."));
        return Status::success();
    } catch (const DbError& e) {
        return Status::failure(errorOf(e));
    }
}
} // namespace

TransactionGuard::TransactionGuard(ClsConnection& connection, Begin begin) : m_connection(connection)
{
    m_begin = attempt([&] {
        return begin == Begin::Now ? m_connection.BeginTransaction()
                                   : m_connection.BeginTransactionWithNextStatements();
    });
    m_active = m_begin.ok();
}

TransactionGuard::~TransactionGuard()
{
    (void)rollback();
}

Status TransactionGuard::commit()
{
    if (!m_active)
        return m_begin.ok() ? Status::failure(QStringLiteral("No hay una transacción abierta.")) : m_begin;
    Status s = attempt([&] { return m_connection.CommitTransaction(); });
    if (s.ok())
        m_active = false;
    else
        (void)rollback();
    return s;
}

Status TransactionGuard::rollback()
{
    if (!m_active)
        return Status::success();
    m_active = false;
    return attempt([&] { return m_connection.RollBackTransaction(); });
}

} // namespace BELVAR_VARIANT
} // namespace belvar
