#include "admin/basABM.h"

#include "core/Globals.h"
#include "dataaccess/BoundStatement.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ServerError.h"
#include "dataaccess/StatementPipeline.h"
#include "dataaccess/TransactionGuard.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zat::admin {
namespace {

using belvar::Result;
using belvar::Status;

belvar::DbError lastError(const QSqlQuery& q)
{
    return belvar::DbError::from(q.lastError(), belvar::sqlStateOf(q));
}

QSqlQuery query()
{
    QSqlQuery q(SharedConnection().session());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

// Transaction control, which the server does not prepare.
void unprepared(const QString& sql)
{
    QSqlQuery q = query();
    if (!q.exec(sql))
        throw lastError(q);
}

// Names of the fixed configuration as the server spells unquoted names, quoted.
QString ident(const QString& name)
{
    QString n = name.toLower();
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool isForeignKeyRefusal(const belvar::DbError& e)
{
    return belvar::classifySqlState(e.number()) == belvar::ServerErrorKind::ForeignKey;
}

// Serialises the numbering of a table with every other writer of it (the server's own id
// trigger takes the same lock), until the transaction ends.
void lockNumbering(const QString& table)
{
    QSqlQuery q = query();
    belvar::runBound(q, QStringLiteral("SELECT pg_advisory_xact_lock(to_regclass(?)::oid::integer)"),
                     {QVariant(table.toLower())});
}

QString cellText(const QVariant& v, AbmType type)
{
    if (v.isNull())
        return {};
    if (type == AbmType::Date) {
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            return v.toString();
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return v.toString();
}

// The value a cell is written as: empty is NULL, dates as dates, the rest as text the server
// converts to the column's type (a wrong number ends in the server's message).
QVariant bindValue(const QString& text, const AbmColumn& c, const QString& rowLabel)
{
    if (c.type == AbmType::Text)
        return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
    const QString t = text.trimmed();
    if (t.isEmpty())
        return c.type == AbmType::Date ? QVariant(QMetaType::fromType<QDateTime>())
                                       : QVariant(QMetaType::fromType<QString>());
    if (c.type == AbmType::Date) {
        for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
            const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
            if (d.isValid())
                return d;
        }
        throw belvar::DbError(QStringLiteral("22007"),
                              rowLabel + QString::fromUtf8("fecha inválida en ") + c.name + QStringLiteral(": ") + t);
    }
    return t;
}

QString rowLabel(int row)
{
    return QStringLiteral("Fila ") + QString::number(row + 1) + QStringLiteral(": ");
}

AbmConfig make(const char* table, QStringList hidden, const char* key, QList<AbmLookup> lookups, QStringList order,
               int width, QList<int> shares, const char* rights = "111")
{
    AbmConfig c;
    c.table = QLatin1String(table);
    c.hidden = std::move(hidden);
    c.key = QLatin1String(key);
    c.lookups = std::move(lookups);
    c.orderBy = std::move(order);
    c.gridWidthTwips = width;
    c.shares = std::move(shares);
    c.rights = QLatin1String(rights);
    return c;
}

AbmLookup lu(const char* column, const char* table, const char* shown, const char* key)
{
    return {QLatin1String(column), QLatin1String(table), QLatin1String(shown), QLatin1String(key)};
}

const QList<AbmConfig>& configurations()
{
    using L = QStringList;
    static const QList<AbmConfig> all = {
        make("ITEMS_A_FACTURAR", L{"ID_ITEM", "ORDEN"}, "ID_ITEM",
             {lu("ID_TIPO_ITEM", "TIPOS_DE_ITEMS", "NOMBRE", "ID_TIPO_DE_ITEM")}, L{"ID_ITEM"}, 7500, {40, 20, 10, 10}),
        make("TIPO_ACTIVIDAD", L{"ID_ACTIVIDAD"}, "ID_ACTIVIDAD", {}, L{"DESCRIPCION"}, 2500, {}),
        make("TIPO_UBICACION_INSUMOS", L{"ID_TIPO_UBICACION"}, "ID_TIPO_UBICACION", {}, L{"NOMBRE"}, 5000, {30}),
        make("TIPOS_DE_INSUMOS", L{"ID_TIPO_INSUMO"}, "ID_TIPO_INSUMO",
             {lu("ID_CLASE_INSUMO", "CLASE_DE_INSUMOS", "NOMBRE", "ID_CLASE_INSUMO"),
              lu("ID_TIPO_UNIDAD_CONCENTRACION", "tipo_de_unidad", "NOMBRE", "ID_TIPO_UNIDAD"),
              lu("ID_TIPO_UNIDAD_CANTIDAD", "tipo_de_unidad", "NOMBRE", "ID_TIPO_UNIDAD")},
             L{"NOMBRE"}, 8000, {20, 20, 15, 17, 17, 15, 15}),
        make("LOCALIDADES", L{"ID_LOCALIDAD"}, "ID_LOCALIDAD",
             {lu("ID_PROVINCIA", "PROVINCIAS", "NOMBRE", "ID_PROVINCIA"), lu("ID_PAIS", "PAISES", "NOMBRE", "ID_PAIS")},
             L{"NOMBRE"}, 5000, {20, 40}),
        make("PAISES", L{"ID_PAIS"}, "ID_PAIS", {}, L{"NOMBRE"}, 5000, {}),
        make("PROVINCIAS", L{"ID_PROVINCIA"}, "ID_PROVINCIA", {lu("ID_PAIS", "PAISES", "NOMBRE", "ID_PAIS")},
             L{"ID_PAIS", "NOMBRE"}, 5000, {50}),
        make("TIPO_COMUNICACION", L{"ID_TIPO_COMUNICACION"}, "ID_TIPO_COMUNICACION", {}, L{"DESCRIPCION"}, 2000, {80}),
        make("TIPO_DIRECCION", L{"ID_TIPO_DIRECCION"}, "ID_TIPO_DIRECCION",
             {lu("ID_TIPO_RELACION", "TIPO_RELACION", "NOMBRE", "ID_TIPO_RELACION")}, L{"DESCRIPCION"}, 6000, {30}),
        make("TIPO_FAMILIAR", L{"ID_TIPO_FAMILIAR"}, "ID_TIPO_FAMILIAR", {}, L{"DESCRIPCION"}, 2500, {}),
        // No key column: its pairs cannot be matched or numbered, so it is shown read-only.
        make("TIPO_INTER_RELACIONES", L{"ID_TIPO_INTER_RELACION"}, "",
             {lu("ID_TIPO_INTER_RELACION", "TIPO_RELACION", "NOMBRE", "ID_TIPO_RELACION"),
              lu("ID_TIPO_RELACIONADO", "TIPO_INTER_RELACIONES", "NOMBRE", "ID_TIPO_INTER_RELACION")},
             L{"NOMBRE"}, 7000, {30, 40}, "000"),
        make("TIPO_REGISTRO", L{"ID_TIPO_REGISTRO"}, "ID_TIPO_REGISTRO", {}, L{"NOMBRE"}, 4200, {50}),
        // A client's billing terms need one; a new database has none.
        make("TIPO_FORMAS_DE_PAGO", L{"ID_TIPO_FORMA_DE_PAGO"}, "ID_TIPO_FORMA_DE_PAGO", {}, L{"NOMBRE"}, 5000, {}),
        make("MAQUINAS", L{"ID_MAQUINA"}, "ID_MAQUINA",
             {lu("ID_ESTADO", "TIPO_ESTADO_MAQUINA", "DESCRIPCION", "ID_ESTADO"),
              lu("ID_TIPO_INSTRUMENTO", "TIPOS_DE_INSTRUMENTOS", "DESCRIPCION", "ID_TIPO_INSTRUMENTO")},
             L{"DESCRIPCION"}, 7500, {15, 15, 10, 10, 20, 10}),
        make("TIPO_DURACION", L{"ID_TIPO_DURACION"}, "ID_TIPO_DURACION", {}, L{"DESCRIPCION"}, 2500, {10}),
        make("TIPOS_DE_ESTADOS", L{"ID_ESTADO"}, "ID_ESTADO",
             {lu("ID_TIPO_RELACION", "TIPO_RELACION", "DESCRIPCION", "ID_TIPO_RELACION")}, L{"NOMBRE"}, 10000,
             {20, 40}),
        make("TIPOS_DE_INSTRUMENTOS", L{"ID_TIPO_INSTRUMENTO"}, "ID_TIPO_INSTRUMENTO", {}, L{"DESCRIPCION"}, 6000,
             {30}),
        make("EMPLEADOS",
             L{"ID_PJF", "ID_ESTADO_CIVIL", "FECHA_NACIMIENTO", "SEXO", "FECHA_INGRESO", "ID_TIPO_DEPARTAMENTO",
               "ID_ESTADO"},
             "ID_PJF", {lu("ID_TIPO_DEPARTAMENTO", "TIPO_DEPARTAMENTOS", "NOMBRE", "ID_TIPO_DEPARTAMENTO")},
             L{"ID_PJF"}, 5000, {20}, "010"),
        make("TIPO_DE_ENVASE", L{"ID_TIPO_ENVASE"}, "ID_TIPO_ENVASE",
             {lu("ID_PROPOSITO_ENVASE", "TIPO_PROPOSITO_ENVASES", "NOMBRE", "ID_PROPOSITO_ENVASES")}, L{"NOMBRE"}, 6000,
             {25, 35}),
        make("TIPO_DE_UNIDAD", L{"ID_TIPO_UNIDAD"}, "ID_TIPO_UNIDAD",
             {lu("ID_TIPO_PESO_VOLUMEN", "TIPO_PESO_VOLUMEN", "DESCRIPCION", "ID_TIPO_PESO_VOLUMEN")}, L{"DESCRIPCION"},
             4000, {20}),
        make("TIPO_HOMOGENIZACION", L{"ID_HOMOGENIZACION"}, "ID_HOMOGENIZACION", {}, L{"NOMBRE"}, 7500, {35}),
        make("METODOS_ANALITICOS", L{"ID_METODO_ANALITICO"}, "ID_METODO_ANALITICO",
             {lu("ID_TIPO_INSTRUMENTO", "TIPOS_DE_INSTRUMENTOS", "DESCRIPCION", "ID_TIPO_INSTRUMENTO")}, L{"NOMBRE"},
             7500, {10, 30, 30, 30}),
        make("CLASES_DE_MUESTRA", L{"ID_CLASE_MUESTRA"}, "ID_CLASE_MUESTRA",
             {lu("TEMPORALIDAD", "VW_TEMPORALIDAD", "NOMBRE", "ID_TEMP_MUESTRAS")}, L{"NOMBRE"}, 10000, {15, 15, 30}),
    };
    return all;
}

} // namespace

std::optional<AbmConfig> ConfiguracionABM(const QString& table)
{
    for (const AbmConfig& c : configurations())
        if (c.table.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

QString NombreColumna(const QString& key)
{
    return key.section(QLatin1Char('-'), -1);
}

namespace {

const QString kAliasSql =
    QStringLiteral("Select ALIAS from ALIAS_DE_CAMPOS where upper(Tabla) = upper(?) and upper(CAMPO) = upper(?)");
// The owner is the connected user; bound, never written into the text.
const QString kTypeSql =
    QStringLiteral("Select DATA_TYPE from dba_tab_columns where upper(OWNER) = upper(coalesce(nullif(?, ''), "
                   "current_user)) and TABLE_NAME = upper(?) and COLUMN_NAME = upper(?)");

} // namespace

Result<QString> GetAlias(const QString& table, const QString& column)
{
    try {
        QSqlQuery q = query();
        belvar::runBound(q, kAliasSql, {QVariant(table), QVariant(column)});
        return q.next() ? q.value(0).toString() : column;
    } catch (const belvar::DbError& e) {
        return Result<QString>(belvar::errorOf(e));
    }
}

Result<bool> EsVarchar2(const QString& table, const QString& column)
{
    try {
        QSqlQuery q = query();
        belvar::runBound(q, kTypeSql, {QVariant(LoginInfo.DbUserName), QVariant(table), QVariant(column)});
        if (!q.next())
            return Result<bool>::failure(QStringLiteral("La columna ") + column
                                         + QStringLiteral(" no figura en la tabla ") + table);
        return q.value(0).toString() == QLatin1String("VARCHAR2");
    } catch (const belvar::DbError& e) {
        return Result<bool>(belvar::errorOf(e));
    }
}

Result<AbmTable> CargarTablaABM(const AbmConfig& config)
{
    AbmTable t;
    try {
        QString sql = QStringLiteral("Select * from ") + ident(config.table);
        for (int i = 0; i < config.orderBy.size(); ++i)
            sql += (i == 0 ? QStringLiteral(" order by ") : QStringLiteral(", ")) + ident(config.orderBy[i]);
        sql += QStringLiteral(" limit ") + QString::number(kMaxAbmRows + 1);
        QSqlQuery q = query();
        belvar::runBound(q, sql);
        const QSqlRecord rec = q.record();
        for (int f = 0; f < rec.count(); ++f) {
            AbmColumn c;
            c.name = rec.fieldName(f).toUpper();
            c.key = c.name;
            if (!config.key.isEmpty() && c.name.compare(config.key, Qt::CaseInsensitive) == 0) {
                c.key = QStringLiteral("PK-1-") + c.name;
                t.keyColumn = f;
            }
            for (int l = 0; l < config.lookups.size(); ++l)
                if (config.lookups[l].column.compare(c.name, Qt::CaseInsensitive) == 0 && c.lookup < 0) {
                    c.lookup = l;
                    c.key = QStringLiteral("LU-") + QString::number(l + 1) + QLatin1Char('-') + c.name;
                }
            for (const QString& h : config.hidden)
                c.hidden = c.hidden || h.compare(c.name, Qt::CaseInsensitive) == 0;
            t.columns << c;
        }
        while (q.next()) {
            if (t.rows.size() >= kMaxAbmRows)
                return Result<AbmTable>::failure(QStringLiteral("La tabla ") + config.table
                                                 + QStringLiteral(" tiene más de ") + QString::number(kMaxAbmRows)
                                                 + QStringLiteral(" registros; no puede editarse aquí."));
            QStringList cells;
            for (int f = 0; f < rec.count(); ++f)
                cells << q.value(f).toString();
            t.rows << cells;
        }
    } catch (const belvar::DbError& e) {
        return Result<AbmTable>(belvar::errorOf(e));
    }
    // Captions and types, once per column, and the lookups' rows: all read in one round trip,
    // then taken column by column (the first failure in that order is the one told).
    std::vector<belvar::Read> reads;
    for (const AbmColumn& c : t.columns) {
        reads.push_back({kAliasSql, {QVariant(config.table), QVariant(c.name)}});
        reads.push_back({kTypeSql, {QVariant(LoginInfo.DbUserName), QVariant(config.table), QVariant(c.name)}});
        if (c.lookup >= 0) {
            const AbmLookup& l = config.lookups[c.lookup];
            reads.push_back({QStringLiteral("Select distinct ") + ident(l.shown) + QStringLiteral(", ") + ident(l.key)
                                 + QStringLiteral(" from ") + ident(l.table) + QStringLiteral(" order by 1"),
                             {}});
        }
    }
    std::vector<QSqlQuery> answers;
    try {
        answers = belvar::readTogether(SharedConnection().session(), reads, QSql::HighPrecision);
    } catch (const belvar::DbError& e) {
        return Result<AbmTable>(belvar::errorOf(e));
    }
    size_t next = 0;
    const auto failed = [](const QSqlQuery& q) { return Result<AbmTable>(belvar::errorOf(lastError(q))); };
    for (int f = 0; f < t.columns.size(); ++f) {
        AbmColumn& c = t.columns[f];
        QSqlQuery& alias = answers[next++];
        if (!alias.isActive())
            return failed(alias);
        c.alias = alias.next() ? alias.value(0).toString() : c.name;
        QSqlQuery& type = answers[next++];
        if (!type.isActive())
            return failed(type);
        if (!type.next())
            return Result<AbmTable>::failure(QStringLiteral("La columna ") + c.name
                                             + QStringLiteral(" no figura en la tabla ") + config.table);
        const QString dataType = type.value(0).toString();
        c.type = dataType == QLatin1String("VARCHAR2") ? AbmType::Text
                 : dataType == QLatin1String("DATE")   ? AbmType::Date
                                                       : AbmType::Number;
        if (c.type == AbmType::Date)
            for (QStringList& r : t.rows)
                r[f] = cellText(QDateTime::fromString(r[f], Qt::ISODate), c.type);
        if (c.lookup >= 0) {
            QSqlQuery& q = answers[next++];
            if (!q.isActive())
                return failed(q);
            while (q.next())
                c.lookupRows << QStringList{q.value(0).toString(), q.value(1).toString()};
        }
    }
    return t;
}

QString CortarCuerpoAuditoria(const QString& body)
{
    constexpr int kMax = 4000;
    if (body.size() <= kMax)
        return body;
    return body.left(kMax - 1) + QString::fromUtf8("…");
}

Result<AbmSaveResult> GrabarABM(const AbmConfig& config, const AbmTable& loaded, const QList<QStringList>& edited)
{
    AbmSaveResult out;
    if (loaded.keyColumn < 0 || config.key.isEmpty())
        return Result<AbmSaveResult>::failure(QStringLiteral("La tabla ") + config.table
                                              + QStringLiteral(" no puede modificarse."));
    const int k = loaded.keyColumn;
    const QString keyName = loaded.columns[k].name;
    const QString table = ident(config.table);

    QHash<QString, int> loadedByKey;
    for (int r = 0; r < loaded.rows.size(); ++r)
        loadedByKey.insert(loaded.rows[r].value(k).trimmed(), r);

    // What the save will do, decided before anything runs; the rights hold here too.
    struct Update {
        int edited, loaded;
    };
    QList<Update> updates;
    QList<int> inserts;
    QSet<QString> editedKeys;
    for (int r = 0; r < edited.size(); ++r) {
        const QStringList& row = edited[r];
        const QString key = row.value(k).trimmed();
        const auto found = key.isEmpty() ? loadedByKey.cend() : loadedByKey.constFind(key);
        if (found != loadedByKey.cend() && !editedKeys.contains(key)) {
            editedKeys.insert(key);
            if (row != loaded.rows[*found])
                updates << Update{r, *found};
            continue;
        }
        // A new row left blank was never filled: nothing to add.
        bool blank = true;
        for (int c = 0; c < row.size(); ++c)
            blank = blank && (c == k || row[c].trimmed().isEmpty());
        if (!blank)
            inserts << r;
    }
    QList<int> deletes;
    for (int r = 0; r < loaded.rows.size(); ++r)
        if (!editedKeys.contains(loaded.rows[r].value(k).trimmed()))
            deletes << r;
    if (!updates.isEmpty() && !config.canEdit())
        return Result<AbmSaveResult>::failure(QStringLiteral("No tiene permiso para modificar registros"));
    if (!inserts.isEmpty() && !config.canAdd())
        return Result<AbmSaveResult>::failure(QStringLiteral("No tiene permiso para agregar registros"));
    if (!deletes.isEmpty() && !config.canRemove())
        return Result<AbmSaveResult>::failure(QStringLiteral("No tiene permiso para borrar registros"));

    const QString nl = QStringLiteral("\n");
    QString audit;
    // The statement that failed is freed after the rollback: inside the aborted transaction it
    // could not be, and would stay prepared on the server.
    std::optional<QSqlQuery> open;
    belvar::TransactionGuard tx(SharedConnection());
    if (!tx.active())
        return Result<AbmSaveResult>(tx.began());
    int current = -1;
    try {
        for (const Update& u : updates) {
            current = u.edited;
            const QStringList& row = edited[u.edited];
            const QStringList& old = loaded.rows[u.loaded];
            QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
            QVariantList values;
            audit += nl;
            for (int c = 0; c < loaded.columns.size(); ++c) {
                const AbmColumn& col = loaded.columns[c];
                if (c != k) {
                    if (!values.isEmpty())
                        sql += QStringLiteral(", ");
                    sql += ident(col.name) + QStringLiteral(" = ?");
                    values << bindValue(row.value(c), col, rowLabel(u.edited));
                }
                audit += QString::fromUtf8("Modificación: ") + col.name + QLatin1Char('=') + row.value(c);
                if (row.value(c) != old.value(c))
                    audit += QString::fromUtf8("          * Antes valía = ") + old.value(c) + QStringLiteral(" * ");
                audit += QLatin1Char(' ') + nl;
            }
            sql += QStringLiteral(" WHERE ") + ident(keyName) + QStringLiteral(" = ?");
            values << QVariant(old.value(k).trimmed().toLongLong());
            open.emplace(query());
            belvar::runBound(*open, sql, values);
            ++out.statements;
        }
        if (!inserts.isEmpty())
            lockNumbering(config.table);
        for (int r : inserts) {
            current = r;
            const QStringList& row = edited[r];
            open.emplace(query());
            belvar::runBound(*open, QStringLiteral("select coalesce(max(") + ident(keyName)
                                        + QStringLiteral("), 0) + 1 from ") + table);
            open->next();
            const qint64 key = open->value(0).toLongLong();
            QStringList names, marks;
            QVariantList values;
            audit += nl + QStringLiteral("Alta  de ") + keyName + QLatin1Char('=') + QString::number(key) + nl;
            for (int c = 0; c < loaded.columns.size(); ++c) {
                const AbmColumn& col = loaded.columns[c];
                names << ident(col.name);
                marks << QStringLiteral("?");
                if (c == k) {
                    values << QVariant(key);
                    continue;
                }
                values << bindValue(row.value(c), col, rowLabel(r));
                audit += col.name + QLatin1Char('=') + row.value(c) + QLatin1Char(' ') + nl;
            }
            open.emplace(query());
            belvar::runBound(*open,
                             QStringLiteral("INSERT into ") + table + QLatin1Char('(') + names.join(QLatin1Char(','))
                                 + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                             values);
            ++out.statements;
        }
        audit += nl;
        current = -1;
        for (int r : deletes) {
            // Each removal under its own savepoint: a refused one is undone alone and the rest
            // of the save stands.
            unprepared(QStringLiteral("SAVEPOINT abm_borrado"));
            // Outlives the rollback below: a statement cannot be freed inside an aborted
            // transaction, and would stay prepared on the server.
            std::optional<QSqlQuery> q;
            try {
                q.emplace(query());
                belvar::runBound(*q,
                                 QStringLiteral("Delete from ") + table + QStringLiteral(" where ") + ident(keyName)
                                     + QStringLiteral(" = ?"),
                                 {QVariant(loaded.rows[r].value(k).trimmed().toLongLong())});
                q.reset();
                unprepared(QStringLiteral("RELEASE SAVEPOINT abm_borrado"));
                ++out.statements;
                audit += QStringLiteral("Borrado: ") + keyName + QStringLiteral(" = ") + loaded.rows[r].value(k) + nl;
            } catch (const belvar::DbError& e) {
                if (!isForeignKeyRefusal(e)) {
                    current = -2 - r;
                    throw;
                }
                unprepared(QStringLiteral("ROLLBACK TO SAVEPOINT abm_borrado"));
                q.reset();
                unprepared(QStringLiteral("RELEASE SAVEPOINT abm_borrado"));
                out.refused << r;
            }
        }
    } catch (const belvar::DbError& e) {
        QString where;
        if (current >= 0)
            where = rowLabel(current);
        else if (current <= -2)
            where = QStringLiteral("Registro ") + QString::number(-2 - current + 1) + QStringLiteral(": ");
        const QString text =
            e.description().startsWith(QLatin1String("Fila ")) ? e.description() : where + e.description();
        return Result<AbmSaveResult>::failure(text, e.number());
    }
    const Status committed = tx.commit();
    if (!committed)
        return Result<AbmSaveResult>(committed);
    out.audit = audit;
    return out;
}

// ---- places editor

namespace {

Result<QList<Lugar>> lugares(const QString& sql, const QVariantList& values)
{
    try {
        QSqlQuery q = query();
        belvar::runBound(q, sql, values);
        QList<Lugar> out;
        while (q.next())
            out << Lugar{q.value(0).toInt(), q.value(1).toString()};
        return out;
    } catch (const belvar::DbError& e) {
        return Result<QList<Lugar>>(belvar::errorOf(e));
    }
}

// The duplicate check and the insert of one level, under the level's numbering lock so that
// two workstations cannot both add the same name or draw the same id.
Result<qint32> alta(const char* table, const char* idColumn, const QString& nombre, const QString& duplicate,
                    const QVariantList& scope, const QString& insert, const QVariantList& insertValues)
{
    const QString name = nombre.trimmed();
    if (name.size() > 40)
        return Result<qint32>::failure(QString::fromUtf8("el nombre tiene más de 40 caracteres"));
    belvar::TransactionGuard tx(SharedConnection());
    if (!tx.active())
        return Result<qint32>(tx.began());
    try {
        lockNumbering(QLatin1String(table));
        QSqlQuery dup = query();
        belvar::runBound(dup, duplicate, QVariantList{QVariant(name)} + scope);
        if (dup.next())
            return Result<qint32>::failure(name, kLugarDuplicado);
        QSqlQuery q = query();
        belvar::runBound(q, insert + QStringLiteral(" RETURNING ") + QLatin1String(idColumn),
                         insertValues + QVariantList{QVariant(name)});
        const qint32 newId = q.next() ? q.value(0).toInt() : 0;
        const Status committed = tx.commit();
        if (!committed)
            return Result<qint32>(committed);
        return newId;
    } catch (const belvar::DbError& e) {
        return Result<qint32>(belvar::errorOf(e));
    }
}

Status borrar(const QString& sql, qint32 id)
{
    try {
        QSqlQuery q = query();
        belvar::runBound(q, sql, {QVariant(id)});
        return Status::success();
    } catch (const belvar::DbError& e) {
        return Status::failure(
            belvar::Error{isForeignKeyRefusal(e) ? kLugarConDatos : e.number(), e.description(), e.statement()});
    }
}

} // namespace

Result<QList<Lugar>> CargarPaises()
{
    return lugares(QStringLiteral(" SELECT   id_pais, nombre     FROM paises ORDER BY UPPER (nombre)"), {});
}

Result<QList<Lugar>> CargarProvincias(qint32 idPais)
{
    return lugares(
        QStringLiteral(
            "  SELECT p.id_provincia,          p.NOMBRE     FROM provincias p   WHERE         p.id_pais = ?    "
            "order by upper(p.nombre)"),
        {QVariant(idPais)});
}

Result<QList<Lugar>> PoblarLocalidadDeProvincia(qint32 idPais, qint32 idProvincia)
{
    return lugares(
        QStringLiteral(
            "  SELECT l.id_localidad,          l.NOMBRE     FROM localidades l   WHERE         l.id_pais = ? and "
            "        l.id_provincia = ?    order by upper(l.nombre)"),
        {QVariant(idPais), QVariant(idProvincia)});
}

Result<qint32> AltaPais(const QString& nombre)
{
    return alta(
        "paises", "id_pais", nombre,
        QStringLiteral(" Select upper(nombre)    from paises   where upper(trim(nombre)) = upper(trim(?)) "), {},
        QStringLiteral(
            "        insert into paises             (id_pais,             nombre)     select coalesce(max(id_pais), "
            "0) + 1,             ?        from paises"),
        {});
}

Result<qint32> AltaProvincia(qint32 idPais, const QString& nombre)
{
    return alta(
        "provincias", "id_provincia", nombre,
        QStringLiteral(
            " Select upper(nombre)    from provincias   where upper(trim(nombre)) = upper(trim(?))   and id_pais = ? "),
        {QVariant(idPais)},
        QStringLiteral(
            "        insert into provincias             (id_Provincia,             id_Pais,             nombre)     "
            "select coalesce(max(id_Provincia), 0) + 1,             ?,             ?        from provincias"),
        {QVariant(idPais)});
}

Result<qint32> AltaLocalidad(qint32 idPais, qint32 idProvincia, const QString& nombre)
{
    return alta(
        "localidades", "id_localidad", nombre,
        QStringLiteral(
            " Select upper(nombre)    from localidades   where upper(trim(nombre)) = upper(trim(?))   and id_pais = ? "
            "  and id_provincia = ? "),
        {QVariant(idPais), QVariant(idProvincia)},
        QStringLiteral("        insert into localidades             (id_Provincia,             id_Pais,             "
                       "id_Localidad,             nombre)     select             ?,             ?,             "
                       "coalesce(max(id_localidad), 0) + 1,            ?        from localidades"),
        {QVariant(idProvincia), QVariant(idPais)});
}

Status BorrarPais(qint32 idPais)
{
    return borrar(QStringLiteral(" delete from paises where id_pais=?"), idPais);
}
Status BorrarProvincia(qint32 idProvincia)
{
    return borrar(QStringLiteral(" delete from provincias where id_Provincia=?"), idProvincia);
}
Status BorrarLocalidad(qint32 idLocalidad)
{
    return borrar(QStringLiteral(" delete from localidades where id_localidad=?"), idLocalidad);
}

} // namespace zat::admin
