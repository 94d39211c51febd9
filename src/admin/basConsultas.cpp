#include "admin/basConsultas.h"

#include "core/Globals.h"
#include "dataaccess/BoundStatement.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ParameterValues.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/TransactionGuard.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace zat::admin {
namespace {

// A word of the statement outside literals, quoted names and comments.
struct Word {
    qsizetype pos = 0;
    qsizetype len = 0;
    int depth = 0; // parentheses around it
    QString upper;
};

struct Scan {
    QList<Word> words;
    qsizetype semicolon = -1;    // a top-level ";" that ends the statement
    bool moreStatements = false; // something other than blanks and comments follows it
    bool endsInLineComment = false;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Walks the SQL text as the server reads it: '...' (and E'...' with backslash escapes),
// "...", $tag$...$tag$, -- and /* */ comments, parentheses.
Scan scan(const QString& s)
{
    Scan out;
    const qsizetype n = s.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'')) {
            const bool escapes = i > 0 && (s.at(i - 1) == QLatin1Char('e') || s.at(i - 1) == QLatin1Char('E'))
                                 && (i < 2 || !isWordChar(s.at(i - 2)));
            ++i;
            while (i < n) {
                if (escapes && s.at(i) == QLatin1Char('\\')) {
                    i += 2;
                    continue;
                }
                if (s.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('"')) {
            ++i;
            while (i < n && !(s.at(i) == QLatin1Char('"') && !(i + 1 < n && s.at(i + 1) == QLatin1Char('"'))))
                i += s.at(i) == QLatin1Char('"') ? 2 : 1;
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
            if (i >= n)
                out.endsInLineComment = true;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            int nest = 0;
            while (i < n) {
                if (s.at(i) == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
                    ++nest;
                    i += 2;
                } else if (s.at(i) == QLatin1Char('*') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
                    i += 2;
                    if (--nest == 0)
                        break;
                } else {
                    ++i;
                }
            }
        } else if (c == QLatin1Char('$') && (i == 0 || !isWordChar(s.at(i - 1)))) {
            // $$ or $tag$ opens a dollar-quoted literal; $1 is a parameter.
            qsizetype j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_')))
                ++j;
            const bool tag = j < n && s.at(j) == QLatin1Char('$') && !(j > i + 1 && s.at(i + 1).isDigit());
            if (!tag) {
                i = j;
                continue;
            }
            const QString delim = s.mid(i, j - i + 1);
            const qsizetype end = s.indexOf(delim, j + 1);
            i = end < 0 ? n : end + delim.size();
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            depth = std::max(0, depth - 1);
            ++i;
        } else if (c == QLatin1Char(';') && depth == 0) {
            if (out.semicolon < 0)
                out.semicolon = i;
            else
                out.moreStatements = true;
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(s.at(i)))
                ++i;
            if (out.semicolon >= 0)
                out.moreStatements = true;
            out.words.append(Word{start, i - start, depth, s.mid(start, i - start).toUpper()});
        } else {
            if (out.semicolon >= 0 && !c.isSpace())
                out.moreStatements = true;
            ++i;
        }
    }
    return out;
}

// The clauses that follow WHERE in a SELECT: the conditions go before the first of them.
bool startsTail(const QList<Word>& words, int k)
{
    const QString& w = words[k].upper;
    const bool by = k + 1 < words.size() && words[k + 1].upper == QLatin1String("BY");
    if ((w == QLatin1String("GROUP") || w == QLatin1String("ORDER")) && by)
        return true;
    return w == QLatin1String("HAVING") || w == QLatin1String("WINDOW") || w == QLatin1String("LIMIT")
           || w == QLatin1String("OFFSET") || w == QLatin1String("FETCH") || w == QLatin1String("FOR");
}

QString failureText(const belvar::DbError& e)
{
    return e.description();
}

belvar::DbError lastError(const QSqlQuery& q)
{
    return belvar::DbError::from(q.lastError(), belvar::sqlStateOf(q));
}

void run(QSqlQuery& q, const QString& sql, const QVariantList& values = {})
{
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    belvar::runBound(q, sql, values);
}

QString dateText(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QDateTime d = v.toDateTime();
    if (!d.isValid())
        return v.toString();
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                   : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// A value as its column shows it; nulls as each type's blank.
QString cellText(const QVariant& v, TipoColumna tipo)
{
    switch (tipo) {
    case TipoColumna::Entero:
    case TipoColumna::Doble: return v.isNull() ? QStringLiteral("0") : v.toString();
    case TipoColumna::Fecha: return v.isNull() ? QStringLiteral("01/01/1900") : dateText(v);
    case TipoColumna::Booleano: return !v.isNull() && v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TipoColumna::Texto: break;
    }
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    return v.toString();
}

// Rows shown while the rest of a result is read.
constexpr qsizetype kPrimerasFilas = 200;

} // namespace

