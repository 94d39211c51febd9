#pragma once

#include "ui/Prompt.h"

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>

namespace zat::test {

// The next modal window the scripted service meets, which must be a W: shown, acted on by
// `steps` as the user would, hidden; its result is the window's answer.
template <typename W>
void onModal(ui::ScriptedPromptService& prompts, std::function<void(W&)> steps)
{
    prompts.queueModal([steps](QDialog* d) {
        auto* w = qobject_cast<W*>(d);
        EXPECT_TRUE(w);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        steps(*w);
        w->hide();
        return w->result();
    });
}

} // namespace zat::test
