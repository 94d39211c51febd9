#include "reportengine/DataRun.h"
#include "reportengine/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

// The paginator: reads one row ahead, reserves the page footer before the body, keeps group
// headers with their first detail, and fills page counts once the last page is known.
namespace zat::report {

namespace {

constexpr double kMeasureDpi = 1200.0;
// More pages than this for one band of one section is a layout that makes no progress.
constexpr int kMaxSectionPages = 10000;

const QPaintDevice* measureDevice()
{
    static QImage device = [] {
        QImage img(4, 4, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(kMeasureDpi / 0.0254));
        img.setDotsPerMeterY(int(kMeasureDpi / 0.0254));
        return img;
    }();
    return &device;
}

int alignmentFlags(const ObjectDef& o)
{
    int f = o.wordWrap ? Qt::TextWordWrap : 0;
    switch (o.align) {
    case HAlign::Left: f |= Qt::AlignLeft; break;
    case HAlign::Center: f |= Qt::AlignHCenter; break;
    case HAlign::Right: f |= Qt::AlignRight; break;
    case HAlign::Justify: f |= Qt::AlignJustify; break;
    }
    return f | Qt::AlignTop;
}

struct Accumulator {
    Decimal sum;
    qint64 count = 0;
    Value minimum, maximum;
    void reset() { *this = Accumulator(); }
    void add(const Value& v)
    {
        if (isNull(v))
            return;
        ++count;
        if (const auto* d = std::get_if<Decimal>(&v))
            sum = sum + *d;
        if (isNull(minimum) || compareValues(v, minimum) < 0)
            minimum = v;
        if (isNull(maximum) || compareValues(v, maximum) > 0)
            maximum = v;
    }
    Value result(SummaryFunction f) const
    {
        switch (f) {
        case SummaryFunction::Sum: return sum;
        case SummaryFunction::Count: return Decimal(count);
        case SummaryFunction::Average:
            if (count == 0)
                return std::monostate{};
            return sum.divided(Decimal(count)).value_or(Decimal());
        case SummaryFunction::Minimum: return minimum;
        case SummaryFunction::Maximum: return maximum;
        }
        return {};
    }
};

// A section instance ready to place: primitives relative to its top, and its height.
struct Band {
    std::vector<Primitive> items;
    double height = 0;
};

} // namespace

class Paginator {
public:
    Paginator(Report& report, Document& doc) : m_report(report), m_doc(doc)
    {
        const PageDef& p = report.definition().page;
        m_doc.pageSize = QSizeF(mmToPt(p.size.width()), mmToPt(p.size.height()));
        m_left = mmToPt(p.margins.left());
        m_top = mmToPt(p.margins.top());
        m_bottomMargin = m_doc.pageSize.height() - mmToPt(p.margins.bottom());
        m_bodyWidth = m_doc.pageSize.width() - m_left - mmToPt(p.margins.right());
        m_doc.title = report.definition().title.isEmpty() ? report.definition().name : report.definition().title;
        m_printTime = report.printDateTime();
    }

    bool run(QString* error)
    {
        DataRun run(m_report);
        if (!run.prepare(error) || !run.start(error))
            return false;
        if (!emitReport(run, 0, error))
            return false;
        fillPageCounts();
        return true;
    }

private:
    struct Scope {
        DataRun* run;
        const ReportDefinition* def;
        double x; // left edge of the report's body, points
        std::vector<std::pair<const ObjectDef*, Accumulator>> sums;
        std::vector<std::pair<const ObjectDef*, std::unique_ptr<DataRun>>> subruns;
    };

