#pragma once
// The one way a failure caused by the outside world travels through the program: a missing or
// damaged file, a read-only folder, a busy or refused serial port, a sign that answers wrongly,
// input that breaks a rule. Exceptions are kept for programming errors (a broken invariant, an
// index out of range), never for what a user or the outside world can cause.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace halvane {

// What a window or the command line can branch on. The message says the rest.
enum class ErrorKind {
    NotFound,     // a file, folder, port, member or sign that is not there
    Damaged,      // it is there but cannot be read as what it should be
    ReadOnly,     // the place cannot be written
    Denied,       // the system refused access: permissions, a group the user is not in
    Busy,         // someone else holds it: a port in use, a locked database, a running job
    Port,         // the serial port did not open or the line refused a byte
    Answer,       // the sign answered nothing, or not what the exchange expects
    RefusedInput, // the user's or caller's input breaks a rule
    Stopped,      // the user stopped the job
    Io,           // any other failure of the system to read or write
};

// Short English name of a kind, for logs and the command line's JSON output.
constexpr std::string_view errorKindName(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::NotFound:
        return "not-found";
    case ErrorKind::Damaged:
        return "damaged";
    case ErrorKind::ReadOnly:
        return "read-only";
    case ErrorKind::Denied:
        return "denied";
    case ErrorKind::Busy:
        return "busy";
    case ErrorKind::Port:
        return "port";
    case ErrorKind::Answer:
        return "answer";
    case ErrorKind::RefusedInput:
        return "refused-input";
    case ErrorKind::Stopped:
        return "stopped";
    case ErrorKind::Io:
        return "io";
    }
    return "io";
}

// A sentence the user may read, and the key under which the language files translate it
// (section "NewMessage"). `english` holds %1 … %9 where the values go.
struct MessageTemplate {
    std::string_view key;
    std::string_view english;
};

// The text with %1 … %9 replaced by args[0] … args[8], in one pass: a value that itself holds
// "%1" is not read again. A placeholder without a value, and "%" before anything else, stay as
// written.
inline std::string fillPlaceholders(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = std::size_t(text[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The highest placeholder number a text uses (0 when it has none).
inline int highestPlaceholder(std::string_view text) {
    int highest = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9')
            highest = std::max(highest, text[i + 1] - '0');
    return highest;
}

struct Error {
    Error() = default;
    Error(ErrorKind kind, std::string file = {}, std::string message = {})
        : kind(kind), file(std::move(file)), message(std::move(message)) {}

    ErrorKind kind = ErrorKind::Io;
    std::string file;    // the file, device, table or package member concerned; empty if none
    std::string message; // the whole sentence shown to the user, in English
    // The language key of the sentence and the values of its placeholders, so that a window
    // shows it in the user's language. Empty key: the sentence has no translation.
    std::string key;
    std::vector<std::string> args;
    // The error this one wraps, whose sentence is value number causeArg: a window shows that
    // inner sentence in the user's language too. Null when nothing is wrapped.
    std::shared_ptr<const Error> cause;
    std::size_t causeArg = 0;

    // Marks value number `arg` (0-based) as the sentence of `inner`.
    Error because(std::size_t arg, const Error& inner) && {
        causeArg = arg;
        cause = std::make_shared<const Error>(inner);
        return std::move(*this);
    }

    bool operator==(const Error& other) const {
        const bool sameCause =
            cause && other.cause ? *cause == *other.cause : !cause && !other.cause;
        return kind == other.kind && file == other.file && message == other.message &&
               key == other.key && args == other.args && sameCause &&
               (!cause || causeArg == other.causeArg);
    }
};

// An error whose sentence is a template: `message` is the English text filled with args.
inline Error keyedError(ErrorKind kind, std::string file, const MessageTemplate& sentence,
                        std::vector<std::string> args = {}) {
    Error error{kind, std::move(file), fillPlaceholders(sentence.english, args)};
    error.key = std::string(sentence.key);
    error.args = std::move(args);
    return error;
}

// An Error thrown where the callers in between cannot pass a Result on (a database call deep
// inside a history operation, a project file while a send plan is packed): the boundary that
// catches it shows the Error it carries, in the user's language. what() is the English message.
class ErrorException : public std::runtime_error {
  public:
    explicit ErrorException(Error error)
        : std::runtime_error(error.message), error_(std::move(error)) {}
    const Error& error() const { return error_; }

  private:
    Error error_;
};

// The sentence whose one value is why `thrown` was thrown; an ErrorException's Error is
// wrapped whole, so that its sentence is translated too.
inline Error errorFromException(ErrorKind kind, std::string file, const MessageTemplate& sentence,
                                const std::exception& thrown) {
    Error error = keyedError(kind, std::move(file), sentence, {thrown.what()});
    if (const auto* carried = dynamic_cast<const ErrorException*>(&thrown))
        return std::move(error).because(0, carried->error());
    return error;
}

// A value or the Error that kept it from being made. Reading the value of a failed result is a
// programming error and throws std::logic_error.
template <class T> class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        check();
        return std::get<0>(state_);
    }
    const T& value() const& {
        check();
        return std::get<0>(state_);
    }
    T&& value() && {
        check();
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    T valueOr(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }

    const Error& error() const {
        if (ok())
            throw std::logic_error("Result::error() read on a successful result");
        return std::get<1>(state_);
    }

  private:
    void check() const {
        if (!ok())
            throw std::logic_error("Result::value() read on a failed result: " +
                                   std::get<1>(state_).message);
    }

    std::variant<T, Error> state_;
};

// Success carries nothing; `return {};` means it worked.
template <> class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }

    const Error& error() const {
        if (ok())
            throw std::logic_error("Result::error() read on a successful result");
        return *error_;
    }

  private:
    std::optional<Error> error_;
};

} // namespace halvane
