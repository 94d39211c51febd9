#pragma once

#include "dataaccess/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// Saved queries: the queries and filters administrators store in the database, the statement
// assembled from a query's text and the user's filter values, and its run. The stored text and
// the filters' column expressions are administrator-written SQL and run as such; every value
// a user types travels as a bound parameter.
namespace zat::admin {

// consultas_filtros.data_type
enum TipoDatoFiltro : int { tdNumero = 1, tdTexto = 2, tdFecha = 3 };

struct Consulta {
    QString nombre;
    QString query;
    QString merged;
    qint32 id = 0;
};

struct FiltroConsulta {
    QString campo;      // caption
    QString campoTabla; // column expression
    int dataType = 0;
    QString comparador; // one of comparadores(), or empty
    QString valor;
};

struct Comparador {
    QString op;
    QString descripcion;
};
// The six comparators in the order the list offers them.
const QList<Comparador>& comparadores();
// Those a filter of the type offers: text filters all six, numbers and dates no "like" forms.
QList<Comparador> comparadoresPara(int dataType);

// The statement to run and its values in placeholder order.
struct ConsultaArmada {
    QString sql;
    QVariantList valores;
};

// Builds the statement: the conditions of the filters with a value go before the first
// top-level GROUP BY / ORDER BY (or the clauses that follow them), joined by " WHERE " when the
// text has no top-level WHERE yet and " AND " after it. Refuses a comparator outside the list
// and a text holding more than one statement.
belvar::Result<ConsultaArmada> ArmarConsulta(const QString& query, const QList<FiltroConsulta>& filtros);

// Queries of a type, by name; the filters of a query, in display order.
belvar::Result<QList<Consulta>> CargarConsultas(qint32 idTipoConsulta);
belvar::Result<QList<FiltroConsulta>> CargarFiltros(qint32 idConsulta);

enum class TipoColumna { Entero, Doble, Fecha, Texto, Booleano };
// The column type a field's type code gives.
TipoColumna tipoColumna(int fieldType);

struct ColumnaResultado {
    QString nombre;
    int fieldType = 0;
    TipoColumna tipo = TipoColumna::Texto;
};

struct ResultadoConsulta {
    QList<ColumnaResultado> columnas;
    QList<QStringList> filas; // display texts, nulls already shown as their type's blank
    bool limitado = false;    // more rows than the limit came back
};

// Runs the statement read-only, under a statement time-out, keeping at most maxFilas rows.
// Failures answer the server's or driver's text. `primeras`, when given, is called once with
// the first rows while the rest are still being read.
belvar::Result<ResultadoConsulta>
EjecutarConsultaArmada(const ConsultaArmada& consulta, int maxFilas, int timeoutSeconds,
                       const std::function<void(const ResultadoConsulta&)>& primeras = {});

// How many leading columns merge: the number of blank-separated items of MERGED_COLUMNS, at
// most the number of columns.
int columnasCombinadas(const QString& merged, int columnCount);

// The grid's new column order after the field list changed: the fields in rows 1 and 2 of the
// list first, all others in their present order. Columns are indexes into the result.
QList<int> reordenarColumnas(const QList<int>& presentOrder, const QList<int>& fieldList);

// The minute counter of the automatic refresh: answers whether this tick runs the query.
class ContadorMinutos {
public:
    bool tick(const QString& minutos);
    int value() const { return m_counter; }

private:
    int m_counter = 0;
};
// The leading whole number of a text, 0 when none.
int numeroInicial(const QString& text);

// A query name as a sheet name: no characters a workbook refuses, at most 31 characters.
QString nombreHoja(const QString& nombre);

} // namespace zat::admin
