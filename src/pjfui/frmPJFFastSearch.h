#pragma once

#include "pjf/basPJF.h"

#include "core/Language.h"

#include <QColor>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zat::ui {
class Grid;
}

// The PJF quick search: finds PJF by relation type and a fragment of the name, or by one client
// number given before the show, and hands back the id and name of the row chosen with a double
// click (or Enter). The opener sets the look and title, shows it modally through
// ui::execModal and reads GetOutIdPJF / GetOutNamePJF afterwards; a window closed without a
// choice answers 0 and "".
namespace zat::pjf {

class frmPJFFastSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmPJFFastSearch(QWidget* parent = nullptr);

    void SetEsteticaFont(qint32 background, qint32 foreground, qint32 base);
    void SetFormTitle(const QString& title) { m_title = title; }
    void SetIDPjf(qint32 presetNumber) { m_preset = presetNumber; }
    qint32 GetOutIdPJF() const { return m_outId; }
    QString GetOutNamePJF() const { return m_outName; }

    // The search of the search button, Enter and activation.
    void search();
    // Hands the grid row back (0-based); rows outside the list change nothing.
    void choose(int row);

    QComboBox* cmbTipo() const { return m_cmbTipo; }
    QLineEdit* txtData() const { return m_txtData; }
    ui::Grid* grdData() const { return m_grid; }
    const std::vector<PjfFastRow>& rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadWindow();

    QComboBox* m_cmbTipo;
    QLineEdit* m_txtData;
    QPushButton* m_cmdExecuteQuery;
    ui::Grid* m_grid;
    QLabel* m_lblLimite;
    QString m_title;
    QColor m_back, m_fore, m_base;
    qint32 m_preset = 0;
    qint32 m_outId = 0;
    QString m_outName;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_noCaptions = false;
    CaptionTable m_captions;
    std::vector<PjfFastRow> m_rows;
};

// The request, sample and version ids of one PJF, read once at its first showing.
class frmDatosIDPjf : public QDialog {
    Q_OBJECT
public:
    explicit frmDatosIDPjf(QWidget* parent = nullptr);

    void SetEsteticaFont(qint32 background, qint32 foreground, qint32 base);
    void SetFormTitle(const QString& title) { m_title = title; }
    void SetIDPjf(qint32 idPjf) { m_idPjf = idPjf; }
    QString GetCaption(qint16 entry) const;

    ui::Grid* grdData() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loadWindow();
    void fill();

    ui::Grid* m_grid;
    QString m_title;
    QColor m_back;
    qint32 m_idPjf = 0;
    bool m_loaded = false;
    bool m_noCaptions = false;
    CaptionTable m_captions;
};

// Registers "frmDatosIDPjf" (arguments "IdPjf", "Titulo") and "frmInterrelaciones" with the
// window registry. The quick search hands a value back, so its openers create it directly.
void registerPjfDetailWindows();

} // namespace zat::pjf