    // Lays out one report's body (the master or a subreport) at the current position.
    bool emitReport(DataRun& run, double x, QString* error)
    {
        const ReportDefinition& def = run.report().definition();
        Scope scope{&run, &def, m_left + x, {}, {}};
        for (const SectionDef& s : def.sections)
            for (const ObjectDef& o : s.objects)
                if (o.kind == ObjectKind::Summary)
                    scope.sums.emplace_back(&o, Accumulator());
        const size_t groups = def.groups.size();
        std::vector<int> groupColumns;
        for (const GroupDef& g : def.groups) {
            const int c = run.column(g.field);
            if (c < 0 && run.hasNext()) {
                *error = QStringLiteral("The group %1 breaks on the unknown field {%2}").arg(g.name, g.field);
                return false;
            }
            groupColumns.push_back(c);
        }
        Scope* outerScope = m_scope;
        m_scope = &scope;
        auto done = [&](bool ok) {
            m_scope = outerScope;
            return ok;
        };

        const bool any = run.advance();
        if (!run.error().isEmpty()) {
            *error = run.error();
            return done(false);
        }
        const bool master = outerScope == nullptr;
        if (master) {
            m_masterScope = &scope;
            m_repeatUpTo = 0; // the first page's group headers come with the first row
            newPage(false);   // the report header opens the first page, above its page header
            m_repeatUpTo = SIZE_MAX;
        }
        const size_t pagesBefore = m_doc.pages.size();
        if (!emitSection(def.section(SectionKind::ReportHeader), error))
            return done(false);
        if (master && m_doc.pages.size() == pagesBefore && !placePageHeader(true))
            newPage();
        if (any) {
            if (!emitGroupHeaders(0, error))
                return done(false);
            for (;;) {
                for (auto& [obj, acc] : scope.sums) {
                    Value v;
                    if (!summaryInput(*obj, &v, error))
                        return done(false);
                    acc.add(v);
                }
                if (!emitSection(def.section(SectionKind::Detail), error))
                    return done(false);
                size_t level = groups;
                if (!run.hasNext()) {
                    level = 0;
                } else {
                    for (size_t g = 0; g < groups; ++g)
                        if (compareValues(run.current(groupColumns[g]), run.upcoming(groupColumns[g])) != 0
                            || run.current(groupColumns[g]).index() != run.upcoming(groupColumns[g]).index()) {
                            level = g;
                            break;
                        }
                }
                for (size_t g = groups; g-- > level;)
                    if (!emitSection(def.section(SectionKind::GroupFooter, def.groups[g].name), error))
                        return done(false);
                if (!run.advance())
                    break;
                if (!emitGroupHeaders(level, error))
                    return done(false);
            }
            if (!run.error().isEmpty()) {
                *error = run.error();
                return done(false);
            }
        }
        if (!emitSection(def.section(SectionKind::ReportFooter), error))
            return done(false);
        if (master) {
            finishPage();
            m_masterScope = nullptr;
        }
        return done(true);
    }

    bool emitGroupHeaders(size_t from, QString* error)
    {
        const ReportDefinition& def = *m_scope->def;
        for (size_t g = from; g < def.groups.size(); ++g) {
            const GroupDef& group = def.groups[g];
            for (auto& [obj, acc] : m_scope->sums)
                if (sameName(obj->resetGroup, group.name))
                    acc.reset();
            // A page started for this header repeats only the headers of the groups around it.
            m_repeatUpTo = g;
            if (group.newPageBefore && m_bodyUsed)
                newPage();
            const SectionDef* header = def.section(SectionKind::GroupHeader, group.name);
            if (!header)
                continue;
            Band band;
            if (!build(*header, &band, error))
                return false;
            double need = band.height;
            if (group.keepTogether) {
                // The header and the first detail go together; the next headers count too.
                for (size_t h = g + 1; h < def.groups.size(); ++h)
                    if (const SectionDef* s = def.section(SectionKind::GroupHeader, def.groups[h].name))
                        need += s->height;
                if (const SectionDef* d = def.section(SectionKind::Detail))
                    need += d->suppress ? 0 : d->height;
            }
            if (m_bodyUsed && m_y + need > m_limit)
                newPage();
            m_repeatUpTo = SIZE_MAX;
            if (!placeSection(*header, band, error))
                return false;
        }
        m_repeatUpTo = SIZE_MAX;
        return true;
    }

