#include "reportengine/ReportDefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>

namespace zat::report {

bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

const SectionDef* ReportDefinition::section(SectionKind kind, const QString& group) const
{
    for (const SectionDef& s : sections)
        if (s.kind == kind && (group.isEmpty() || sameName(s.group, group)))
            return &s;
    return nullptr;
}

namespace {

// Millimetres (points for font sizes).
constexpr double kMaxLength = 10000;

struct ParseError {
    QString text;
};

class Parser {
public:
    Parser(const QByteArray& xml, QString filePath) : m_xml(xml), m_path(std::move(filePath)) { }

    std::shared_ptr<ReportDefinition> run()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                if (m_xml.name() != QLatin1String("report"))
                    fail(QStringLiteral("the root element must be <report>, not <%1>").arg(m_xml.name()));
                auto def = readReport();
                while (!m_xml.atEnd()) {
                    m_xml.readNext();
                    if (m_xml.isStartElement())
                        fail(QStringLiteral("content after </report>"));
                }
                checkXml();
                return def;
            }
        }
        checkXml();
        fail(QStringLiteral("the file holds no <report> element"));
        return nullptr;
    }

private:
    [[noreturn]] void fail(const QString& what)
    {
        throw ParseError{QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(what)};
    }

    void checkXml()
    {
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

    void allow(std::initializer_list<const char*> names)
    {
        QSet<QString> ok;
        for (const char* n : names)
            ok.insert(QString::fromLatin1(n));
        for (const QXmlStreamAttribute& a : m_xml.attributes())
            if (!ok.contains(a.name().toString()))
                fail(QStringLiteral("<%1> has no attribute \"%2\"").arg(m_xml.name(), a.name()));
    }

    QString attr(const char* name, const QString& def = {})
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : def;
    }

    QString required(const char* name)
    {
        if (!m_xml.attributes().hasAttribute(QLatin1String(name)))
            fail(QStringLiteral("<%1> needs the attribute \"%2\"").arg(m_xml.name(), QLatin1String(name)));
        const QString v = attr(name).trimmed();
        if (v.isEmpty())
            fail(QStringLiteral("<%1>: \"%2\" is empty").arg(m_xml.name(), QLatin1String(name)));
        return v;
    }

    double number(const char* name, double def, bool allowNegative = false)
    {
        const QString v = attr(name);
        if (v.isNull())
            return def;
        bool ok = false;
        const double d = v.trimmed().toDouble(&ok);
        // The text reader takes "nan" and "inf" too; no length or size is one of them, nor
        // longer than ten metres (a layout would run into millions of pages).
        if (!ok || !std::isfinite(d) || std::abs(d) > kMaxLength || (!allowNegative && d < 0))
            fail(QStringLiteral("<%1>: \"%2\" is not a valid length or number: \"%3\"")
                     .arg(m_xml.name(), QLatin1String(name), v));
        return d;
    }

    bool flag(const char* name, bool def)
    {
        const QString v = attr(name).trimmed().toLower();
        if (v.isEmpty())
            return def;
        if (v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("0"))
            return false;
        fail(
            QStringLiteral("<%1>: \"%2\" must be true or false, not \"%3\"").arg(m_xml.name(), QLatin1String(name), v));
    }

    QColor color(const char* name, const QColor& def)
    {
        const QString v = attr(name).trimmed();
        if (v.isEmpty())
            return def;
        const QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(QStringLiteral("<%1>: \"%2\" is not a colour").arg(m_xml.name(), v));
        return c;
    }

    template <typename E>
    E choice(const char* name, std::initializer_list<std::pair<const char*, E>> options, E def, bool needed = false)
    {
        const QString v = attr(name).trimmed().toLower();
        if (v.isEmpty()) {
            if (needed)
                fail(QStringLiteral("<%1> needs the attribute \"%2\"").arg(m_xml.name(), QLatin1String(name)));
            return def;
        }
        QStringList known;
        for (const auto& [n, e] : options) {
            if (v == QLatin1String(n))
                return e;
            known << QString::fromLatin1(n);
        }
        fail(QStringLiteral("<%1>: \"%2\" is not one of %3").arg(m_xml.name(), v, known.join(QStringLiteral(", "))));
    }

    void unexpected() { fail(QStringLiteral("unexpected element <%1>").arg(m_xml.name())); }

    // Reads the text of a leaf element; child elements are an error.
    QString leafText()
    {
        const QString n = m_xml.name().toString();
        QString t;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isCharacters())
                t += m_xml.text();
            else if (m_xml.isStartElement())
                fail(QStringLiteral("<%1> holds text only, not <%2>").arg(n, m_xml.name()));
            else if (m_xml.isEndElement())
                return t;
        }
        checkXml();
        return t;
    }

    void noChildren() { leafText(); }

    std::shared_ptr<ReportDefinition> readReport()
    {
        allow({"version", "name", "title"});
        auto def = std::make_shared<ReportDefinition>();
        def->filePath = m_path;
        const QString version = attr("version");
        if (version.isEmpty())
            fail(QStringLiteral("<report> needs the attribute \"version\""));
        bool ok = false;
        def->version = version.toInt(&ok);
        if (!ok || def->version < 1)
            fail(QStringLiteral("invalid version \"%1\"").arg(version));
        if (def->version > kFormatVersion)
            fail(QStringLiteral("format version %1 is newer than this program reads (%2)")
                     .arg(def->version)
                     .arg(kFormatVersion));
        def->name = attr("name");
        def->title = attr("title");
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("page"))
                readPage(*def);
            else if (n == QLatin1String("parameters"))
                readParameters(*def);
            else if (n == QLatin1String("formulas"))
                readFormulas(*def);
            else if (n == QLatin1String("database"))
                readDatabase(*def);
            else if (n == QLatin1String("groups"))
                readGroups(*def);
            else if (n == QLatin1String("section"))
                def->sections.push_back(readSection(*def));
            else
                unexpected();
        }
        checkXml();
        for (const SectionDef& s : def->sections) {
            if (s.kind != SectionKind::GroupHeader && s.kind != SectionKind::GroupFooter)
                continue;
            const bool known = std::any_of(def->groups.begin(), def->groups.end(),
                                           [&](const GroupDef& g) { return sameName(g.name, s.group); });
            if (!known)
                throw ParseError{QStringLiteral("a group section names the unknown group \"%1\"").arg(s.group)};
        }
        return def;
    }

    void readPage(ReportDefinition& def)
    {
        allow({"size", "width", "height", "orientation", "margin-left", "margin-top", "margin-right", "margin-bottom",
               "printer"});
        QSizeF size = choice<QSizeF>("size",
                                     {{"a4", QSizeF(210, 297)},
                                      {"letter", QSizeF(215.9, 279.4)},
                                      {"legal", QSizeF(215.9, 355.6)},
                                      {"a5", QSizeF(148, 210)}},
                                     QSizeF(210, 297));
        size.setWidth(number("width", size.width()));
        size.setHeight(number("height", size.height()));
        if (choice<bool>("orientation", {{"portrait", false}, {"landscape", true}}, false))
            size.transpose();
        if (size.width() < 20 || size.height() < 20)
            fail(QStringLiteral("the page is smaller than 20 mm"));
        def.page.size = size;
        def.page.margins = QMarginsF(number("margin-left", 10), number("margin-top", 10), number("margin-right", 10),
                                     number("margin-bottom", 10));
        if (def.page.margins.left() + def.page.margins.right() >= size.width() - 5
            || def.page.margins.top() + def.page.margins.bottom() >= size.height() - 5)
            fail(QStringLiteral("the margins leave no room on the page"));
        def.page.printer = attr("printer");
        noChildren();
    }

    void readParameters(ReportDefinition& def)
    {
        allow({});
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("parameter"))
                unexpected();
            allow({"name", "type", "prompt", "value"});
            ParameterDef p;
            p.name = required("name");
            p.type = choice<ParameterType>("type",
                                           {{"number", ParameterType::Number},
                                            {"currency", ParameterType::Currency},
                                            {"boolean", ParameterType::Boolean},
                                            {"date", ParameterType::Date},
                                            {"time", ParameterType::Time},
                                            {"string", ParameterType::String},
                                            {"datetime", ParameterType::DateTime}},
                                           ParameterType::String, true);
            p.prompt = attr("prompt");
            if (m_xml.attributes().hasAttribute(QLatin1String("value")))
                p.value = attr("value");
            for (const ParameterDef& q : def.parameters)
                if (sameName(q.name, p.name))
                    fail(QStringLiteral("the parameter \"%1\" is declared twice").arg(p.name));
            def.parameters.push_back(p);
            noChildren();
        }
    }

    void readFormulas(ReportDefinition& def)
    {
        allow({});
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("formula"))
                unexpected();
            allow({"name"});
            FormulaDef f;
            f.name = required("name");
            for (const FormulaDef& q : def.formulas)
                if (sameName(q.name, f.name))
                    fail(QStringLiteral("the formula \"%1\" is declared twice").arg(f.name));
            f.text = leafText().trimmed();
            def.formulas.push_back(f);
        }
    }

    void readDatabase(ReportDefinition& def)
    {
        allow({});
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("table")) {
                allow({"name", "location", "connect"});
                TableDef t;
                t.name = required("name");
                t.location = attr("location", t.name);
                t.connect = attr("connect");
                def.database.tables.push_back(t);
                noChildren();
            } else if (m_xml.name() == QLatin1String("query")) {
                allow({});
                def.database.query = leafText().trimmed();
            } else {
                unexpected();
            }
        }
    }

    void readGroups(ReportDefinition& def)
    {
        allow({});
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("group"))
                unexpected();
            allow({"name", "field", "keep-together", "repeat-header", "new-page-before"});
            GroupDef g;
            g.name = required("name");
            g.field = required("field");
            g.keepTogether = flag("keep-together", true);
            g.repeatHeader = flag("repeat-header", false);
            g.newPageBefore = flag("new-page-before", false);
            def.groups.push_back(g);
            noChildren();
        }
    }

    SectionDef readSection(const ReportDefinition& def)
    {
        allow({"kind", "group", "height", "keep-together", "suppress", "new-page-before", "new-page-after",
               "background"});
        SectionDef s;
        s.kind = choice<SectionKind>("kind",
                                     {{"report-header", SectionKind::ReportHeader},
                                      {"page-header", SectionKind::PageHeader},
                                      {"group-header", SectionKind::GroupHeader},
                                      {"detail", SectionKind::Detail},
                                      {"group-footer", SectionKind::GroupFooter},
                                      {"page-footer", SectionKind::PageFooter},
                                      {"report-footer", SectionKind::ReportFooter}},
                                     SectionKind::Detail, true);
        s.group = attr("group").trimmed();
        const bool grouped = s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter;
        if (grouped && s.group.isEmpty())
            fail(QStringLiteral("a group section needs the attribute \"group\""));
        if (!grouped && !s.group.isEmpty())
            fail(QStringLiteral("only group sections name a group"));
        for (const SectionDef& o : def.sections)
            if (o.kind == s.kind && sameName(o.group, s.group))
                fail(QStringLiteral("the section is declared twice"));
        s.height = number("height", 0);
        s.keepTogether = flag("keep-together", true);
        s.suppress = flag("suppress", false);
        s.newPageBefore = flag("new-page-before", false);
        s.newPageAfter = flag("new-page-after", false);
        s.background = color("background", QColor());
        while (m_xml.readNextStartElement())
            s.objects.push_back(readObject());
        return s;
    }

    void readBox(ObjectDef& o, bool lengthsMayBeNegative = false)
    {
        o.name = attr("name");
        o.x = number("x", 0);
        o.y = number("y", 0);
        o.width = number("width", 0, lengthsMayBeNegative);
        o.height = number("height", 0, lengthsMayBeNegative);
    }

    void readFont(ObjectDef& o)
    {
        o.font.family = attr("font-family", o.font.family);
        o.font.size = number("font-size", o.font.size);
        if (o.font.size <= 0)
            fail(QStringLiteral("the font size must be above 0"));
        o.font.bold = flag("bold", false);
        o.font.italic = flag("italic", false);
        o.font.underline = flag("underline", false);
        o.color = color("color", Qt::black);
        o.align = choice<HAlign>("align",
                                 {{"left", HAlign::Left},
                                  {"center", HAlign::Center},
                                  {"right", HAlign::Right},
                                  {"justify", HAlign::Justify}},
                                 HAlign::Left);
        o.canGrow = flag("can-grow", false);
        o.wordWrap = flag("word-wrap", true);
        o.title = attr("title");
        const QString dec = attr("decimals");
        if (!dec.isEmpty()) {
            bool ok = false;
            o.format.decimals = dec.toInt(&ok);
            if (!ok || o.format.decimals < 0 || o.format.decimals > 20)
                fail(QStringLiteral("invalid decimals \"%1\"").arg(dec));
        }
        o.format.thousands = flag("thousands", false);
        o.format.dateFormat = attr("date-format", o.format.dateFormat);
        o.format.dateTimeFormat = attr("datetime-format", o.format.dateTimeFormat);
    }

