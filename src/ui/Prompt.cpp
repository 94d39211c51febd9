#include "ui/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>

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

PromptAnswer firstButton(PromptButtons b)
{
    switch (b) {
    case PromptButtons::Ok:
    case PromptButtons::OkCancel: return PromptAnswer::Ok;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
    case PromptButtons::RetryCancel: return PromptAnswer::Retry;
    case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
    }
    return PromptAnswer::Ok;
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
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // A host without windows still tells the person what went wrong.
            std::fprintf(stderr, "%s: %s\n", qPrintable(r.title), qPrintable(r.text));
            return r.defaultAnswer.value_or(firstButton(r.buttons));
        }
        QMessageBox box(toIcon(r.icon), r.title.isEmpty() ? programTitle() : r.title, r.text,
                        toButtons(r.buttons), QApplication::activeWindow());
        if (r.defaultAnswer)
            box.setDefaultButton(toButton(*r.defaultAnswer));
        if (r.systemModal)
            box.setWindowModality(Qt::ApplicationModal);
        return fromButton(box.exec());
    }

    std::optional<QString> input(const PromptRequest& r) override
    {
        bool ok = false;
        const QString t = QInputDialog::getText(QApplication::activeWindow(), r.title, r.text,
                                                QLineEdit::Normal, r.defaultValue, &ok);
        if (!ok)
            return std::nullopt;
        return t;
    }

    std::optional<QString> file(const PromptRequest& r) override
    {
        const QString f = r.kind == PromptRequest::Kind::SaveFile
            ? QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, r.defaultValue, r.filter)
            : QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, r.defaultValue, r.filter);
        if (f.isEmpty())
            return std::nullopt;
        return f;
    }

    int execModal(QDialog* dialog) override { return dialog->exec(); }
};

std::unique_ptr<PromptService>& current()
{
    static std::unique_ptr<PromptService> service = std::make_unique<QtPromptService>();
    return service;
}

std::function<void()>& beforePrompt()
{
    static std::function<void()> hook;
    return hook;
}

void runBeforePrompt()
{
    if (const std::function<void()> hook = beforePrompt())
        hook();
}

} // namespace

std::function<void()> setBeforePromptHook(std::function<void()> hook)
{
    std::function<void()> previous = std::move(beforePrompt());
    beforePrompt() = std::move(hook);
    return previous;
}

PromptService& prompts() { return *current(); }

std::unique_ptr<PromptService> installPromptService(std::unique_ptr<PromptService> service)
{
    auto previous = std::move(current());
    current() = std::move(service);
    return previous;
}

PromptAnswer showMessage(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons, std::optional<PromptAnswer> defaultAnswer,
                         bool systemModal)
{
    PromptRequest r;
    r.text = text;
    r.title = title;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultAnswer = defaultAnswer;
    r.systemModal = systemModal;
    runBeforePrompt();
    return prompts().message(r);
}

std::optional<QString> askText(const QString& text, const QString& title, const QString& defaultValue)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Input;
    r.text = text;
    r.title = title;
    r.defaultValue = defaultValue;
    runBeforePrompt();
    return prompts().input(r);
}

static std::optional<QString> askFile(PromptRequest::Kind kind, const QString& title,
                                      const QString& startPath, const QString& filter)
{
    PromptRequest r;
    r.kind = kind;
    r.title = title;
    r.defaultValue = startPath;
    r.filter = filter;
    runBeforePrompt();
    return prompts().file(r);
}

std::optional<QString> askOpenFile(const QString& title, const QString& startPath, const QString& filter)
{
    return askFile(PromptRequest::Kind::OpenFile, title, startPath, filter);
}

std::optional<QString> askSaveFile(const QString& title, const QString& startPath, const QString& filter)
{
    return askFile(PromptRequest::Kind::SaveFile, title, startPath, filter);
}

int execModal(QDialog* dialog)
{
    runBeforePrompt();
    return prompts().execModal(dialog);
}

QString programTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("ZAT") : name;
}

PromptAnswer ScriptedPromptService::message(const PromptRequest& request)
{
    PromptAnswer a = request.defaultAnswer.value_or(firstButton(request.buttons));
    if (!m_answers.empty()) {
        a = m_answers.front();
        m_answers.erase(m_answers.begin());
    }
    m_shown.push_back({request, {}});
    return a;
}

std::optional<QString> ScriptedPromptService::input(const PromptRequest& request)
{
    std::optional<QString> t = request.defaultValue;
    if (!m_texts.empty()) {
        t = m_texts.front();
        m_texts.erase(m_texts.begin());
    }
    m_shown.push_back({request, t.value_or(QString())});
    return t;
}

std::optional<QString> ScriptedPromptService::file(const PromptRequest& request)
{
    std::optional<QString> f;
    if (!m_files.empty()) {
        f = m_files.front();
        m_files.erase(m_files.begin());
    }
    m_shown.push_back({request, f.value_or(QString())});
    return f;
}

int ScriptedPromptService::execModal(QDialog* dialog)
{
    if (m_modals.empty())
        return QDialog::Rejected;
    auto handler = std::move(m_modals.front());
    m_modals.erase(m_modals.begin());
    return handler(dialog);
}

QStringList ScriptedPromptService::texts() const
{
    QStringList l;
    for (const auto& s : m_shown)
        l << s.request.text;
    return l;
}

ScopedScriptedPrompts::ScopedScriptedPrompts()
{
    auto s = std::make_unique<ScriptedPromptService>();
    m_service = s.get();
    m_previous = installPromptService(std::move(s));
}

ScopedScriptedPrompts::~ScopedScriptedPrompts() { installPromptService(std::move(m_previous)); }

} // namespace zat::ui
