#include "reportengine/DataCursor.h"

#include "dataaccess/ConnectionString.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace zat::report {

int DataCursor::indexOf(const QString& name) const
{
    const QStringList cols = columns();
    const QString n = name.trimmed();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(n, Qt::CaseInsensitive) == 0)
            return i;
    const qsizetype dot = n.lastIndexOf('.');
    if (dot >= 0) {
        const QString bare = n.mid(dot + 1);
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].compare(bare, Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

Value RowsCursor::value(int column) const
{
    if (m_pos < 0 || m_pos >= qsizetype(m_rows.size()))
        return {};
    const auto& row = m_rows[size_t(m_pos)];
    return column >= 0 && size_t(column) < row.size() ? row[size_t(column)] : Value();
}

bool GeneratedCursor::next()
{
    m_row.clear();
    return m_gen(++m_pos, &m_row);
}

Value GeneratedCursor::value(int column) const
{
    return column >= 0 && size_t(column) < m_row.size() ? m_row[size_t(column)] : Value();
}

QStringList CsvCursor::splitLine(const QString& line, bool* complete)
{
    QStringList out;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += c;
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out << field;
            field.clear();
        } else {
            field += c;
        }
    }
    out << field;
    *complete = !quoted;
    return out;
}

bool CsvCursor::open(QString* error)
{
    m_pos = -1;
    if (!m_columns.isEmpty())
        return true;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("Cannot open the data file %1: %2").arg(m_path, f.errorString());
        return false;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    QString pending;
    bool header = true;
    int lineNo = 0;
    for (const QString& raw : lines) {
        ++lineNo;
        QString line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!pending.isEmpty())
            line = pending + QLatin1Char('\n') + line;
        bool complete = true;
        const QStringList fields = splitLine(line, &complete);
        if (!complete) {
            pending = line;
            continue;
        }
        pending.clear();
        if (line.isEmpty())
            continue;
        if (header) {
            for (const QString& c : fields)
                m_columns << c.trimmed();
            header = false;
        } else if (fields.size() != m_columns.size()) {
            if (error)
                *error = QStringLiteral("%1, line %2: %3 fields where the header names %4")
                             .arg(m_path)
                             .arg(lineNo)
                             .arg(fields.size())
                             .arg(m_columns.size());
            m_columns.clear();
            m_rows.clear();
            return false;
        } else {
            m_rows.push_back(fields);
        }
    }
    if (!pending.isEmpty() || header) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(m_path, header ? QStringLiteral("the file names no columns")
                                                                 : QStringLiteral("a quoted field is not closed"));
        m_columns.clear();
        m_rows.clear();
        return false;
    }
    return true;
}

bool CsvCursor::next()
{
    return ++m_pos < qsizetype(m_rows.size());
}

Value CsvCursor::value(int column) const
{
    if (m_pos < 0 || m_pos >= qsizetype(m_rows.size()) || column < 0 || column >= m_rows[size_t(m_pos)].size())
        return {};
    const QString& t = m_rows[size_t(m_pos)][column];
    if (t.isEmpty())
        return std::monostate{};
    if (auto d = Decimal::parse(t); d && !t.contains('e', Qt::CaseInsensitive))
        return *d;
    return t;
}

SqlCursor::SqlCursor(QSqlDatabase db, QString sql, Binder binder) : m_db(std::move(db)), m_binder(std::move(binder))
{
    m_sql = translate(sql, &m_parameters);
}

QString SqlCursor::translate(const QString& sql, QStringList* parameters)
{
    // References are replaced outside literals, quoted names and comments only.
    enum class In { Code, Literal, Name, LineComment, BlockComment };
    In in = In::Code;
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        switch (in) {
        case In::Code:
            if (c == '\'')
                in = In::Literal;
            else if (c == '"')
                in = In::Name;
            else if (c == '-' && next == '-')
                in = In::LineComment;
            else if (c == '/' && next == '*')
                in = In::BlockComment;
            else if (c == '{') {
                qsizetype q = i + 1;
                while (q < sql.size() && sql[q].isSpace())
                    ++q;
                const qsizetype end = q < sql.size() && sql[q] == '?' ? sql.indexOf('}', q) : -1;
                if (end > 0) {
                    parameters->append(sql.mid(q + 1, end - q - 1).trimmed());
                    out += '?';
                    i = end;
                    continue;
                }
            }
            break;
        case In::Literal:
            if (c == '\'')
                in = In::Code; // a doubled quote leaves and enters again
            break;
        case In::Name:
            if (c == '"')
                in = In::Code;
            break;
        case In::LineComment:
            if (c == '\n')
                in = In::Code;
            break;
        case In::BlockComment:
            if (c == '*' && next == '/') {
                out += c;
                out += next;
                ++i;
                in = In::Code;
                continue;
            }
            break;
        }
        out += c;
    }
    return out;
}

