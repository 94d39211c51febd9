#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

// Routines many windows share that need no widgets: lookup tables, the numeric key filter, the
// column layout of foreign-key lists and amounts in words. The widget fillers are in
// forms/FormTools.h.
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

// The text of a field; "" for a null one.
QString fieldText(const QVariant& value);

// The amount in Spanish words ("1234.5" -> "Un mil doscientos treinta y cuatro con 50/100");
// "" outside -999999999..999999999 or for a text that is not a number.
QString NumeroALetras(const QString& number);

// Key filter of numeric fields: backspace, Enter, Esc, "." and the digits pass; any other
// key code becomes 0.
int SoloNumericos(int keyAscii);

// ---- lists

// The column layout CargarComboFK gives a list of `columns` columns.
QString comboFKLayout(int listWidth, int columns);
// Loads a lookup table with one of the server's readers; any failure leaves the table as it
// stood and shows nothing. Answers whether the table was loaded.
bool DB_CargaLookUpTables(LookupTable& table, int kind, const QString& text = {});
bool DB_CargaLookUpTables(LookupTable& table, int kind, const QString& text, const QSqlDatabase& db);
// Loads several lookup tables with one round trip; answers the kinds that could not be loaded
// (in order), whose tables are left empty.
QList<int> DB_CargaLookUpTables(const std::vector<std::pair<LookupTable*, int>>& tables, const QString& text,
                                const QSqlDatabase& db);

} // namespace zat
