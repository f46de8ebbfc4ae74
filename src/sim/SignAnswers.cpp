#include "sim/SignAnswers.h"

#include "sim/SignWire.h"

namespace halvane::sim {

namespace {

constexpr std::uint8_t kDone = 0xAA;

// The sign's answer: 7E 02 address command length data CRC 7E, stuffed. With corruptCrc the
// CRC is deliberately wrong (fault injection).
Bytes signAnswer(const std::string& address, std::uint8_t command, Bytes data, bool corruptCrc) {
    return wire::encodeEscaped({wire::kFromSign, address, command, std::move(data)}, corruptCrc);
}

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
    if (frame.escaped.direction != wire::kFromApplication)
        return std::nullopt;
    if (frame.command == wire::kVersionQuery) {
        const auto& v = sign.config().version;
        return signAnswer(sign.address(), frame.command, Bytes(v.begin(), v.end()), faults.badCrc);
    }
    return signAnswer(sign.address(), frame.command, Bytes{faults.status.value_or(0)},
                      faults.badCrc);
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
