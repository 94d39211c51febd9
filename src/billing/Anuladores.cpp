#include "billing/Anuladores.h"

#include "billing/FacturaStore.h"

namespace zat::billing {

QString Anuladores::texto(const QString& anulado, qint32 idAnulador, const QDateTime& fecha)
{
    QString t = anulado + QStringLiteral(" el ") + fecha.toString(QStringLiteral("dd/MM/yyyy"));
    if (idAnulador <= 0)
        return t;
    auto [it, nuevo] = m_nombres.try_emplace(idAnulador);
    if (nuevo)
        it->second = getNombrefromPjf(m_conn, idAnulador).trimmed();
    return it->second.isEmpty() ? t : t + QStringLiteral(" por ") + it->second;
}

} // namespace zat::billing
