#include "QtPrinters.h"

#include "ui/Prompt.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace zat::ui;

TEST(PromptService, ScriptedAnswersAreRecordedInOrder)
{
    ScopedScriptedPrompts p;
    p->queueAnswer(PromptAnswer::No);
    EXPECT_EQ(showMessage("¿Confirma?", "Título", PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::Yes),
              PromptAnswer::No);
    // Without a queued answer the default button answers, else the first one.
    EXPECT_EQ(showMessage("a", "t", PromptIcon::Warning, PromptButtons::YesNo, PromptAnswer::No), PromptAnswer::No);
    EXPECT_EQ(showMessage("b", "t", PromptIcon::Warning, PromptButtons::RetryCancel), PromptAnswer::Retry);
    p->queueText(std::nullopt);
    EXPECT_FALSE(askText("Nombre", "t").has_value());
    EXPECT_EQ(askText("Nombre", "t", "propuesto"), QStringLiteral("propuesto"));
    p->queueFile(QStringLiteral("/tmp/x.cxn"));
    EXPECT_EQ(askOpenFile("Abrir", "/tmp", "*.cxn"), QStringLiteral("/tmp/x.cxn"));
    EXPECT_FALSE(askSaveFile("Guardar", "/tmp").has_value());
    EXPECT_EQ(p->texts().first(), QStringLiteral("¿Confirma?"));
    EXPECT_EQ(p->shown().size(), 7u);
    EXPECT_EQ(p->shown()[0].request.title, QStringLiteral("Título"));
    EXPECT_EQ(int(p->shown()[0].request.icon), int(PromptIcon::Question));
}

TEST(PromptService, ModalWindowsRunThroughTheScript)
{
    ScopedScriptedPrompts p;
    QDialog dialog;
    dialog.setObjectName("frmPrueba");
    QString seen;
    p->queueModal([&](QDialog* d) {
        seen = d->objectName();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(execModal(&dialog), int(QDialog::Accepted));
    EXPECT_EQ(seen, QStringLiteral("frmPrueba"));
    EXPECT_EQ(execModal(&dialog), int(QDialog::Rejected));
}
