#include "core/link/Answers.h"

#include "core/link/EscapeTable.h"
#include "core/link/EscapedFrame.h"

namespace halvane::link {

std::size_t expectedEscapedAnswerLength(std::uint8_t command) {
    return command == kVersionQuery ? kVersionAnswerLength : kEscapedAnswerLength;
}

namespace {
std::string startError(ByteView answer, std::size_t needed) {
    if (answer.size() < needed)
        return "answer too short (" + std::to_string(answer.size()) + " of " +
               std::to_string(needed) + " bytes)";
    if (answer[0] != kFrameDelimiter)
        return "answer does not start with 0x7E";
    return {};
}
} // namespace

AnswerCheck checkStatusAnswer(ByteView answer) {
    AnswerCheck check;
    check.error = startError(answer, kStatusPosition + 1);
    if (!check.error.empty())
        return check;
    if (answer[kStatusPosition] != 0) {
        check.error = "sign answered with status " + std::to_string(answer[kStatusPosition]);
        return check;
    }
    check.ok = true;
    return check;
}

SignVersion parseVersionAnswer(ByteView answer, char decimalSeparator) {
    const std::string error = startError(answer, kStatusPosition + 4);
    if (!error.empty()) {
        SignVersion v;
        v.error = error;
        return v;
    }
    return signVersionFromBytes(answer[15], answer[16], answer[17], answer[18], decimalSeparator);
}

bool isDetectionAnswer(ByteView answer) {
    return answer.size() >= kDetectionAnswerMinimum && answer[0] == kFrameDelimiter &&
           answer[1] == kFromSign && answer.back() == kFrameDelimiter;
}

} // namespace halvane::link