    bool emitSection(const SectionDef* s, QString* error)
    {
        if (!s || s->suppress)
            return true;
        Band band;
        if (!build(*s, &band, error))
            return false;
        if (s->newPageBefore && m_bodyUsed)
            newPage();
        // A section that may split starts where it is and continues on the next page.
        if (m_bodyUsed && m_y + band.height > m_limit && s->keepTogether)
            newPage();
        if (!placeSection(*s, band, error))
            return false;
        if (s->newPageAfter && m_scope->run->hasNext())
            newPage();
        return true;
    }

    // Places a built band at the current position, then flows the section's subreports.
    bool placeSection(const SectionDef& s, Band& band, QString* error)
    {
        const double top = m_y;
        const size_t page = m_doc.pages.size();
        // What does not fit splits at a text line onto the next pages; only a band that cannot
        // split and is taller than an empty page is clipped at the footer.
        int pages = 0;
        while (m_y + band.height > m_limit + 0.01) {
            // A page body too small for anything makes a band move up a hair per page.
            if (++pages > kMaxSectionPages) {
                *error = QStringLiteral("a section runs over more than %1 pages; the page leaves too little room")
                             .arg(kMaxSectionPages);
                return false;
            }
            Band rest;
            if (!splitBand(band, m_limit - m_y, &rest)) {
                if (m_bodyUsed) {
                    newPage();
                    continue;
                }
                break;
            }
            place(band);
            newPage();
            band = std::move(rest);
        }
        place(band, m_y + band.height > m_limit + 0.01);
        double end = m_y;
        bool first = true;
        // Subreports start at their own place in the section and stack below each other.
        for (const ObjectDef& o : s.objects) {
            if (o.kind != ObjectKind::Subreport)
                continue;
            const bool samePage = m_doc.pages.size() == page;
            if (samePage)
                m_y = first ? top + mmToPt(o.y) : std::max(m_y, top + mmToPt(o.y));
            first = false;
            if (!emitSubreport(o, error))
                return false;
            end = m_doc.pages.size() == page ? std::max(end, m_y) : m_y;
        }
        m_y = end;
        return true;
    }

    bool emitSubreport(const ObjectDef& o, QString* error)
    {
        Report* sub = nullptr;
        for (const auto& [obj, rep] : m_scope->run->report().m_subreports)
            if (obj == &o)
                sub = rep.get();
        if (!sub)
            return true;
        DataRun* subrun = nullptr;
        for (auto& [obj, r] : m_scope->subruns)
            if (obj == &o)
                subrun = r.get();
        if (!subrun) {
            auto r = std::make_unique<DataRun>(*sub, m_scope->run);
            if (!r->prepare(error)) {
                *error = QStringLiteral("Subreport %1: %2").arg(o.name, *error);
                return false;
            }
            subrun = r.get();
            m_scope->subruns.emplace_back(&o, std::move(r));
        }
        QHash<QString, Value> links;
        for (const SubreportLink& l : o.links) {
            Value v;
            if (!reference(l.field, &v, error))
                return false;
            links.insert(l.parameter.trimmed().toUpper(), v);
        }
        subrun->setLinkValues(links);
        if (!subrun->start(error)) {
            *error = QStringLiteral("Subreport %1: %2").arg(o.name, *error);
            return false;
        }
        const double x = m_scope->x - m_left + mmToPt(o.x);
        return emitReport(*subrun, x, error);
    }

