#pragma once

#include "admin/SeguridadDocument.h"
#include "core/Language.h"
#include "ui/Grid.h"

#include <QIcon>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlDatabase;

namespace zat::ui {
class ExplorerBar;
class ExplorerBarItem;
} // namespace zat::ui

namespace zat::admin {

// Whether a user holds a function (the security library's check, handed in at registration so
// this library stays below it). False with the error text when the check itself failed.
using PermisoFuncion =
    std::function<bool(qint32 idPjf, qint32 idFuncion, bool& tiene, QString& error, const QSqlDatabase& db)>;

// The profile cell of the users grid: a list of the module's active profiles. Picking one
// reports the choice; the window writes it and redraws the row.
class PerfilUsuarioDelegate : public ui::GridDelegate {
    Q_OBJECT
public:
    using ui::GridDelegate::GridDelegate;
    QList<PerfilSeguridad> perfiles;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    void perfilElegido(int row, qint16 idPerfil) const;
};

// The security manager: profiles of each module, the functions and reports they grant and the
// profile every user holds in each module. Every change is written at once, with its audit.
class frmManagerSeguridad : public QWidget {
    Q_OBJECT
public:
    explicit frmManagerSeguridad(QWidget* parent = nullptr);

    // Builds the sections and grids; false when the window cannot be used.
    bool Load();
    QString GetCaption(int entry) const;

    // The pictures the modules' icon numbers stand for; set before Load().
    void setIconos(const QList<QIcon>& iconos) { m_iconos = iconos; }
    qint16 idModulo() const { return m_doc.idModulo(); }
    qint16 idPerfil() const { return m_doc.idPerfil(); }
    const SeguridadDocument& document() const { return m_doc; }

    ui::ExplorerBar* vbalModulos = nullptr;
    QGroupBox* fraModPerfilActivo = nullptr;
    QLabel* lblModulo = nullptr;
    QLabel* lblIdModulo = nullptr;
    QLabel* lblPerfil = nullptr;
    QLabel* lblIdPerfil = nullptr;
    QGroupBox* frmPerfiles = nullptr;
    ui::Grid* itGrdFunciones = nullptr;
    QGroupBox* frmUsuarios = nullptr;
    ui::Grid* itGrdUsuarios = nullptr;
    QGroupBox* Frame1 = nullptr;
    ui::Grid* itGrdReportes = nullptr;
    QWidget* picNuevoPerfil = nullptr;
    QLineEdit* txtNombre = nullptr;
    QLineEdit* txtComentario = nullptr;
    QPushButton* cmdOKNuevo = nullptr;
    QPushButton* cmdCancelNuevo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Lista = ListaSeguridad;

    void buildControls();
    void loadSecModulos();
    void loadSecPerfiles(qint16 idModulo, const QString& nombreModulo);
    void loadSecEdicion();
    // Reads the list for the active module and profile, then draws it.
    void loadGrd(Lista lista);
    void renderGrd(Lista lista);
    void pintarFila(ui::Grid* grid, int row, bool si);
    void loadGrdUsuarios();
    void renderUsuarios();
    void setModulo(qint16 id, const QString& nombre);
    void setPerfil(qint16 id, const QString& nombre);
    // The section's first profile becomes the active one; none clears it.
    void perfilInicial();

    void itemClick(ui::ExplorerBarItem* item);
    void toggle(Lista lista, int row);
    void borrarPerfil();
    void nuevoPerfil();
    void ocultarPanel();
    void cmdOKNuevo_Click();
    void cmdCancelNuevo_Click();
    void perfilElegido(int row, qint16 idPerfil);

    CaptionTable m_captions;
    QList<QIcon> m_iconos;
    PerfilUsuarioDelegate* m_perfilDelegate = nullptr;
    ui::ExplorerBarItem* m_holder = nullptr;
    SeguridadDocument m_doc;
    bool m_cargando = false;
};

// Opens the manager as a child of the main frame, after checking that the signed-in user holds
// function 64; an open manager is brought forward instead of opening a second one.
frmManagerSeguridad* openFrmManagerSeguridad(const PermisoFuncion& permiso, const QList<QIcon>& iconos = {});
void registerFrmManagerSeguridad(PermisoFuncion permiso, std::function<QList<QIcon>()> iconos = {});

} // namespace zat::admin
