#pragma once

#include "dataaccess/Export.h"

#include <QString>

#include <optional>
#include <utility>

namespace belvar {
inline namespace BELVAR_VARIANT {

// What a failed routine hands back: the server's or driver's code where there is one
// (SQLSTATE, a driver number), the text shown to the person, in the system's own words, and
// the statement that failed where there was one (for the log and the developer, never shown:
// values travel bound, so it holds placeholders, not data).
struct Error {
    QString code;
    QString text;
    QString statement;
};

// The outcome of a routine that can fail and gives nothing back.
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status success() { return {}; }
    static Status failure(QString text, QString code = {})
    {
        Status s;
        s.m_error = Error{std::move(code), std::move(text)};
        return s;
    }
    static Status failure(Error e)
    {
        Status s;
        s.m_error = std::move(e);
        return s;
    }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty when ok().
    const Error& error() const { return m_error ? *m_error : s_none; }
    const QString& text() const { return error().text; }
    const QString& code() const { return error().code; }

private:
    std::optional<Error> m_error;
    inline static const Error s_none{};
};

// The outcome of a routine that can fail and gives a value back.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) { }
    Result(Error e) : m_status(Status::failure(std::move(e))) { }
    Result(Status failed) : m_status(std::move(failed)) { }
    static Result failure(QString text, QString code = {}) { return Result(Error{std::move(code), std::move(text)}); }

    bool ok() const { return m_status.ok() && m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T valueOr(T fallback) const { return ok() ? *m_value : std::move(fallback); }
    const Status& status() const { return m_status; }
    const Error& error() const { return m_status.error(); }
    const QString& text() const { return m_status.text(); }
    const QString& code() const { return m_status.code(); }

private:
    std::optional<T> m_value;
    Status m_status;
};

} // namespace BELVAR_VARIANT
} // namespace belvar
