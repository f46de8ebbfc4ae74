#include "sim/SignAnswers.h"

namespace halvane::sim {

namespace {

constexpr std::uint8_t kDone = 0xAA;

std::optional<Bytes> commandAnswer(const SignState& sign, const ReceivedFrame& frame) {
    const Bytes& body = frame.body;
    switch (frame.command) {
    case 0xA2: // counter, high byte first
        return Bytes{static_cast<std::uint8_t>(sign.counter >> 8),
                     static_cast<std::uint8_t>(sign.counter & 0xFF)};
    case 0xA9:
        return Bytes(sign.service.begin(), sign.service.end());
    case 0xA3: // style, rotation and random switch echo their value
    case 0xAB:
    case 0xAC:
        return Bytes{body.back()};
    case 0xA5: // checked bodies are acknowledged with their checksum
    case 0xA6:
    case 0xA8:
    case 0xDB:
    case 0xDD:
    case 0xF8:
        return Bytes{*frame.checksum};
    default:
        return Bytes{kDone};
    }
}

std::optional<Bytes> escapedAnswer(const SignState& sign, const ReceivedFrame& frame,
                                   const EscapedAnswerFaults& faults) {
    if (frame.escaped.direction != kFromApplication)
        return std::nullopt;
    if (frame.command == 0xE4) {
        const auto& v = sign.config().version;
        return buildSignAnswer(sign.address(), 0xE4, Bytes(v.begin(), v.end()), faults.badCrc);
    }
    Bytes status{faults.status.value_or(0)};
    return buildSignAnswer(sign.address(), frame.command, status, faults.badCrc);
}

} // namespace

std::optional<Bytes> answerFor(const SignState& sign, const ReceivedFrame& frame,
                               const EscapedAnswerFaults& faults) {
    switch (frame.kind) {
    case ReceivedKind::Command:
        return commandAnswer(sign, frame);
    case ReceivedKind::Item:
        return Bytes{frame.item.checksum};
    case ReceivedKind::Escaped:
        return escapedAnswer(sign, frame, faults);
    default:
        return std::nullopt;
    }
}

} // namespace halvane::sim