bool SqlCursor::open(QString* error)
{
    m_error.clear();
    if (!m_query) {
        m_query = std::make_unique<QSqlQuery>(m_db);
        m_query->setForwardOnly(true);
        m_query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    } else {
        m_query->finish();
    }
    bool ok = true;
    if (m_parameters.isEmpty()) {
        ok = m_query->exec(m_sql);
    } else {
        if (!m_prepared) {
            if (!m_query->prepare(m_sql)) {
                m_error = belvar::queryErrorText(*m_query);
                if (error)
                    *error = m_error;
                return false;
            }
            m_prepared = true;
        }
        for (int i = 0; i < m_parameters.size(); ++i) {
            Value v;
            if (!m_binder || !m_binder(m_parameters[i], &v)) {
                m_error = QStringLiteral("The query names the unknown parameter {?%1}").arg(m_parameters[i]);
                if (error)
                    *error = m_error;
                return false;
            }
            // A missing value goes as a typed NULL: the ODBC path cannot describe an untyped one.
            m_query->bindValue(i, isNull(v) ? QVariant(QMetaType::fromType<QString>()) : toVariant(v));
        }
        ok = m_query->exec();
    }
    if (!ok) {
        m_error = belvar::queryErrorText(*m_query);
        if (error)
            *error = m_error;
        return false;
    }
    const QSqlRecord rec = m_query->record();
    m_columns.clear();
    m_numeric.clear();
    for (int i = 0; i < rec.count(); ++i) {
        m_columns << rec.fieldName(i);
        const int t = rec.field(i).metaType().id();
        m_numeric.push_back(t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int
                            || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong
                            || t == QMetaType::Short);
    }
    return true;
}

bool SqlCursor::next()
{
    if (!m_query)
        return false;
    if (m_query->next())
        return true;
    if (m_query->lastError().isValid())
        m_error = belvar::queryErrorText(*m_query);
    return false;
}

Value SqlCursor::value(int column) const
{
    const QVariant v = m_query->value(column);
    if (column >= 0 && size_t(column) < m_numeric.size() && m_numeric[size_t(column)] && !v.isNull()
        && v.typeId() == QMetaType::QString) {
        if (auto d = Decimal::parse(v.toString()))
            return *d;
    }
    return fromVariant(v);
}

ConnectInfo parseConnectText(const QString& connect)
{
    ConnectInfo info;
    for (const QString& item : connect.split(';')) {
        const qsizetype eq = item.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = item.left(eq).trimmed().toUpper();
        const QString value = item.mid(eq + 1).trimmed();
        if (key == QLatin1String("DSN"))
            info.dsn = value;
        else if (key == QLatin1String("UID"))
            info.user = value;
        else if (key == QLatin1String("PWD"))
            info.password = value;
        else if (key == QLatin1String("DRIVER"))
            info.driver = value;
    }
    return info;
}

namespace {
QString& driverStorage()
{
    static QString d = qEnvironmentVariable("ZAT_REPORT_DRIVER", QStringLiteral("PostgreSQL"));
    return d;
}
} // namespace

void setDefaultDriver(const QString& driverName)
{
    driverStorage() = driverName;
}
QString defaultDriver()
{
    return driverStorage();
}

QString programConnectionString(const ConnectInfo& info)
{
    QString driver = info.driver.isEmpty() ? defaultDriver() : info.driver;
    if (!driver.startsWith('{'))
        driver = QLatin1Char('{') + driver + QLatin1Char('}');
    return QStringLiteral("UID=%1;PWD=%2;DRIVER=%3;SERVER=%4;").arg(info.user, info.password, driver, info.dsn);
}

QSqlDatabase openConnection(const ConnectInfo& info, QString* error)
{
    static QAtomicInt counter;
    if (info.dsn.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("No data source given");
        return {};
    }
    const QString name = QStringLiteral("zat_report_%1").arg(counter.fetchAndAddRelaxed(1));
    belvar::OpenError e;
    if (!belvar::openDatabase(name, programConnectionString(info), 15, &e)) {
        if (error)
            *error = QStringLiteral("Cannot log on to %1: %2").arg(info.dsn, e.description);
        return {};
    }
    return QSqlDatabase::database(name, false);
}

void closeConnection(QSqlDatabase& db)
{
    if (!db.isValid())
        return;
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

} // namespace zat::report