const QList<Comparador>& comparadores()
{
    static const QList<Comparador> list{
        {QStringLiteral("="), QStringLiteral("igual")},
        {QStringLiteral("<>"), QStringLiteral("distinto")},
        {QStringLiteral(">="), QStringLiteral("mayor o igual")},
        {QStringLiteral("<="), QStringLiteral("Menor o igual ")},
        {QStringLiteral("like"), QStringLiteral("que incluya")},
        {QStringLiteral("not like"), QStringLiteral("que NO incluya")},
    };
    return list;
}

QList<Comparador> comparadoresPara(int dataType)
{
    QList<Comparador> out;
    for (const Comparador& c : comparadores())
        if (dataType == tdTexto || !c.op.contains(QLatin1String("like")))
            out << c;
    return out;
}

belvar::Result<ConsultaArmada> ArmarConsulta(const QString& query, const QList<FiltroConsulta>& filtros)
{
    // The old spelling "GROP" stands for GROUP, as a word of its own outside literals.
    QString text = query;
    {
        const Scan first = scan(text);
        for (qsizetype k = first.words.size() - 1; k >= 0; --k)
            if (first.words[k].upper == QLatin1String("GROP"))
                text.replace(first.words[k].pos, first.words[k].len, QStringLiteral("GROUP"));
    }
    const Scan sc = scan(text);
    if (sc.moreStatements)
        return belvar::Result<ConsultaArmada>::failure(
            QStringLiteral("la consulta guardada tiene más de una sentencia; se ejecuta una sola"));
    if (sc.semicolon >= 0)
        text.truncate(sc.semicolon);

    qsizetype split = text.size();
    bool hasWhere = false;
    for (int k = 0; k < sc.words.size(); ++k) {
        const Word& w = sc.words[k];
        if (w.depth != 0 || w.pos >= split)
            continue;
        if (startsTail(sc.words, k)) {
            split = w.pos;
            break;
        }
        if (w.upper == QLatin1String("WHERE"))
            hasWhere = true;
    }
    QString head = text.left(split);
    const QString tail = text.mid(split);
    if (scan(head).endsInLineComment)
        head += QLatin1Char('\n');

    ConsultaArmada out;
    for (const FiltroConsulta& f : filtros) {
        const QString value = f.valor.trimmed();
        if (value.isEmpty())
            continue;
        const QString op = f.comparador.trimmed().toLower();
        bool known = op.isEmpty();
        for (const Comparador& c : comparadores())
            known = known || c.op == op;
        if (!known)
            return belvar::Result<ConsultaArmada>::failure(QStringLiteral("comparador no válido: ") + f.comparador);
        if (value.contains(QChar(0)))
            return belvar::Result<ConsultaArmada>::failure(belvar::nulCharacterText());
        const QString conn = hasWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
        const QString opText = op.toUpper();
        switch (f.dataType) {
        case tdNumero:
            head += conn + f.campoTabla + QLatin1Char(' ') + opText + QStringLiteral(" CAST(? AS NUMERIC)");
            break;
        case tdTexto:
            // LIKE without an escape character, as the stored queries were written for.
            head += conn + f.campoTabla + QLatin1Char(' ') + opText + QStringLiteral(" TRIM(UPPER(?)) ")
                    + (op.contains(QLatin1String("like")) ? QStringLiteral("ESCAPE '' ") : QString());
            break;
        case tdFecha:
            head += conn + QStringLiteral("TRUNC(") + f.campoTabla + QStringLiteral(") ") + opText
                    + QStringLiteral(" TO_DATE(?,'dd/mm/yyyy')");
            break;
        default: continue;
        }
        out.valores << QVariant(value);
        hasWhere = true;
    }
    out.sql = head + QLatin1Char(' ') + tail;
    return out;
}

