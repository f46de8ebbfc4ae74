#include "sim/FrameClassifier.h"

#include "core/link/CommandSet.h"

#include <algorithm>
#include <string_view>

namespace halvane::sim {

const char* kindName(ReceivedKind kind) {
    switch (kind) {
    case ReceivedKind::Preamble:
        return "preamble";
    case ReceivedKind::Command:
        return "command";
    case ReceivedKind::Item:
        return "item";
    case ReceivedKind::Escaped:
        return "escaped";
    case ReceivedKind::StartDisplay:
        return "startdisplay";
    case ReceivedKind::UploadEnd:
        return "upload-end";
    case ReceivedKind::BadCheck:
        return "bad-check";
    case ReceivedKind::Skipped:
        return "skipped";
    }
    return "?";
}

namespace {

using link::CommandStreamEvent;

// Item frame body after the sequence number: 15 date window, non-stop, 4 reserved, outside
// hours, entry, exit, speed, pause, label, kind, part; then content and its checksum.
constexpr std::size_t kItemFixedBytes = 28;

ReceivedFrame bad(const CommandStreamEvent& event, std::string problem) {
    ReceivedFrame frame;
    frame.kind = ReceivedKind::BadCheck;
    frame.address = event.frame.address;
    frame.command = event.frame.command;
    frame.problem = std::move(problem);
    return frame;
}

// Commands whose body ends in a checksum of all the body bytes before it (for the random list
// that includes its 0x00 and count bytes).
bool hasChecksum(std::uint8_t command) {
    switch (command) {
    case link::kSetMaster:
    case link::kSwitchOffTime:
    case link::kSwitchOnTime:
    case link::kWriteServiceSettings:
    case link::kNormalSchedule:
    case link::kSpecialSchedule:
    case link::kRandomList:
        return true;
    default:
        return false;
    }
}

bool isKnownCommand(std::uint8_t command) {
    static constexpr std::uint8_t kKnown[] = {
        link::kSetMaster,      link::kReadCounter,         link::kSetStyle,
        link::kDeleteAll,      link::kSwitchOffTime,       link::kSwitchOnTime,
        link::kWriteServiceSettings, link::kReadServiceSettings, link::kRotate,
        link::kRandomSwitch,   link::kSetClock,            link::kNormalSchedule,
        link::kNormalBrightness, link::kSpecialSchedule,   link::kSpecialBrightness,
        link::kOutline,        link::kTemperatureCorrection, link::kRandomList};
    return std::find(std::begin(kKnown), std::end(kKnown), command) != std::end(kKnown);
}

ReceivedFrame command(const CommandStreamEvent& event) {
    const link::ParsedCommandFrame& parsed = event.frame;
    if (!isKnownCommand(parsed.command))
        return bad(event, "unknown command");
    if (auto expected = link::commandBodyLength(parsed.command, parsed.body);
        expected && *expected != parsed.body.size())
        return bad(event, "body of the wrong length");
    ReceivedFrame frame;
    frame.kind = ReceivedKind::Command;
    frame.address = parsed.address;
    frame.command = parsed.command;
    frame.body = parsed.body;
    if (parsed.command == link::kRandomList &&
        (parsed.body.size() < 3 || parsed.body[0] != 0x00))
        return bad(event, "random list without its 0x00 and count");
    if (hasChecksum(parsed.command)) {
        if (parsed.body.empty())
            return bad(event, "checksum missing");
        const std::size_t covered = parsed.body.size() - 1;
        if (link::byteSum(ByteView(parsed.body).first(covered)) != parsed.body[covered])
            return bad(event, "wrong checksum");
        frame.checksum = parsed.body[covered];
        frame.body.resize(covered);
    }
    return frame;
}

ReceivedFrame item(const CommandStreamEvent& event) {
    const link::ParsedCommandFrame& parsed = event.frame;
    const Bytes& b = parsed.body;
    if (b.size() < kItemFixedBytes + 2)
        return bad(event, "item frame too short");
    ItemFrame item;
    item.sequence = parsed.command;
    item.dateWindow.assign(b.begin(), b.begin() + 15);
    item.nonStop = b[15];
    item.reserved.assign(b.begin() + 16, b.begin() + 20);
    item.outsideHours = b[20];
    item.entry = b[21];
    item.exit = b[22];
    item.speed = b[23];
    item.pause = b[24];
    item.label = b[25];
    item.kind = b[26];
    item.part = b[27];
    item.content.assign(b.begin() + kItemFixedBytes, b.end() - 1);
    item.checksum = b.back();
    if (link::byteSum(item.content) != item.checksum)
        return bad(event, "wrong checksum");
    ReceivedFrame frame;
    frame.kind = ReceivedKind::Item;
    frame.address = parsed.address;
    frame.item = std::move(item);
    return frame;
}

ReceivedFrame escaped(const CommandStreamEvent& event) {
    link::EscapedFrameParse parse = link::parseEscapedFrame(event.bytes);
    ReceivedFrame frame;
    if (!parse.ok()) {
        frame.kind = ReceivedKind::BadCheck;
        frame.problem = parse.error;
        return frame;
    }
    frame.kind = ReceivedKind::Escaped;
    frame.address = parse.frame.address;
    frame.command = parse.frame.command;
    frame.escaped = std::move(parse.frame);
    return frame;
}

// Raw bytes: "Startdisplay" wherever it occurs, the rest skipped.
std::vector<ReceivedFrame> rawBytes(const Bytes& bytes) {
    constexpr std::string_view kText = link::kStartDisplay;
    std::vector<ReceivedFrame> out;
    auto emit = [&](ReceivedKind kind, Bytes::const_iterator from, Bytes::const_iterator to) {
        if (from == to)
            return;
        ReceivedFrame frame;
        frame.kind = kind;
        frame.raw.assign(from, to);
        out.push_back(std::move(frame));
    };
    auto start = bytes.begin();
    for (;;) {
        auto found = std::search(start, bytes.end(), kText.begin(), kText.end());
        emit(ReceivedKind::Skipped, start, found);
        if (found == bytes.end())
            break;
        emit(ReceivedKind::StartDisplay, found, found + static_cast<std::ptrdiff_t>(kText.size()));
        start = found + static_cast<std::ptrdiff_t>(kText.size());
    }
    return out;
}

} // namespace

std::vector<ReceivedFrame> classifyEvent(const CommandStreamEvent& event) {
    using Kind = CommandStreamEvent::Kind;
    ReceivedFrame frame;
    switch (event.kind) {
    case Kind::Preamble:
        frame.kind = ReceivedKind::Preamble;
        break;
    case Kind::Trailer:
        frame.kind = ReceivedKind::UploadEnd;
        break;
    case Kind::Escaped:
        frame = escaped(event);
        break;
    case Kind::Frame:
        frame = event.frame.trailer == link::kTrailerItem ? item(event) : command(event);
        break;
    case Kind::Other:
        return rawBytes(event.bytes);
    }
    frame.raw = event.bytes;
    return {std::move(frame)};
}

} // namespace halvane::sim
