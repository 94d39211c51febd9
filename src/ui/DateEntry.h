#pragma once

class QObject;

namespace zat::ui {

// A click into a date box selects the day, month or year under the pointer, so digits typed
// next replace it as they do after Tab; without it they land beside the section's digits and
// the box refuses them. Installed once on the application, for every date box of every window.
void installDateEntry(QObject* application);

} // namespace zat::ui
