#include "QtPrinters.h"

#include "dataaccess/DbError.h"
#include "ui/Prompt.h"
#include "ui/SlotGuard.h"

#include <QCursor>
#include <QGuiApplication>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zat::ui;

TEST(SlotGuard, EveryFailureIsToldAndTheWaitCursorsAreGone)
{
    struct Case {
        const char* name;
        std::function<void()> fault;
        QString text; // empty: the body ends normally
    };
    const Case cases[] = {
        {"database", [] { throw belvar::DbError("23505", "duplicate key"); },
         " Error 23505(duplicate key), Funcion: cmdGrabar_Click"},
        {"standard", [] { throw std::runtime_error("fuera de rango"); },
         "Error (fuera de rango), Funcion: cmdGrabar_Click"},
        {"anything", [] { throw 42; }, "Error desconocido, Funcion: cmdGrabar_Click"},
        {"none", [] {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedScriptedPrompts prompts;
        bool after = false;
        const bool ran = guardSlot(QStringLiteral("cmdGrabar_Click"), [&] {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            c.fault();
            QGuiApplication::restoreOverrideCursor();
            QGuiApplication::restoreOverrideCursor();
            after = true;
        });
        EXPECT_EQ(ran, c.text.isEmpty());
        EXPECT_EQ(after, c.text.isEmpty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(prompts->shown().empty());
        } else {
            ASSERT_EQ(prompts->shown().size(), 1u);
            EXPECT_EQ(prompts->last()->text, c.text);
            EXPECT_EQ(int(prompts->last()->icon), int(PromptIcon::Critical));
            EXPECT_EQ(prompts->last()->title, programTitle());
        }
    }
}
