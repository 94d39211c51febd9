#pragma once

#include "Keys.h"
#include "security/frmPass.h"
#include "ui/Prompt.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

// The start-up's sign-in window, answered as a person does: the name and the password as
// typed keys, each followed by Enter.
namespace zat::test {

inline void queueSignIn(ui::ScopedScriptedPrompts& prompts, const QString& user, const QString& password)
{
    prompts->queueModal([=](QDialog* d) {
        auto* w = qobject_cast<security::frmPass*>(d);
        EXPECT_TRUE(w);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        type(w->txtName, user);
        enter(w->txtName);
        type(w->txtPass, password);
        enter(w->txtPass);
        w->hide();
        return w->result();
    });
}

} // namespace zat::test
