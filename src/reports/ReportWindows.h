#pragma once

// Registers the report windows with the window registry: "frmReportes" (the report runner, a
// maximised child of the main frame) and "frmReport" (the window that hosts the report control).
namespace zat::reports {

void registerReportWindows();

} // namespace zat::reports
