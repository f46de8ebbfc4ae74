/*
 * Checks answers read from the link. Each parser first tests the length and the start delimiter,
 * then reads its fields, and reports any failure as an Answer error built from a keyed sentence.
 */
#include "core/link/Answers.h"

#include "core/link/EscapeTable.h"
#include "core/link/EscapedFrame.h"
#include "core/link/LinkMessages.h"

#include <optional>

namespace halvane::link {

std::size_t expectedEscapedAnswerLength(std::uint8_t command) {
    // The version query has an answer length of its own; every other command expects the common
    // one.
    return command == kVersionQuery ? kVersionAnswerLength : kEscapedAnswerLength;
}

namespace {
std::optional<Error> startError(ByteView answer, std::size_t needed) {
    // The length is tested before answer[0] is read, so a short or empty answer is never indexed
    // past its end.
    if (answer.size() < needed)
        return keyedError(ErrorKind::Answer, "", messages::kAnswerTooShort,
                          {std::to_string(answer.size()), std::to_string(needed)});
    if (answer[0] != kFrameDelimiter)
        return keyedError(ErrorKind::Answer, "", messages::kAnswerBadStart);
    return std::nullopt;
}
} // namespace

Result<void> checkStatusAnswer(ByteView answer) {
    if (auto error = startError(answer, kStatusPosition + 1))
        return *error;
    if (answer[kStatusPosition] != 0)
        return keyedError(ErrorKind::Answer, "", messages::kAnswerStatus,
                          {std::to_string(answer[kStatusPosition])});
    return {};
}

Result<SignVersion> parseVersionAnswer(ByteView answer, char decimalSeparator) {
    if (auto error = startError(answer, kStatusPosition + 4))
        return *error;
    // Bytes 15 to 18 go to signVersionFromBytes together with the decimal separator.
    return signVersionFromBytes(answer[15], answer[16], answer[17], answer[18], decimalSeparator);
}

bool isDetectionAnswer(ByteView answer) {
    // The size test runs first, so answer[1] and back() are read only on answers of at least
    // kDetectionAnswerMinimum bytes.
    return answer.size() >= kDetectionAnswerMinimum && answer[0] == kFrameDelimiter &&
           answer[1] == kFromSign && answer.back() == kFrameDelimiter;
}

} // namespace halvane::link