    // A field of the current row, "{?param}" or "{@formula}".
    bool reference(const QString& ref, Value* out, QString* error)
    {
        QString r = ref.trimmed();
        if (r.startsWith('{') && r.endsWith('}'))
            r = r.mid(1, r.size() - 2).trimmed();
        DataRun& run = *m_scope->run;
        if (r.startsWith('?')) {
            if (run.parameter(r.mid(1).trimmed(), out))
                return true;
            *error = QStringLiteral("unknown parameter {%1}").arg(r);
            return false;
        }
        if (r.startsWith('@'))
            return run.evaluateFormula(r.mid(1).trimmed(), out, error);
        if (run.field(r, out))
            return true;
        *error = QStringLiteral("unknown field {%1}").arg(r);
        return false;
    }

    bool summaryInput(const ObjectDef& o, Value* v, QString* error)
    {
        if (!reference(o.text, v, error)) {
            *error = QStringLiteral("%1: %2").arg(m_scope->def->name, *error);
            return false;
        }
        return true;
    }

    qint16 font(const FontDef& f)
    {
        const QString key =
            QStringLiteral("%1|%2|%3%4%5").arg(f.family).arg(f.size).arg(f.bold).arg(f.italic).arg(f.underline);
        auto it = m_fonts.constFind(key);
        if (it != m_fonts.constEnd())
            return *it;
        QFont qf(f.family);
        qf.setPointSizeF(f.size);
        qf.setBold(f.bold);
        qf.setItalic(f.italic);
        qf.setUnderline(f.underline);
        qf.setStyleStrategy(QFont::PreferOutline);
        m_doc.fonts.push_back(qf);
        const auto index = qint16(m_doc.fonts.size() - 1);
        m_fonts.insert(key, index);
        return index;
    }

    qint32 fileImage(const QString& source)
    {
        auto it = m_images.constFind(source);
        if (it != m_images.constEnd())
            return *it;
        const QString base = QFileInfo(m_scope->def->filePath).absolutePath();
        QImage img(QDir(base).filePath(source));
        qint32 index = -1;
        if (!img.isNull()) {
            m_doc.images.push_back(img);
            index = qint32(m_doc.images.size() - 1);
        }
        m_images.insert(source, index);
        return index;
    }

    bool objectText(const ObjectDef& o, QString* text, quint8* marks, QString* error)
    {
        Value v;
        switch (o.kind) {
        case ObjectKind::Text: *text = o.text; return true;
        case ObjectKind::Field:
        case ObjectKind::Formula:
        case ObjectKind::Parameter: {
            const QString prefix = o.kind == ObjectKind::Formula     ? QStringLiteral("@")
                                   : o.kind == ObjectKind::Parameter ? QStringLiteral("?")
                                                                     : QString();
            if (!reference(QStringLiteral("{") + prefix + o.text + QStringLiteral("}"), &v, error))
                return false;
            *text = formatValue(v, o.format);
            return true;
        }
        case ObjectKind::Summary: {
            for (const auto& [obj, acc] : m_scope->sums)
                if (obj == &o)
                    v = acc.result(o.function);
            *text = formatValue(v, o.format);
            return true;
        }
        case ObjectKind::Special: {
            QString t = o.text;
            switch (o.special) {
            case SpecialKind::PageNumber:
                if (t.isEmpty())
                    t = QStringLiteral("{N}");
                break;
            case SpecialKind::PageCount:
                if (t.isEmpty())
                    t = QStringLiteral("{M}");
                break;
            case SpecialKind::PageNofM:
                if (t.isEmpty())
                    t = QStringLiteral("{N} of {M}");
                break;
            case SpecialKind::PrintDate: *text = m_printTime.date().toString(o.format.dateFormat); return true;
            case SpecialKind::PrintTime: *text = m_printTime.time().toString(QStringLiteral("HH:mm:ss")); return true;
            case SpecialKind::PrintDateTime: *text = m_printTime.toString(o.format.dateTimeFormat); return true;
            case SpecialKind::RecordNumber: *text = QString::number(m_scope->run->recordNumber()); return true;
            }
            if (t.contains(QLatin1String("{N}")))
                *marks |= MarkPageNumber;
            if (t.contains(QLatin1String("{M}")))
                *marks |= MarkPageCount;
            t.replace(QLatin1String("{N}"), QString(QChar(kPageNumberMark)));
            t.replace(QLatin1String("{M}"), QString(QChar(kPageCountMark)));
            *text = t;
            return true;
        }
        default: return true;
        }
    }

