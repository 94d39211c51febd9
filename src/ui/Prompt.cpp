#include "ui/Prompt.h"

#include <QGuiApplication>
#include <cstdio>

namespace zat::ui {
namespace {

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

// Without a window system, or before one is installed, the person still reads what went wrong.
class ConsolePromptService : public PromptService {
public:
    PromptAnswer message(const PromptRequest& r) override { return tellOnConsole(r); }
    std::optional<QString> input(const PromptRequest&) override { return std::nullopt; }
    std::optional<QString> file(const PromptRequest&) override { return std::nullopt; }
    int execModal(QDialog*) override { return 0; }
};

std::unique_ptr<PromptService>& current()
{
    static std::unique_ptr<PromptService> service = std::make_unique<ConsolePromptService>();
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

PromptService& prompts()
{
    return *current();
}

std::unique_ptr<PromptService> installPromptService(std::unique_ptr<PromptService> service)
{
    auto previous = std::move(current());
    current() = std::move(service);
    return previous;
}

PromptAnswer showMessage(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons,
                         std::optional<PromptAnswer> defaultAnswer, bool systemModal)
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

static std::optional<QString> askFile(PromptRequest::Kind kind, const QString& title, const QString& startPath,
                                      const QString& filter)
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

PromptAnswer unattendedAnswer(const PromptRequest& request)
{
    return request.defaultAnswer.value_or(firstButton(request.buttons));
}

PromptAnswer tellOnConsole(const PromptRequest& request)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(request.title.isEmpty() ? programTitle() : request.title),
                 qPrintable(request.text));
    return unattendedAnswer(request);
}

namespace {

// Moves the next queued answer into `into`; false, leaving it as it was, when none is queued.
template <typename T>
bool takeNext(std::vector<T>& queue, T& into)
{
    if (queue.empty())
        return false;
    into = std::move(queue.front());
    queue.erase(queue.begin());
    return true;
}

} // namespace

PromptAnswer ScriptedPromptService::message(const PromptRequest& request)
{
    PromptAnswer a = unattendedAnswer(request);
    takeNext(m_answers, a);
    m_shown.push_back({request, {}});
    return a;
}

std::optional<QString> ScriptedPromptService::input(const PromptRequest& request)
{
    std::optional<QString> t = request.defaultValue;
    takeNext(m_texts, t);
    m_shown.push_back({request, t.value_or(QString())});
    return t;
}

std::optional<QString> ScriptedPromptService::file(const PromptRequest& request)
{
    std::optional<QString> f;
    takeNext(m_files, f);
    m_shown.push_back({request, f.value_or(QString())});
    return f;
}

int ScriptedPromptService::execModal(QDialog* dialog)
{
    std::function<int(QDialog*)> handler;
    if (!takeNext(m_modals, handler))
        return 0; // QDialog::Rejected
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

ScopedScriptedPrompts::~ScopedScriptedPrompts()
{
    installPromptService(std::move(m_previous));
}

} // namespace zat::ui
