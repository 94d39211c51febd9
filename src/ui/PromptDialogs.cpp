#include "ui/PromptDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>

namespace zat::ui {
namespace {

QMessageBox::StandardButtons toButtons(PromptButtons b)
{
    switch (b) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case PromptButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton toButton(PromptAnswer a)
{
    switch (a) {
    case PromptAnswer::Ok: return QMessageBox::Ok;
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    case PromptAnswer::Retry: return QMessageBox::Retry;
    case PromptAnswer::Abort: return QMessageBox::Abort;
    case PromptAnswer::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

PromptAnswer fromButton(int b)
{
    switch (b) {
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    case QMessageBox::Abort: return PromptAnswer::Abort;
    case QMessageBox::Ignore: return PromptAnswer::Ignore;
    default: return PromptAnswer::Ok;
    }
}

QMessageBox::Icon toIcon(PromptIcon i)
{
    switch (i) {
    case PromptIcon::None: return QMessageBox::NoIcon;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

class QtPromptService : public PromptService {
public:
    PromptAnswer message(const PromptRequest& r) override
    {
        // A host without windows still tells the person what went wrong.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return tellOnConsole(r);
        QMessageBox box(toIcon(r.icon), r.title.isEmpty() ? programTitle() : r.title, r.text, toButtons(r.buttons),
                        QApplication::activeWindow());
        // A short text must not leave the box too narrow for its title.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            const int title =
                QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle()) + 120;
            grid->addItem(new QSpacerItem(title, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                          grid->columnCount());
        }
        if (r.defaultAnswer)
            box.setDefaultButton(toButton(*r.defaultAnswer));
        if (r.systemModal)
            box.setWindowModality(Qt::ApplicationModal);
        return fromButton(box.exec());
    }

    std::optional<QString> input(const PromptRequest& r) override
    {
        bool ok = false;
        const QString t = QInputDialog::getText(QApplication::activeWindow(), r.title, r.text, QLineEdit::Normal,
                                                r.defaultValue, &ok);
        if (!ok)
            return std::nullopt;
        return t;
    }

    std::optional<QString> file(const PromptRequest& r) override
    {
        const QString f =
            r.kind == PromptRequest::Kind::SaveFile
                ? QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, r.defaultValue, r.filter)
                : QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, r.defaultValue, r.filter);
        if (f.isEmpty())
            return std::nullopt;
        return f;
    }

    int execModal(QDialog* dialog) override { return dialog->exec(); }
};

} // namespace

void installDialogPrompts()
{
    installPromptService(std::make_unique<QtPromptService>());
}

} // namespace zat::ui