#define ZAT_TEXT_ATTRS                                                                                                 \
    "name", "x", "y", "width", "height", "font-family", "font-size", "bold", "italic", "underline", "color", "align",  \
        "can-grow", "word-wrap", "title", "decimals", "thousands", "date-format", "datetime-format"

    ObjectDef readObject()
    {
        ObjectDef o;
        const auto n = m_xml.name();
        if (n == QLatin1String("text")) {
            allow({ZAT_TEXT_ATTRS});
            o.kind = ObjectKind::Text;
            readBox(o);
            readFont(o);
            o.text = leafText();
            return o;
        }
        if (n == QLatin1String("field") || n == QLatin1String("formula") || n == QLatin1String("parameter")) {
            allow({ZAT_TEXT_ATTRS, "ref"});
            o.kind = n == QLatin1String("field")     ? ObjectKind::Field
                     : n == QLatin1String("formula") ? ObjectKind::Formula
                                                     : ObjectKind::Parameter;
            readBox(o);
            readFont(o);
            o.text = required("ref");
            noChildren();
            return o;
        }
        if (n == QLatin1String("special")) {
            allow({ZAT_TEXT_ATTRS, "kind"});
            o.kind = ObjectKind::Special;
            readBox(o);
            readFont(o);
            o.special = choice<SpecialKind>("kind",
                                            {{"page-number", SpecialKind::PageNumber},
                                             {"page-count", SpecialKind::PageCount},
                                             {"page-n-of-m", SpecialKind::PageNofM},
                                             {"print-date", SpecialKind::PrintDate},
                                             {"print-time", SpecialKind::PrintTime},
                                             {"print-datetime", SpecialKind::PrintDateTime},
                                             {"record-number", SpecialKind::RecordNumber}},
                                            SpecialKind::PageNumber, true);
            o.text = leafText();
            return o;
        }
        if (n == QLatin1String("summary")) {
            allow({ZAT_TEXT_ATTRS, "function", "ref", "reset-group"});
            o.kind = ObjectKind::Summary;
            readBox(o);
            readFont(o);
            o.function = choice<SummaryFunction>("function",
                                                 {{"sum", SummaryFunction::Sum},
                                                  {"count", SummaryFunction::Count},
                                                  {"average", SummaryFunction::Average},
                                                  {"minimum", SummaryFunction::Minimum},
                                                  {"maximum", SummaryFunction::Maximum}},
                                                 SummaryFunction::Sum, true);
            o.text = required("ref");
            o.resetGroup = attr("reset-group").trimmed();
            noChildren();
            return o;
        }
        if (n == QLatin1String("line")) {
            allow({"name", "x", "y", "width", "height", "pen-width", "color"});
            o.kind = ObjectKind::Line;
            readBox(o, true);
            o.penWidth = number("pen-width", 0.3);
            o.color = color("color", Qt::black);
            noChildren();
            return o;
        }
        if (n == QLatin1String("box")) {
            allow({"name", "x", "y", "width", "height", "pen-width", "color", "fill"});
            o.kind = ObjectKind::Box;
            readBox(o);
            o.penWidth = number("pen-width", 0.3);
            o.color = color("color", Qt::black);
            o.fill = color("fill", QColor());
            noChildren();
            return o;
        }
        if (n == QLatin1String("picture")) {
            allow({"name", "x", "y", "width", "height", "source", "field"});
            o.kind = ObjectKind::Picture;
            readBox(o);
            o.source = attr("source");
            o.sourceField = attr("field");
            if (o.source.isEmpty() == o.sourceField.isEmpty())
                fail(QStringLiteral("<picture> needs either \"source\" or \"field\""));
            noChildren();
            return o;
        }
        if (n == QLatin1String("subreport")) {
            allow({"name", "x", "y", "width", "height"});
            o.kind = ObjectKind::Subreport;
            readBox(o);
            o.name = required("name");
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == QLatin1String("link")) {
                    allow({"field", "parameter"});
                    o.links.push_back({required("field"), required("parameter")});
                    noChildren();
                } else if (m_xml.name() == QLatin1String("report")) {
                    if (o.subreport)
                        fail(QStringLiteral("a subreport holds one <report>"));
                    o.subreport = readReport();
                    o.subreport->name = o.subreport->name.isEmpty() ? o.name : o.subreport->name;
                } else {
                    unexpected();
                }
            }
            if (!o.subreport)
                fail(QStringLiteral("the subreport \"%1\" has no <report>").arg(o.name));
            for (const SubreportLink& l : o.links) {
                const bool known = std::any_of(o.subreport->parameters.begin(), o.subreport->parameters.end(),
                                               [&](const ParameterDef& p) { return sameName(p.name, l.parameter); });
                if (!known)
                    fail(QStringLiteral("the subreport \"%1\" has no parameter \"%2\"").arg(o.name, l.parameter));
            }
            return o;
        }
        unexpected();
        return o;
    }

    QXmlStreamReader m_xml;
    QString m_path;
};

} // namespace

std::shared_ptr<ReportDefinition> parseReport(const QByteArray& xml, const QString& filePath, QString* error)
{
    try {
        return Parser(xml, filePath).run();
    } catch (const ParseError& e) {
        if (error)
            *error = (filePath.isEmpty() ? QString() : QFileInfo(filePath).fileName() + QStringLiteral(", ")) + e.text;
        return nullptr;
    }
}

std::shared_ptr<ReportDefinition> loadReport(const QString& filePath, QString* error)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open the report file %1: %2").arg(filePath, f.errorString());
        return nullptr;
    }
    return parseReport(f.readAll(), filePath, error);
}

} // namespace zat::report