belvar::Result<QList<Consulta>> CargarConsultas(qint32 idTipoConsulta)
{
    try {
        QSqlQuery q(SharedConnection().session());
        run(q,
            QStringLiteral("Select nombre, query, MERGED_COLUMNS,id_consulta from consultas  where id_tipo_consulta= ? "
                           "order by upper(nombre) "),
            {QVariant(idTipoConsulta)});
        QList<Consulta> list;
        while (q.next())
            list.append(
                Consulta{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
        return list;
    } catch (const belvar::DbError& e) {
        return belvar::Result<QList<Consulta>>::failure(failureText(e), e.number());
    }
}

belvar::Result<QList<FiltroConsulta>> CargarFiltros(qint32 idConsulta)
{
    try {
        QSqlQuery q(SharedConnection().session());
        run(q,
            QStringLiteral(
                "Select CAMPO, CAMPO_TABLA,data_type from consultas_filtros where id_consulta = ? order by orden"),
            {QVariant(idConsulta)});
        QList<FiltroConsulta> list;
        while (q.next()) {
            FiltroConsulta f;
            f.campo = q.value(0).toString();
            f.campoTabla = q.value(1).toString();
            f.dataType = q.value(2).toInt();
            list.append(f);
        }
        return list;
    } catch (const belvar::DbError& e) {
        return belvar::Result<QList<FiltroConsulta>>::failure(failureText(e), e.number());
    }
}

TipoColumna tipoColumna(int fieldType)
{
    switch (fieldType) {
    case belvar::rtInteger:
    case belvar::rtBigInt: return TipoColumna::Entero;
    case belvar::rtDouble:
    case belvar::rtCurrency:
    case belvar::rtDecimal:
    case belvar::rtNumeric:
    case belvar::rtVarNumeric: return TipoColumna::Doble;
    case belvar::rtDate:
    case belvar::rtDBDate:
    // This server's date columns carry their time of day: they come as time stamps.
    case belvar::rtDBTimeStamp: return TipoColumna::Fecha;
    case belvar::rtBoolean: return TipoColumna::Booleano;
    default: return TipoColumna::Texto;
    }
}

belvar::Result<ResultadoConsulta> EjecutarConsultaArmada(const ConsultaArmada& consulta, int maxFilas,
                                                         int timeoutSeconds,
                                                         const std::function<void(const ResultadoConsulta&)>& primeras)
{
    // The statement outlives the transaction: it is freed once the transaction is over, also
    // after a failure.
    belvar::Recordset rs;
    auto q = std::make_unique<QSqlQuery>();
    try {
        // Read-only: whatever the stored text says, a saved query never writes; so it may run
        // on a standby.
        belvar::ClsConnection& connection = ReadConnection();
        belvar::TransactionGuard transaction(connection);
        if (!transaction.active())
            return belvar::Result<ResultadoConsulta>(transaction.began());
        QSqlDatabase db = connection.session();
        {
            QSqlQuery set(db);
            if (!set.exec(QStringLiteral("SET TRANSACTION READ ONLY")))
                throw lastError(set);
            if (timeoutSeconds > 0
                && !set.exec(QStringLiteral("SET LOCAL statement_timeout = %1").arg(timeoutSeconds * 1000)))
                throw lastError(set);
        }
        // One more row than the limit tells that there were more.
        const QString sql = QStringLiteral("SELECT * FROM (\n") + consulta.sql
                            + QStringLiteral("\n) zat_consulta LIMIT ")
                            + QString::number(qint64(std::max(0, maxFilas)) + 1);
        q = std::make_unique<QSqlQuery>(db);
        run(*q, sql, consulta.valores);
        rs.attach(std::move(q), true);
        ResultadoConsulta out;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const int type = rs.fieldType(i);
            out.columnas.append(ColumnaResultado{rs.fieldName(i), type, tipoColumna(type)});
        }
        while (!rs.eof()) {
            if (out.filas.size() >= maxFilas) {
                out.limitado = true;
                break;
            }
            QStringList row;
            row.reserve(out.columnas.size());
            for (int i = 0; i < out.columnas.size(); ++i)
                row << cellText(rs.value(i), out.columnas[i].tipo);
            out.filas.append(row);
            if (primeras && out.filas.size() == kPrimerasFilas)
                primeras(out);
            rs.moveNext();
        }
        return out;
    } catch (const belvar::DbError& e) {
        return belvar::Result<ResultadoConsulta>::failure(failureText(e), e.number());
    }
}

int columnasCombinadas(const QString& merged, int columnCount)
{
    const int n = int(merged.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    return std::clamp(n, 0, std::max(0, columnCount));
}

QList<int> reordenarColumnas(const QList<int>& presentOrder, const QList<int>& fieldList)
{
    QList<int> out;
    for (int i = 0; i < std::min<qsizetype>(2, fieldList.size()); ++i)
        out << fieldList[i];
    for (int c : presentOrder)
        if (!out.contains(c))
            out << c;
    return out;
}

int numeroInicial(const QString& text)
{
    const auto m = QRegularExpression(QStringLiteral("^\\s*(\\d{1,9})")).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool ContadorMinutos::tick(const QString& minutos)
{
    ++m_counter;
    // At or past the number: a box emptied or lowered meanwhile still runs.
    if (m_counter < numeroInicial(minutos))
        return false;
    m_counter = 0;
    return true;
}

QString nombreHoja(const QString& nombre)
{
    QString s = nombre;
    s.replace(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\\\x00-\\x1f]")), QStringLiteral("_"));
    while (s.startsWith(QLatin1Char('\'')))
        s.remove(0, 1);
    s = s.left(31);
    while (s.endsWith(QLatin1Char('\'')))
        s.chop(1);
    return s.trimmed();
}

} // namespace zat::admin
