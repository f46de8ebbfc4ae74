/*
 * Plays a sign against a FakeLine. Each byte the application writes goes through a
 * CommandFrameParser, and every completed event is recorded. An event addressed to this sign or to
 * the broadcast address is answered. The answer comes from an override for the command byte if
 * there is one, otherwise from the standard answer for a command frame or an escaped frame. It is
 * queued on the line after answerDelayMs.
 */
#include "support/ScriptedSign.h"

#include "core/link/Checksum.h"

namespace halvane::test {

using namespace halvane::link;

ScriptedSign::ScriptedSign(FakeLine& line, std::string addr)
    : address(std::move(addr)), line_(line) {
    // This runs from FakeLine::write outside the line's lock, so handle can queue answers. The
    // sign must outlive the line's use of it.
    line_.onByteWritten = [this](std::uint8_t b) { onByte(b); };
}

std::vector<ParsedCommandFrame> ScriptedSign::frames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

std::vector<CommandStreamEvent::Kind> ScriptedSign::eventKinds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return kinds_;
}

void ScriptedSign::onByte(std::uint8_t byte) {
    const std::uint8_t one[1] = {byte};
    // Events are drained after every byte, so an answer is queued as soon as the last byte of its
    // frame is written.
    parser_.feed(one);
    while (auto ev = parser_.next())
        handle(*ev);
}

void ScriptedSign::handle(const CommandStreamEvent& ev) {
    ParsedCommandFrame frame;
    std::optional<EscapedFrame> escaped;
    if (ev.kind == CommandStreamEvent::Kind::Frame) {
        frame = ev.frame;
    } else if (ev.kind == CommandStreamEvent::Kind::Escaped) {
        const auto parsed = parseEscapedFrame(ev.bytes);
        // An escaped frame that fails to parse is dropped before it is recorded, so it appears in
        // neither eventKinds nor frames.
        if (!parsed.ok())
            return;
        escaped = *parsed;
        frame.address = parsed->address;
        frame.command = parsed->command;
        frame.body = parsed->data;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Frames are recorded before the silent and address checks, so frames that get no answer
        // are still listed.
        kinds_.push_back(ev.kind);
        if (ev.kind == CommandStreamEvent::Kind::Frame || escaped)
            frames_.push_back(frame);
    }
    if (ev.kind != CommandStreamEvent::Kind::Frame && !escaped)
        return;
    if (silent || (frame.address != address && frame.address != kBroadcastAddress))
        return;
    std::optional<Bytes> answer;
    if (auto it = overrides.find(frame.command); it != overrides.end())
        answer = it->second(frame);
    else if (escaped)
        answer = standardEscapedAnswer(*escaped);
    else
        answer = standardAnswer(frame);
    if (answer)
        line_.sendToApplication(*answer, answerDelayMs);
}

std::optional<Bytes> ScriptedSign::standardAnswer(const ParsedCommandFrame& f) {
    if (f.trailer == kTrailerItem)
        return f.body.empty() ? std::nullopt : std::optional<Bytes>(Bytes{f.body.back()});
    switch (f.command) {
    case kSetStyle:
    case kRotate:
    case kRandomSwitch:
        return f.body.empty() ? std::nullopt : std::optional<Bytes>(Bytes{f.body.back()});
    case kRandomList:
    case kNormalSchedule:
    case kSpecialSchedule:
    case kSwitchOffTime:
    case kSwitchOnTime:
        return Bytes{f.body.empty() ? std::uint8_t{0} : f.body.back()};
    case kReadServiceSettings: {
        const auto b = serviceSettings.bytes();
        return Bytes(b.begin(), b.end());
    }
    case kReadCounter:
        // The counter is sent big-endian: the default 3000 gives 0x0B 0xB8.
        return Bytes{static_cast<std::uint8_t>(counter >> 8),
                     static_cast<std::uint8_t>(counter & 0xFF)};
    case kWriteServiceSettings:
        // The settings are stored, and acknowledged with their checksum byte, only when the body
        // has five bytes and the fifth equals byteSum of the first four.
        if (f.body.size() == 5 && byteSum(ByteView(f.body).first(4)) == f.body[4]) {
            serviceSettings = ServiceSettings::fromBytes(f.body);
            return Bytes{f.body[4]};
        }
        return std::nullopt;
    default:
        return Bytes{kAckOk};
    }
}

std::optional<Bytes> ScriptedSign::standardEscapedAnswer(const EscapedFrame& f) {
    // The answer carries the sign's own address, even for a broadcast frame. Its data is a single
    // 0x00 byte unless this is the version query, whose answer carries the four version bytes.
    EscapedFrame answer{kFromSign, address, f.command, {0x00}};
    if (f.command == kVersionQuery)
        answer.data.assign(version.begin(), version.end());
    return buildEscapedFrame(answer);
}

} // namespace halvane::test
