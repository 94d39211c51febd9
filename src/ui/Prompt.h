#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

// Every message box, question, input box and file dialog of the program goes through the
// prompt service, so tests can script the answers instead of running a modal loop.
namespace zat::ui {

enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct PromptRequest {
    enum class Kind { Message, Input, OpenFile, SaveFile };
    Kind kind = Kind::Message;
    QString text;
    QString title;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    std::optional<PromptAnswer> defaultAnswer;
    bool systemModal = false;
    QString defaultValue; // input boxes: proposed text; file dialogs: start folder or file
    QString filter;       // file dialogs
};

class PromptService {
public:
    virtual ~PromptService() = default;
    virtual PromptAnswer message(const PromptRequest& request) = 0;
    // Answers std::nullopt when the user cancels.
    virtual std::optional<QString> input(const PromptRequest& request) = 0;
    virtual std::optional<QString> file(const PromptRequest& request) = 0;
    // Runs a modal window and answers its result code.
    virtual int execModal(QDialog* dialog) = 0;
};

// The service in use: until a program installs the dialogs of ui/PromptDialogs.h, messages go
// to the standard error stream and questions get their unattended answer.
PromptService& prompts();
// Replaces the service in use and answers the previous one.
std::unique_ptr<PromptService> installPromptService(std::unique_ptr<PromptService> service);

// Shorthands used by the program.
PromptAnswer showMessage(const QString& text, const QString& title = {}, PromptIcon icon = PromptIcon::None,
                         PromptButtons buttons = PromptButtons::Ok,
                         std::optional<PromptAnswer> defaultAnswer = std::nullopt, bool systemModal = false);
std::optional<QString> askText(const QString& text, const QString& title, const QString& defaultValue = {});
std::optional<QString> askOpenFile(const QString& title, const QString& startPath, const QString& filter = {});
std::optional<QString> askSaveFile(const QString& title, const QString& startPath, const QString& filter = {});
int execModal(QDialog* dialog);

// The answer a request gets when nobody is asked: its default, else its first button.
PromptAnswer unattendedAnswer(const PromptRequest& request);
// Writes the message to the standard error stream; answers unattendedAnswer().
PromptAnswer tellOnConsole(const PromptRequest& request);
// Runs before any message, question, input box, file dialog or modal window appears, whatever
// service is in use: a window that would cover it (the start-up splash) gets out of the way.
// Answers the hook it replaces.
std::function<void()> setBeforePromptHook(std::function<void()> hook);

// The title every message uses when its caller gives none: the application's display name.
QString programTitle();

// A scripted service for tests: records what was shown and answers from queues.
class ScriptedPromptService : public PromptService {
public:
    struct Shown {
        PromptRequest request;
        QString answerText;
    };

    PromptAnswer message(const PromptRequest& request) override;
    std::optional<QString> input(const PromptRequest& request) override;
    std::optional<QString> file(const PromptRequest& request) override;
    int execModal(QDialog* dialog) override;

    // Queued answers; without one a message answers its default (or the first button),
    // an input box its proposed text, a file dialog nothing, a modal window Rejected.
    void queueAnswer(PromptAnswer a) { m_answers.push_back(a); }
    void queueText(std::optional<QString> t) { m_texts.push_back(std::move(t)); }
    void queueFile(std::optional<QString> f) { m_files.push_back(std::move(f)); }
    // Called with the dialog instead of running its modal loop; answers the result code.
    void queueModal(std::function<int(QDialog*)> handler) { m_modals.push_back(std::move(handler)); }

    const std::vector<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    const PromptRequest* last() const { return m_shown.empty() ? nullptr : &m_shown.back().request; }
    void clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::vector<PromptAnswer> m_answers;
    std::vector<std::optional<QString>> m_texts;
    std::vector<std::optional<QString>> m_files;
    std::vector<std::function<int(QDialog*)>> m_modals;
};

// Installs a scripted service for the lifetime of the object.
class ScopedScriptedPrompts {
public:
    ScopedScriptedPrompts();
    ~ScopedScriptedPrompts();
    ScopedScriptedPrompts(const ScopedScriptedPrompts&) = delete;
    ScopedScriptedPrompts& operator=(const ScopedScriptedPrompts&) = delete;
    ScriptedPromptService* operator->() { return m_service; }
    ScriptedPromptService& operator*() { return *m_service; }

private:
    ScriptedPromptService* m_service;
    std::unique_ptr<PromptService> m_previous;
};

} // namespace zat::ui
