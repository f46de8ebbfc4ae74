#pragma once
// Test helpers for Result: the message of a failure, or nothing when it succeeded (for test
// messages that are printed whatever the outcome), and the value of a result expected to hold
// one.

#include "core/Result.h"

#include <optional>
#include <string>

namespace halvane::test {

// Also takes a partial outcome whose `error` is an optional Error (a history replay).
template <class R> std::string errorText(const R& result) {
    if constexpr (requires { result.error.has_value(); })
        return result.error ? result.error->message : std::string();
    else
        return result.ok() ? std::string() : result.error().message;
}

template <class T> const T& valueOf(const Result<T>& result) {
    return result.value();
}

} // namespace halvane::test
