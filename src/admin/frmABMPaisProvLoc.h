#pragma once

#include "admin/LugaresDocument.h"

#include <QDialog>
#include <QVariantMap>

class QGroupBox;
class QLabel;
class QPushButton;

namespace zat::ui {
class Grid;
} // namespace zat::ui

// The places editor: countries, the provinces of the active country and the localities of the
// active province, each level with its own "+", "-" and confirmation of a new entry. Every
// addition or removal is written at once and followed by a reload.
namespace zat::admin {

class frmABMPaisProvLoc : public QDialog {
    Q_OBJECT
public:
    enum Level { Pais = 0, Provincia = 1, Localidad = 2 };

    explicit frmABMPaisProvLoc(QWidget* parent = nullptr);

    // Fills the countries (done by the constructor; again for a fresh start).
    void load();

    // The actions of each level's buttons and grids.
    void agregar(Level level);
    void confirmar(Level level);
    void borrar(Level level);
    void elegir(Level level, int row);

    ui::Grid* grid(Level level) const { return m_levels[level].grid; }
    qint32 activeId(Level level) const { return m_doc.activo(nivel(level)); }
    bool adding(Level level) const { return m_doc.agregando(nivel(level)); }
    const LugaresDocument& document() const { return m_doc; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct LevelWidgets {
        QGroupBox* frame = nullptr;
        ui::Grid* grid = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* confirm = nullptr;
        QLabel* active = nullptr;
    };
    static LugaresDocument::Nivel nivel(Level level) { return LugaresDocument::Nivel(level); }

    // Reads the level into the document and draws it.
    void fill(Level level, qint32 idPais = 0, qint32 idProvincia = 0);
    void render(Level level);
    void clearLevel(Level level);
    void fullReload(qint32 idPais, qint32 idProvincia = 0);
    void setActive(Level level, qint32 id, const QString& name);
    void clearActive(Level level) { setActive(level, 0, QString()); }
    void normalButtons();
    void endAdding(Level level);
    int rowOfId(Level level, qint32 id) const;

    LugaresDocument m_doc;
    LevelWidgets m_levels[3];
    QPushButton* m_command2;
    bool m_filling = false;
};

void openFrmABMPaisProvLoc(const QVariantMap& arguments);

} // namespace zat::admin
