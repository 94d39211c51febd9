#pragma once

#include <QtGlobal>

namespace zat {

// Prints the record card of a PJF on the printer of slot "11" (the default printer when the
// slot is unset or "No Asignada"), one copy, without a dialog. A failure shows its message and
// answers false; nothing is printed then.
bool ImprimirFichaPJF(qint32 idPjf);

} // namespace zat