    bool build(const SectionDef& s, Band* band, QString* error)
    {
        band->height = mmToPt(s.height);
        const double x0 = m_scope->x;
        if (s.background.isValid()) {
            Primitive p;
            p.kind = Primitive::Box;
            p.rect = QRectF(x0, 0, m_bodyWidth - (x0 - m_left), band->height);
            p.fill = s.background;
            p.pen = 0;
            band->items.push_back(p);
        }
        for (const ObjectDef& o : s.objects) {
            Primitive p;
            p.rect = QRectF(x0 + mmToPt(o.x), mmToPt(o.y), mmToPt(o.width), mmToPt(o.height));
            switch (o.kind) {
            case ObjectKind::Subreport: continue;
            case ObjectKind::Line:
                p.kind = Primitive::Line;
                p.color = o.color;
                p.pen = mmToPt(o.penWidth);
                break;
            case ObjectKind::Box:
                p.kind = Primitive::Box;
                p.color = o.color;
                p.fill = o.fill;
                p.pen = mmToPt(o.penWidth);
                break;
            case ObjectKind::Picture: {
                p.kind = Primitive::Image;
                if (!o.source.isEmpty()) {
                    p.image = fileImage(o.source);
                } else {
                    Value v;
                    if (!reference(o.sourceField, &v, error))
                        return false;
                    QImage img;
                    if (const auto* bytes = std::get_if<QString>(&v))
                        img.loadFromData(bytes->toLatin1());
                    if (!img.isNull()) {
                        m_doc.images.push_back(img);
                        p.image = qint32(m_doc.images.size() - 1);
                    }
                }
                if (p.image < 0)
                    continue;
                break;
            }
            default: {
                p.kind = Primitive::Text;
                if (!objectText(o, &p.text, &p.marks, error)) {
                    *error = QStringLiteral("%1: %2").arg(m_scope->def->name, *error);
                    return false;
                }
                if (p.text.isEmpty())
                    continue;
                p.font = font(o.font);
                p.color = o.color;
                p.flags = alignmentFlags(o);
                if (o.canGrow) {
                    const QFontMetricsF fm(m_doc.fonts[size_t(p.font)], const_cast<QPaintDevice*>(measureDevice()));
                    const double scale = kMeasureDpi / 72.0;
                    const QRectF need = fm.boundingRect(QRectF(0, 0, p.rect.width() * scale, 1e7), p.flags, p.text);
                    const double h = need.height() / scale;
                    if (h > p.rect.height())
                        p.rect.setHeight(h);
                    band->height = std::max(band->height, p.rect.bottom());
                }
                break;
            }
            }
            band->items.push_back(std::move(p));
        }
        return true;
    }

    // The lines a wrapped text breaks into at its width, measured as it prints.
    std::vector<QString> textLines(const Primitive& p, double* lineHeight) const
    {
        const double scale = kMeasureDpi / 72.0;
        QString text = p.text;
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(text, m_doc.fonts[size_t(p.font)], const_cast<QPaintDevice*>(measureDevice()));
        QTextOption option;
        option.setWrapMode((p.flags & Qt::TextWordWrap) ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                        : QTextOption::ManualWrap);
        layout.setTextOption(option);
        std::vector<QString> lines;
        layout.beginLayout();
        *lineHeight = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(p.rect.width() * scale);
            lines.push_back(p.text.mid(line.textStart(), line.textLength()));
            *lineHeight = std::max(*lineHeight, line.height() / scale);
        }
        layout.endLayout();
        return lines;
    }

