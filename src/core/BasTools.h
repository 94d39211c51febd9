#pragma once

#include <QColor>
#include <QFont>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QWidget;

namespace belvar {
class clsRecordset;
}

namespace zat::ui {
class DataCombo;
class ExplorerBarItem;
class ExplorerBarSection;
class Grid;
} // namespace zat::ui

// Routines many windows share: lists filled from SQL, lookup tables, the numeric key filter,
// grid and bar helpers, the standard look of windows and amounts in words.
namespace zat {

struct LookupEntry {
    qint16 id = 0;
    QString description;
};
using LookupTable = std::vector<LookupEntry>;

// Lookup kinds with a reader on the server.
enum LookupKind : int {
    lkTipoRegistro = 1,
    lkTipoActividad = 2,
    lkTipoDireccion = 3,
    lkTipoComunicacion = 4,
    lkEstadoCivil = 6,
    lkTitulos = 7,
    lkEstudios = 8,
    lkTipoFoto = 9,
    lkCapacitacion = 10,
    lkDuracion = 11,
    lkPaises = 12,
    lkPerfilesUsr = 13,
    lkFamiliar = 14,
    lkProductos = 17,
    lkMatriz = 18,
    lkDestino = 19,
    lkLugarAlmacenamiento = 20,
};

// ---- text

// The amount in Spanish words ("1234.5" -> "Un mil doscientos treinta y cuatro con 50/100");
// "" outside -999999999..999999999 or for a text that is not a number.
QString NumeroALetras(const QString& number);

// Key filter of numeric fields: backspace, Enter, Esc, "." and the digits pass; any other
// key code becomes 0.
int SoloNumericos(int keyAscii);

// ---- lists

// The column layout CargarComboFK gives a list of `columns` columns.
QString comboFKLayout(int listWidth, int columns);
// Fills the list from the statement on the connection (the program's main one by default).
// Failures show "Error cargando datos del combo ..." and leave the list as it was.
void CargarComboFK(ui::DataCombo* combo, const QString& sql);
void CargarComboFK(ui::DataCombo* combo, const QString& sql, const QSqlDatabase& db);

// The search criteria, with the user's saved choice for this list selected.
void CargarCriteriosBusqueda(QComboBox* list, const QString& windowName);

// Loads a lookup table with one of the server's readers; any failure leaves the table as it
// stood and shows nothing. Answers whether the table was loaded.
bool DB_CargaLookUpTables(LookupTable& table, int kind, const QString& text = {});
bool DB_CargaLookUpTables(LookupTable& table, int kind, const QString& text, const QSqlDatabase& db);

// ---- grids and bars

// One row whose cell n+1 holds the trimmed field n, for n in 0..columns.size()-1.
void AgregarFilaGrilla(ui::Grid* grid, belvar::clsRecordset& rs, const QStringList& columns);
// Empties the grid to its header row and adds every record as one row.
void CargarGrillaDesdeRecordset(belvar::clsRecordset& rs, ui::Grid* grid);
// Sorts by the column, alternating the direction through the mark kept in its tag.
void OrdenarGrillaPorColumna(ui::Grid* grid, int col);
// The shared colours of explorer-bar groups and items (colour in blue-green-red).
void ColorearBarra(ui::ExplorerBarSection* group, bool useColour, quint32 bgrColour);
void ColorearItemBarra(ui::ExplorerBarItem* item);

// ---- windows

// Centres the window: a child of the main frame in the frame's client area, any other window
// in the desktop's work area.
void CentrarForm(QWidget* window);
// The standard look of the window's labels, text boxes, buttons, check boxes and frames.
void AplicarFormatoForm(QWidget* window);
void AplicarFormatoForm(QWidget* window, const QFont& font);
// Scales a window designed for 1024 x 768 to the present screen, then shows it.
void AdaptarTamanio(QWidget* window);
void AdaptarTamanio(QWidget* window, const QSize& screenPixels);

} // namespace zat
