#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QStringList>

class QSqlDatabase;

// A drop-down list over the rows of a statement: column 0 is the text shown, the further
// columns travel hidden with each row and are read back by name.
namespace zat::ui {

class RowListModel;

class DataCombo : public QComboBox {
    Q_OBJECT
public:
    struct LayoutColumn {
        int index = 0;
        int width = 0; // pixels; 0 = hidden
        QString name;
    };

    explicit DataCombo(QWidget* parent = nullptr);

    // "index;width;;name" entries joined with "|", e.g. "0;120;;|1;0;;ID".
    void setColumnLayout(const QString& layout);
    QString columnLayout() const { return m_layoutText; }
    const QList<LayoutColumn>& layoutColumns() const { return m_layout; }
    // Columns with no width in the layout.
    QStringList hiddenColumnNames() const;

    void setRows(const QList<QStringList>& rows, const QStringList& headers = {});
    // Runs the statement and binds its rows; answers false with the message in *error.
    bool loadQuery(const QSqlDatabase& db, const QString& sql, QString* error = nullptr);

    // A column of a row by its layout name ("ID", "ID2"...) or number; "" when none.
    QString columnText(int row, const QString& name) const;
    QString columnText(int row, int col) const;
    QString currentValue(const QString& name = QStringLiteral("ID")) const { return columnText(currentIndex(), name); }
    // Selects the first row whose named column holds the value; answers false when none.
    bool selectValue(const QString& value, const QString& name = QStringLiteral("ID"));

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int shownWidth(int col, int layoutWidth); // sets and answers a shown list column's width
    void applyLayout();

    RowListModel* m_rows;
    QString m_layoutText;
    QList<LayoutColumn> m_layout;
    QElapsedTimer m_typing; // since the last character of a name being typed
};

} // namespace zat::ui