    // Cuts a band at `avail` points from its top: what lies below goes to `rest`, a text that
    // crosses the cut is divided between its lines. False when no part would stay above it.
    bool splitBand(Band& band, double avail, Band* rest)
    {
        if (avail <= 0)
            return false;
        std::vector<Primitive> keep;
        std::vector<Primitive> moved;
        bool progress = false; // something stays above the cut or moves up with it
        for (Primitive p : band.items) {
            if (p.rect.bottom() <= avail + 0.01) {
                progress = progress || p.kind != Primitive::Box;
                keep.push_back(std::move(p));
                continue;
            }
            if (p.rect.top() >= avail - 0.01) {
                p.rect.translate(0, -avail);
                moved.push_back(std::move(p));
                progress = true;
                continue;
            }
            // Crossing the cut.
            if (p.kind == Primitive::Text && p.font >= 0) {
                double lineHeight = 0;
                const std::vector<QString> lines = textLines(p, &lineHeight);
                const int fit = lineHeight > 0 ? int((avail - p.rect.top()) / lineHeight) : 0;
                if (fit > 0 && fit < int(lines.size())) {
                    Primitive head = p;
                    Primitive tail = p;
                    head.text.clear();
                    tail.text.clear();
                    for (int i = 0; i < int(lines.size()); ++i)
                        (i < fit ? head.text : tail.text) += lines[size_t(i)];
                    head.text = head.text.trimmed();
                    head.rect.setHeight(avail - p.rect.top());
                    tail.rect = QRectF(p.rect.left(), 0, p.rect.width(), std::max(lineHeight, p.rect.bottom() - avail));
                    tail.rect.setHeight(std::max(tail.rect.height(), (int(lines.size()) - fit) * lineHeight));
                    keep.push_back(std::move(head));
                    moved.push_back(std::move(tail));
                    progress = true;
                    continue;
                }
            }
            if (p.kind == Primitive::Box) {
                // A frame or background continues on the next page.
                Primitive tail = p;
                tail.rect = QRectF(p.rect.left(), 0, p.rect.width(), p.rect.bottom() - avail);
                p.rect.setBottom(avail);
                keep.push_back(std::move(p));
                moved.push_back(std::move(tail));
                continue;
            }
            if (p.kind == Primitive::Line) {
                // Lines run on: cut where they cross.
                const double t = (avail - p.rect.top()) / p.rect.height();
                const double xCut = p.rect.left() + t * p.rect.width();
                Primitive tail = p;
                tail.rect = QRectF(QPointF(xCut, 0), QPointF(p.rect.right(), p.rect.bottom() - avail));
                p.rect = QRectF(p.rect.topLeft(), QPointF(xCut, avail));
                keep.push_back(std::move(p));
                moved.push_back(std::move(tail));
                continue;
            }
            // Pictures and single lines of text are not cut: they start the next page.
            p.rect.translate(0, -p.rect.top());
            moved.push_back(std::move(p));
        }
        if (!progress)
            return false;
        band.items = std::move(keep);
        rest->items = std::move(moved);
        rest->height = std::max(band.height - avail, 0.0);
        for (const Primitive& p : rest->items)
            rest->height = std::max(rest->height, p.rect.bottom());
        band.height = avail;
        return true;
    }

    void place(Band& band, bool clip = false)
    {
        Page& page = m_doc.pages.back();
        const QString pageNumber = QString::number(m_doc.pages.size());
        for (Primitive& p : band.items) {
            if (clip && p.rect.top() + m_y > m_limit + 0.01)
                continue;
            if (clip && p.rect.bottom() + m_y > m_limit)
                p.rect.setBottom(m_limit - m_y);
            p.rect.translate(0, m_y);
            if (p.marks & MarkPageNumber)
                p.text.replace(QChar(kPageNumberMark), pageNumber);
            page.items.push_back(std::move(p));
        }
        m_y += band.height;
        if (clip)
            m_y = std::min(m_y, m_limit);
        m_bodyUsed = true;
    }

