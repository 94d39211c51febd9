#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class QSqlDatabase;

// Rows of a query as a small read-only table: the lists of drop-down cells and combos.
namespace zat::ui {

class RowListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<QStringList>& rows, const QStringList& headers = {});
    const QList<QStringList>& rowList() const { return m_rows; }
    const QStringList& headers() const { return m_headers; }
    // Runs the statement and keeps every row as text (null gives ""). Answers false with the
    // driver's message in *error on failure and leaves the rows as they were.
    bool loadQuery(const QSqlDatabase& db, const QString& sql, QString* error = nullptr);
    QString text(int row, int col) const { return m_rows.value(row).value(col); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QStringList> m_rows;
    QStringList m_headers;
    int m_columns = 0;
};

} // namespace zat::ui
