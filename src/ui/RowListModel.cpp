#include "ui/RowListModel.h"

#include "dataaccess/ConnectionString.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zat::ui {

void RowListModel::setRows(const QList<QStringList>& rows, const QStringList& headers)
{
    beginResetModel();
    m_rows = rows;
    m_headers = headers;
    m_columns = int(headers.size());
    for (const QStringList& r : m_rows)
        m_columns = std::max(m_columns, int(r.size()));
    endResetModel();
}

bool RowListModel::loadQuery(const QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        if (error)
            *error = belvar::queryErrorText(q);
        return false;
    }
    const QSqlRecord rec = q.record();
    QStringList headers;
    for (int i = 0; i < rec.count(); ++i)
        headers << rec.fieldName(i);
    QList<QStringList> rows;
    while (q.next()) {
        QStringList r;
        r.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            r << (q.isNull(i) ? QString() : q.value(i).toString());
        rows << r;
    }
    if (q.lastError().isValid()) {
        if (error)
            *error = belvar::queryErrorText(q);
        return false;
    }
    setRows(rows, headers);
    return true;
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows.value(index.row()).value(index.column());
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace zat::ui
