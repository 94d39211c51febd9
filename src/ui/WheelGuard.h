#pragma once

class QObject;

namespace zat::ui {

// Keeps the mouse wheel from changing a list, a number or a date box the pointer merely passes
// over while the person scrolls a form: such a box takes the wheel only once it has the focus;
// otherwise the wheel scrolls what holds it. Installed once on the application.
void installWheelGuard(QObject* application);

} // namespace zat::ui
