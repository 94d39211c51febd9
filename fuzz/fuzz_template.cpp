// The spreadsheet template: the reader of caratula.json, and a workbook written with every
// template it accepts. An accepted template either writes the workbook or says why not, and
// never leaves a partial file.
#include "FuzzSupport.h"

#include "output/ModPrint.h"
#include "ui/Grid.h"

#include <QFileInfo>

using namespace zat;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(fuzz::AppKind::Widgets);
    fuzz::quietPrompts();
    return 0;
}

namespace {

ui::Grid& grid()
{
    static ui::Grid* g = [] {
        auto* grid = new ui::Grid(nullptr, ui::GridKind::TitlesApart);
        ui::GridColumn a;
        a.key = QStringLiteral("nombre");
        a.header = QStringLiteral("Nombre");
        ui::GridColumn b;
        b.key = QStringLiteral("importe");
        b.header = QStringLiteral("Importe");
        b.width = 0;
        grid->setColumns({a, b});
        grid->addRow({QStringLiteral("Razón social"), QStringLiteral("1234.50")});
        grid->addRow({QStringLiteral("Otra"), QStringLiteral("-7")});
        grid->addRow({QString(), QStringLiteral("x")});
        return grid;
    }();
    return *g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("caratula.json"), fuzz::bytesOf(data, size));
    billing::ExportTemplate tpl;
    QString error;
    if (!billing::loadExportTemplate(path, &tpl, &error)) {
        if (error.isEmpty())
            fuzz::broken("a refused template without a reason");
        return 0;
    }
    const QString book = fuzz::workFolder() + QStringLiteral("/libro.xlsx");
    QFile::remove(book);
    int row = 2, col = 0;
    const bool written =
        billing::writeGridWorkbook(QStringLiteral("Listado"), grid(), book, 1, QString(), tpl, row, col, &error);
    if (!written && error.isEmpty())
        fuzz::broken("a workbook not written without a reason");
    if (written != QFileInfo::exists(book))
        fuzz::broken("the workbook file does not match the answer");
    if (QFileInfo::exists(book + QStringLiteral(".part")))
        fuzz::broken("a partial workbook was left behind");
    fuzz::quietPrompts().clear();
    return 0;
}
