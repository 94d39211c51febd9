#pragma once

#include "reportengine/Value.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

// A report definition as read from a ".rpt" file (docs/report-format.md). Lengths are in
// millimetres, as in the file.
namespace zat::report {

// Value types of parameters, with the engine's numbers that hosts compare against.
enum class ParameterType : int {
    Number = 7,
    Currency = 8,
    Boolean = 9,
    Date = 10,
    Time = 11,
    String = 12,
    DateTime = 16,
};

struct ParameterDef {
    QString name;
    ParameterType type = ParameterType::String;
    QString prompt;
    std::optional<QString> value; // the current value stored in the file, as text
};

struct FormulaDef {
    QString name;
    QString text;
};

struct TableDef {
    QString name;
    QString location; // table or view name, or a data file
    QString connect;  // "ODBC;DSN=...;UID=...;PWD=..."
};

struct DatabaseDef {
    std::vector<TableDef> tables;
    QString query; // SQL text; {?name} marks a bound parameter
};

enum class HAlign { Left, Center, Right, Justify };

struct FontDef {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class ObjectKind { Text, Field, Formula, Parameter, Special, Summary, Line, Box, Picture, Subreport };
enum class SpecialKind { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, PrintDateTime, RecordNumber };
enum class SummaryFunction { Sum, Count, Average, Minimum, Maximum };

struct ReportDefinition;

struct SubreportLink {
    QString field;     // field of the outer row
    QString parameter; // parameter of the subreport it sets
};

struct ObjectDef {
    ObjectKind kind = ObjectKind::Text;
    QString name; // object name (optional)
    double x = 0, y = 0, width = 0, height = 0;
    FontDef font;
    QColor color = Qt::black;
    HAlign align = HAlign::Left;
    bool canGrow = false;
    bool wordWrap = true;
    QString text;  // Text: the literal text; Field/Formula/Parameter: the referenced name
    QString title; // column title in spreadsheet exports
    ValueFormat format;
    SpecialKind special = SpecialKind::PageNumber;
    SummaryFunction function = SummaryFunction::Sum;
    QString resetGroup; // Summary: group whose header resets it; empty = whole report
    // Lines and boxes
    double penWidth = 0.3;
    QColor fill; // invalid = none
    // Pictures: a file (relative to the report file) or a field holding image bytes
    QString source;
    QString sourceField;
    // Subreports
    std::shared_ptr<ReportDefinition> subreport;
    std::vector<SubreportLink> links;
};

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

struct SectionDef {
    SectionKind kind = SectionKind::Detail;
    QString group; // group headers and footers
    double height = 0;
    bool keepTogether = true;
    bool suppress = false;
    bool newPageBefore = false;
    bool newPageAfter = false;
    QColor background;
    std::vector<ObjectDef> objects;
};

struct GroupDef {
    QString name;
    QString field;             // the field the group breaks on
    bool keepTogether = true;  // header moves to the next page with the first detail
    bool repeatHeader = false; // repeat the header at the top of each page the group spans
    bool newPageBefore = false;
};

struct PageDef {
    QSizeF size = QSizeF(210, 297); // mm, portrait
    QMarginsF margins = QMarginsF(10, 10, 10, 10);
    QString printer; // device name stored with the report; empty = default printer
};

struct ReportDefinition {
    int version = 1;
    QString name;
    QString title;
    QString filePath; // where it was read from (pictures resolve beside it)
    PageDef page;
    std::vector<ParameterDef> parameters;
    std::vector<FormulaDef> formulas;
    DatabaseDef database;
    std::vector<GroupDef> groups;
    std::vector<SectionDef> sections;

    const SectionDef* section(SectionKind kind, const QString& group = {}) const;
};

constexpr int kFormatVersion = 1;

// Reads a definition. Malformed files answer nullptr and an error naming the line and what
// is wrong.
std::shared_ptr<ReportDefinition> parseReport(const QByteArray& xml, const QString& filePath, QString* error);
std::shared_ptr<ReportDefinition> loadReport(const QString& filePath, QString* error);

// Names match regardless of case and surrounding blanks.
bool sameName(const QString& a, const QString& b);

} // namespace zat::report
