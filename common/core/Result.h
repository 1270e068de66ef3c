#pragma once

#include <QString>

#include <cassert>
#include <optional>
#include <utility>

// The failure half of a Result: a message meant for the user.
struct Failure
{
    QString Message;
};

inline Failure Fail(QString message)
{
    return Failure{std::move(message)};
}

// The outcome of an operation that can fail expectedly: a value, or a
// message that says what went wrong. Every layer of the project returns
// this shape; exceptions stay inside the function that caught them.
template <typename T = void>
class [[nodiscard]] Result
{
public:
    Result(T value) : Value_(std::move(value)) {}
    Result(Failure failure) : Error_(std::move(failure.Message)) {}

    bool Is_Ok() const { return Value_.has_value(); }
    explicit operator bool() const { return Is_Ok(); }

    const T& Value() const
    {
        assert(Is_Ok());
        return *Value_;
    }
    T& Value()
    {
        assert(Is_Ok());
        return *Value_;
    }
    T Value_Or(T fallback) const { return Is_Ok() ? *Value_ : std::move(fallback); }

    const QString& Error_Message() const { return Error_; }

private:
    std::optional<T> Value_;
    QString Error_;
};

// An operation with nothing to return but success.
template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : Failed_(true), Error_(std::move(failure.Message)) {}

    bool Is_Ok() const { return !Failed_; }
    explicit operator bool() const { return Is_Ok(); }
    const QString& Error_Message() const { return Error_; }

private:
    bool Failed_ = false;
    QString Error_;
};
