#include "reportengine/Report.h"

#include "dataaccess/ConnectionString.h"

#include "reportengine/DataRun.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

// GCC 12 warns falsely about the QString inside Value when a converted value is pushed.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace zat::report {

namespace {

QString normal(const QString& name)
{
    return name.trimmed().toUpper();
}

// "{?name}" or "{@name}" as hosts may pass them, or the bare name.
QString bareName(const QString& name, QChar sigil)
{
    QString n = name.trimmed();
    if (n.startsWith('{') && n.endsWith('}')) {
        n = n.mid(1, n.size() - 2).trimmed();
        if (n.startsWith(sigil))
            n = n.mid(1);
    }
    return n;
}

std::optional<QDate> parseDate(const QString& t)
{
    for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t.trimmed(), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<QDateTime> parseDateTime(const QString& t)
{
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "dd/MM/yyyy HH:mm"}) {
        const QDateTime d = QDateTime::fromString(t.trimmed(), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    if (auto d = parseDate(t))
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

} // namespace

Parameter::Parameter(ParameterDef def) : m_def(std::move(def)) { }

bool Parameter::addCurrentValue(const Value& v, QString* error)
{
    auto bad = [&](const QString& what) {
        if (error)
            *error =
                QStringLiteral("The value \"%1\" is not a %2 for the parameter %3").arg(toText(v), what, fieldName());
        return false;
    };
    if (isNull(v)) {
        m_values.push_back(v);
        return true;
    }
    const QString text = std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
    switch (m_def.type) {
    case ParameterType::Number:
    case ParameterType::Currency: {
        if (std::holds_alternative<Decimal>(v)) {
            m_values.push_back(v);
            return true;
        }
        const auto d = Decimal::parse(text);
        if (!d)
            return bad(QStringLiteral("number"));
        m_values.push_back(*d);
        return true;
    }
    case ParameterType::String: m_values.push_back(toText(v)); return true;
    case ParameterType::Date: {
        if (const auto* d = std::get_if<QDate>(&v)) {
            m_values.push_back(*d);
            return true;
        }
        if (const auto* dt = std::get_if<QDateTime>(&v)) {
            m_values.push_back(dt->date());
            return true;
        }
        const auto d = parseDate(text);
        if (!d)
            return bad(QStringLiteral("date"));
        m_values.push_back(*d);
        return true;
    }
    case ParameterType::DateTime: {
        if (std::holds_alternative<QDateTime>(v)) {
            m_values.push_back(v);
            return true;
        }
        if (const auto* d = std::get_if<QDate>(&v)) {
            m_values.push_back(QDateTime(*d, QTime(0, 0)));
            return true;
        }
        const auto d = parseDateTime(text);
        if (!d)
            return bad(QStringLiteral("date and time"));
        m_values.push_back(*d);
        return true;
    }
    case ParameterType::Boolean: {
        if (std::holds_alternative<bool>(v)) {
            m_values.push_back(v);
            return true;
        }
        const QString t = toText(v).trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1")) {
            m_values.push_back(true);
            return true;
        }
        if (t == QLatin1String("false") || t == QLatin1String("0")) {
            m_values.push_back(false);
            return true;
        }
        return bad(QStringLiteral("boolean"));
    }
    case ParameterType::Time: {
        const QTime t = QTime::fromString(toText(v).trimmed(), QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            return bad(QStringLiteral("time"));
        m_values.push_back(t.toString(QStringLiteral("HH:mm:ss")));
        return true;
    }
    }
    return false;
}

bool Parameter::setHostValue(const QString& text, QString* error)
{
    clearCurrentValueAndRange();
    switch (m_def.type) {
    case ParameterType::Number: {
        const auto d = Decimal::parse(text);
        if (!d) {
            if (error)
                *error = QStringLiteral("Type mismatch: \"%1\" is not a number").arg(text);
            return false;
        }
        m_values.push_back(*d);
        return true;
    }
    case ParameterType::String: m_values.push_back(text); return true;
    default: return true;
    }
}

std::unique_ptr<Report> Report::open(const QString& path, QString* error)
{
    auto def = loadReport(path, error);
    if (!def)
        return nullptr;
    return std::make_unique<Report>(def);
}

Report::Report(std::shared_ptr<const ReportDefinition> def) : m_def(std::move(def))
{
    for (const ParameterDef& p : m_def->parameters) {
        Parameter param(p);
        if (p.value)
            param.addCurrentValue(*p.value);
        m_parameters.push_back(std::move(param));
    }
    for (const FormulaDef& f : m_def->formulas)
        m_formulas.emplace_back(f);
    for (const TableDef& t : m_def->database.tables)
        m_tables.emplace_back(t);
    m_sql = m_def->database.query;
    m_printer = m_def->page.printer;
    for (const SectionDef& s : m_def->sections) {
        for (const ObjectDef& o : s.objects) {
            if (o.kind != ObjectKind::Subreport)
                continue;
            auto sub = std::make_unique<Report>(o.subreport);
            for (const SubreportLink& l : o.links)
                if (Parameter* p = sub->findParameter(l.parameter))
                    p->setLinked(true);
            m_subreports.emplace_back(&o, std::move(sub));
        }
    }
}

Report::~Report() = default;

Parameter* Report::findParameter(const QString& name)
{
    const QString n = normal(bareName(name, '?'));
    for (Parameter& p : m_parameters)
        if (normal(p.name()) == n)
            return &p;
    return nullptr;
}

Formula* Report::findFormula(const QString& name)
{
    const QString n = normal(bareName(name, '@'));
    for (Formula& f : m_formulas)
        if (normal(f.name()) == n)
            return &f;
    return nullptr;
}

std::vector<Report*> Report::subreports() const
{
    std::vector<Report*> out;
    for (const auto& [obj, rep] : m_subreports)
        out.push_back(rep.get());
    return out;
}

Report* Report::openSubreport(const QString& name) const
{
    for (const auto& [obj, rep] : m_subreports)
        if (sameName(obj->name, name))
            return rep.get();
    return nullptr;
}

ConnectInfo Report::effectiveConnectInfo(const Table& table) const
{
    ConnectInfo c = parseConnectText(table.connectText());
    const bool sameSource = c.dsn.isEmpty() || c.dsn.compare(m_logon.dsn, Qt::CaseInsensitive) == 0;
    if (c.dsn.isEmpty())
        c.dsn = m_logon.dsn;
    if (sameSource && c.user.isEmpty()) {
        c.user = m_logon.user;
        if (c.password.isEmpty())
            c.password = m_logon.password;
    }
    if (c.driver.isEmpty())
        c.driver = m_logon.driver;
    return c;
}

bool Report::testConnectivity(const Table& table, QString* error) const
{
    QSqlDatabase db = openConnection(effectiveConnectInfo(table), error);
    if (!db.isValid())
        return false;
    bool ok = false;
    {
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("SELECT 1"));
        if (!ok && error)
            *error = belvar::queryErrorText(q);
    }
    closeConnection(db);
    return ok;
}

bool Application::logOnServer(const QString& driverName, const QString& serverName, const QString& databaseName,
                              const QString& user, const QString& password, QString* error)
{
    if (driverName.trimmed().compare(odbcDriverName(), Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("Unknown database driver %1").arg(driverName);
        return false;
    }
    Q_UNUSED(databaseName)
    ConnectInfo info{serverName.trimmed(), user, password, {}};
    QSqlDatabase db = openConnection(info, error);
    if (!db.isValid())
        return false;
    closeConnection(db);
    m_logon = info;
    return true;
}

std::unique_ptr<Report> Application::openReport(const QString& path, QString* error) const
{
    auto r = Report::open(path, error);
    if (r)
        r->setLogOnInfo(m_logon);
    return r;
}

// ---------------------------------------------------------------------------------------------

DataRun::DataRun(Report& report, DataRun* outer) : m_report(report), m_outer(outer) { }

DataRun::~DataRun()
{
    m_cursor.reset();
    if (m_ownsDb)
        closeConnection(m_db);
}

bool DataRun::prepare(QString* error)
{
    for (Formula& f : m_report.formulas()) {
        Expression e;
        QString why;
        if (!Expression::compile(f.text(), &e, &why)) {
            *error = QStringLiteral("Formula %1: %2").arg(f.fieldName(), why);
            return false;
        }
        m_formulas.emplace_back(normal(f.name()), std::move(e));
    }
    if (m_report.m_dataSource) {
        m_cursor = m_report.m_dataSource;
        return true;
    }
    if (m_report.tables().empty() && m_report.sqlQuery().trimmed().isEmpty()) {
        m_virtualRow = true;
        return true;
    }
    QString sql = m_report.sqlQuery().trimmed();
    if (sql.isEmpty() && !m_report.tables().empty()
        && m_report.tables().front().location().endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        auto csv = std::make_shared<CsvCursor>(m_report.tables().front().location());
        if (!csv->open(error))
            return false;
        m_cursor = csv;
        return true;
    }
    if (sql.isEmpty()) {
        const QString location = m_report.tables().front().location().trimmed();
        static const QRegularExpression identifier(
            QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
        if (!identifier.match(location).hasMatch()) {
            *error = QStringLiteral("The table location \"%1\" is not a table name").arg(location);
            return false;
        }
        sql = QStringLiteral("SELECT * FROM ") + location;
    }
    ConnectInfo info =
        m_report.tables().empty() ? m_report.logOnInfo() : m_report.effectiveConnectInfo(m_report.tables().front());
    // A subreport without a data source of its own reads where its outer report reads. It
    // gets a connection of its own: a forward-only result holds the outer one busy.
    for (DataRun* o = m_outer; o && info.dsn.isEmpty(); o = o->m_outer)
        info = o->m_info;
    m_info = info;
    m_db = openConnection(info, error);
    if (!m_db.isValid())
        return false;
    m_ownsDb = true;
    m_cursor = std::make_shared<SqlCursor>(m_db, sql,
                                           [this](const QString& name, Value* out) { return parameter(name, out); });
    return true;
}

bool DataRun::start(QString* error)
{
    m_error.clear();
    m_hasCurrent = false;
    m_record = 0;
    m_columnCache.clear();
    m_current.clear();
    if (m_virtualRow) {
        m_virtualDone = false;
    } else if (!m_cursor->open(error)) {
        return false;
    }
    m_hasNext = readRow(&m_next);
    if (!m_error.isEmpty()) {
        *error = m_error;
        return false;
    }
    return true;
}

bool DataRun::readRow(std::vector<Value>* row)
{
    row->clear();
    if (m_virtualRow) {
        if (m_virtualDone)
            return false;
        m_virtualDone = true;
        return true;
    }
    if (!m_cursor->next()) {
        m_error = m_cursor->error();
        return false;
    }
    const int n = int(m_cursor->columns().size());
    row->reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        row->push_back(m_cursor->value(i));
    return true;
}

bool DataRun::advance()
{
    if (!m_hasNext)
        return false;
    std::swap(m_current, m_next);
    m_hasCurrent = true;
    ++m_record;
    m_hasNext = readRow(&m_next);
    return true;
}

int DataRun::column(const QString& name) const
{
    if (m_virtualRow || !m_cursor)
        return -1;
    const QString key = name.trimmed().toLower();
    auto it = m_columnCache.constFind(key);
    if (it != m_columnCache.constEnd())
        return *it;
    const int c = m_cursor->indexOf(name);
    const_cast<QHash<QString, int>&>(m_columnCache).insert(key, c);
    return c;
}

const Value& DataRun::current(int column) const
{
    static const Value none;
    return column >= 0 && size_t(column) < m_current.size() ? m_current[size_t(column)] : none;
}

const Value& DataRun::upcoming(int column) const
{
    static const Value none;
    return column >= 0 && size_t(column) < m_next.size() ? m_next[size_t(column)] : none;
}

bool DataRun::field(const QString& name, Value* out) const
{
    const int c = column(name);
    if (c < 0)
        return false;
    *out = current(c);
    return true;
}

bool DataRun::parameter(const QString& name, Value* out) const
{
    const QString n = normal(name);
    auto it = m_links.constFind(n);
    if (it != m_links.constEnd()) {
        *out = *it;
        return true;
    }
    if (Parameter* p = m_report.findParameter(name)) {
        *out = p->currentValue();
        return true;
    }
    return false;
}

bool DataRun::formula(const QString& name, Value* out) const
{
    const QString n = normal(name);
    for (const auto& [fname, expr] : m_formulas) {
        if (fname != n)
            continue;
        if (m_depth > 32) {
            m_formulaError = QStringLiteral("the formula {@%1} refers to itself").arg(name);
            return false;
        }
        ++m_depth;
        QString why;
        const bool ok = expr.evaluate(*this, out, &why);
        --m_depth;
        if (!ok) {
            if (m_formulaError.isEmpty())
                m_formulaError = QStringLiteral("Formula {@%1}: %2").arg(name, why);
            return false;
        }
        return true;
    }
    return false;
}

bool DataRun::evaluateFormula(const QString& name, Value* out, QString* error) const
{
    m_formulaError.clear();
    if (formula(name, out))
        return true;
    *error = m_formulaError.isEmpty() ? QStringLiteral("unknown formula {@%1}").arg(name) : m_formulaError;
    return false;
}

} // namespace zat::report