    void newPage(bool withPageHeader = true)
    {
        if (!m_doc.pages.empty())
            finishPage();
        m_doc.pages.emplace_back();
        m_doc.pages.back().items.reserve(m_lastPageItems);
        m_y = m_top;
        m_bodyUsed = false;
        const ReportDefinition& def = m_report.definition();
        const SectionDef* footer = def.section(SectionKind::PageFooter);
        m_limit = m_bottomMargin - (footer && !footer->suppress ? mmToPt(footer->height) : 0);
        if (withPageHeader)
            placePageHeader();
        Scope* saved = m_scope;
        m_scope = m_masterScope;
        if (m_scope) {
            // Group headers marked to repeat carry on over the page break.
            for (size_t i = 0; i < def.groups.size() && i < m_repeatUpTo; ++i) {
                const GroupDef& g = def.groups[i];
                if (!g.repeatHeader || !m_scope->run->recordNumber())
                    continue;
                if (const SectionDef* h = def.section(SectionKind::GroupHeader, g.name)) {
                    Band band;
                    QString ignored;
                    if (build(*h, &band, &ignored))
                        place(band);
                }
            }
        }
        m_scope = saved;
        m_bodyUsed = false;
    }

    // False when asked for room and the header does not fit below what the page holds.
    bool placePageHeader(bool onlyIfRoom = false)
    {
        const SectionDef* header = m_report.definition().section(SectionKind::PageHeader);
        if (!header || header->suppress || !m_masterScope)
            return true;
        Scope* saved = m_scope;
        const bool bodyUsed = m_bodyUsed; // a page header is not body
        m_scope = m_masterScope;
        Band band;
        QString ignored;
        bool placed = true;
        if (build(*header, &band, &ignored)) {
            if (onlyIfRoom && m_y + band.height > m_limit)
                placed = false;
            else
                place(band);
        }
        m_scope = saved;
        m_bodyUsed = bodyUsed;
        return placed;
    }

    void finishPage()
    {
        const ReportDefinition& def = m_report.definition();
        const SectionDef* footer = def.section(SectionKind::PageFooter);
        if (footer && !footer->suppress && m_masterScope) {
            Scope* saved = m_scope;
            m_scope = m_masterScope;
            Band band;
            QString ignored;
            if (build(*footer, &band, &ignored)) {
                m_y = m_limit;
                place(band);
            }
            m_scope = saved;
        }
        m_lastPageItems = m_doc.pages.back().items.size();
    }

    void fillPageCounts()
    {
        const QString total = QString::number(m_doc.pages.size());
        for (Page& page : m_doc.pages)
            for (Primitive& p : page.items)
                if (p.marks & MarkPageCount)
                    p.text.replace(QChar(kPageCountMark), total);
    }

    Report& m_report;
    Document& m_doc;
    Scope* m_scope = nullptr;
    Scope* m_masterScope = nullptr;
    double m_left = 0, m_top = 0, m_bottomMargin = 0, m_bodyWidth = 0;
    double m_y = 0, m_limit = 0;
    bool m_bodyUsed = false;
    size_t m_repeatUpTo = SIZE_MAX;
    size_t m_lastPageItems = 0;
    QDateTime m_printTime;
    QHash<QString, qint16> m_fonts;
    QHash<QString, qint32> m_images;
};

std::shared_ptr<Document> Report::render(QString* error)
{
    auto doc = std::make_shared<Document>();
    Paginator p(*this, *doc);
    QString why;
    bool ok = false;
    try {
        ok = p.run(&why);
    } catch (const DecimalOverflow&) {
        why = QStringLiteral("a summary has more digits than a number holds");
    }
    if (!ok) {
        if (error)
            *error = why;
        return nullptr;
    }
    return doc;
}

} // namespace zat::report
