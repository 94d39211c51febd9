#pragma once

#include "dataaccess/Fwd.h"

#include <QDateTime>
#include <QString>
#include <map>

namespace zat::billing {

// The tool tip of a voided row in a list: when and by whom, each voider's name read once per
// list.
class Anuladores {
public:
    explicit Anuladores(belvar::ClsConnection& connection) : m_conn(connection) { }
    // `anulado` is the list's word ("Anulada", "Anulado"); no voider gives the date alone.
    QString texto(const QString& anulado, qint32 idAnulador, const QDateTime& fecha);

private:
    belvar::ClsConnection& m_conn;
    std::map<qint32, QString> m_nombres;
};

} // namespace zat::billing
