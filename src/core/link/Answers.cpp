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

Result<void> checkStatusAnswer(ByteView answer) {
    const std::string error = startError(answer, kStatusPosition + 1);
    if (!error.empty())
        return Error{ErrorKind::Answer, "", error};
    if (answer[kStatusPosition] != 0)
        return Error{ErrorKind::Answer, "",
                     "sign answered with status " + std::to_string(answer[kStatusPosition])};
    return {};
}

Result<SignVersion> parseVersionAnswer(ByteView answer, char decimalSeparator) {
    const std::string error = startError(answer, kStatusPosition + 4);
    if (!error.empty())
        return Error{ErrorKind::Answer, "", error};
    return signVersionFromBytes(answer[15], answer[16], answer[17], answer[18], decimalSeparator);
}

bool isDetectionAnswer(ByteView answer) {
    return answer.size() >= kDetectionAnswerMinimum && answer[0] == kFrameDelimiter &&
           answer[1] == kFromSign && answer.back() == kFrameDelimiter;
}

} // namespace halvane::link
