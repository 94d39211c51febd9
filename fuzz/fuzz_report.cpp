// Report files: the definition reader, the formulas a file carries (compiled and evaluated)
// and a layout of the definition over a few rows.
#include "FuzzSupport.h"

#include "reportengine/DataCursor.h"
#include "reportengine/Expression.h"
#include "reportengine/Report.h"
#include "reportengine/ReportDefinition.h"

#include <QDateTime>

using namespace zat::report;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zat::fuzz::startQt(zat::fuzz::AppKind::Gui);
    return 0;
}

namespace {

// Every reference resolves, to a number, a text or a date in turn.
class AnyContext : public EvalContext {
public:
    bool field(const QString& name, Value* out) const override { return pick(name, out); }
    bool parameter(const QString& name, Value* out) const override { return pick(name, out); }
    bool formula(const QString& name, Value* out) const override { return pick(name, out); }

private:
    static bool pick(const QString& name, Value* out)
    {
        switch (name.size() % 4) {
        case 0: *out = Decimal::parse(QStringLiteral("12345678901234.5678")).value(); break;
        case 1: *out = name; break;
        case 2: *out = QDate(2024, 2, 29); break;
        default: *out = Value(); break;
        }
        return true;
    }
};

void collectFields(const ReportDefinition& def, QStringList& out, int depth)
{
    if (depth > 8)
        return;
    for (const GroupDef& g : def.groups)
        out << g.field;
    for (const SectionDef& s : def.sections)
        for (const ObjectDef& o : s.objects) {
            if (o.kind == ObjectKind::Field || o.kind == ObjectKind::Summary)
                out << o.text;
            if (!o.sourceField.isEmpty())
                out << o.sourceField;
            for (const SubreportLink& l : o.links)
                out << l.field;
            if (o.subreport)
                collectFields(*o.subreport, out, depth + 1);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml = zat::fuzz::bytesOf(data, size);
    const QString path = zat::fuzz::workFolder() + QStringLiteral("/input.rpt");
    QString error;
    const std::shared_ptr<ReportDefinition> def = parseReport(xml, path, &error);
    if (!def) {
        if (error.isEmpty())
            zat::fuzz::broken("a refused report without a reason");
        return 0;
    }

    AnyContext ctx;
    for (const FormulaDef& f : def->formulas) {
        Expression e;
        QString why;
        if (!Expression::compile(f.text, &e, &why))
            continue;
        Value v;
        (void)e.evaluate(ctx, &v, &why);
    }

    QStringList columns;
    collectFields(*def, columns, 0);
    columns.removeDuplicates();
    columns.removeAll(QString());
    if (columns.isEmpty())
        columns << QStringLiteral("id");
    std::vector<std::vector<Value>> rows;
    for (int r = 0; r < 3; ++r) {
        std::vector<Value> row;
        for (int c = 0; c < columns.size(); ++c) {
            switch ((r + c) % 3) {
            case 0: row.emplace_back(Decimal(r * 1000 + c)); break;
            case 1: row.emplace_back(QStringLiteral("texto %1").arg(r)); break;
            default: row.emplace_back(QDate(2024, 1, 1 + r)); break;
            }
        }
        rows.push_back(std::move(row));
    }
    Report report(def);
    report.setPrintDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    report.setDataSource(std::make_shared<RowsCursor>(columns, std::move(rows)));
    for (Parameter& p : report.parameters())
        (void)p.setHostValue(QStringLiteral("7"), &error);
    (void)report.render(&error);
    return 0;
}
