/*
 * Gives each status key its message key and colour; only AnswerError is red.
 */
#include "core/link/JobObserver.h"

namespace halvane::link {

std::string_view statusKeyName(StatusKey key) {
    switch (key) {
    case StatusKey::Sending:
        return "Sending";
    case StatusKey::SendingOk:
        return "SendingOk";
    case StatusKey::AnswerError:
        return "AnswerError";
    }
    // A value outside the enum falls back to the error key.
    return "AnswerError";
}

StatusColour statusColourOf(StatusKey key) {
    return key == StatusKey::AnswerError ? StatusColour::Red : StatusColour::Green;
}

} // namespace halvane::link
