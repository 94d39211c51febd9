#pragma once

#include "ui/Prompt.h"

namespace zat::ui {

// Makes the prompt service show Qt's message boxes, input boxes and file dialogs.
void installDialogPrompts();

} // namespace zat::ui
