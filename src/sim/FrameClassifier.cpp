/*
 * Turns each LineEvent from the cutter into ReceivedFrame records. Preambles and lone trailers map
 * directly, escaped frames are decoded, and header frames become commands or item frames once
 * their trailer, length and checksum are checked. Stray bytes are searched for "Startdisplay". A
 * rule break yields either a BadCheck frame built by bad(), which keeps the address, command and
 * offset, or a violation attached to a frame that is otherwise accepted.
 */
#include "sim/FrameClassifier.h"

#include "sim/SignWire.h"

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

// The problem text is copied into the frame's own field before it is moved into violate, so both
// places hold it.
ReceivedFrame bad(const LineEvent& event, std::string rule, std::string problem) {
    ReceivedFrame frame;
    frame.kind = ReceivedKind::BadCheck;
    frame.address = event.address;
    frame.command = event.command;
    frame.offset = event.offset;
    frame.problem = problem;
    frame.violate(std::move(rule), std::move(problem));
    return frame;
}

// Commands whose body ends in a checksum of all the body bytes before it (for the random list
// that includes its 0x00 and count bytes).
bool hasChecksum(std::uint8_t command) {
    switch (command) {
    case 0xA0: // master address
    case 0xA5: // switch-off time
    case 0xA6: // switch-on time
    case 0xA8: // service settings
    case 0xDB: // normal schedule
    case 0xDD: // special schedule
    case 0xF8: // random list
        return true;
    default:
        return false;
    }
}

ReceivedFrame command(const LineEvent& event) {
    if (!isKnownCommand(event.command))
        return bad(event, "unknown-command", "unknown command");
    // The checks run in a fixed order (unknown command, trailer, length, checksum), so a frame
    // with several faults reports only the first one.
    if (event.trailer != wire::kCommandTrailer)
        return bad(event, "trailer", "command frame ended by FF 27 instead of FF 28");
    if (event.lengthProblem && event.command == 0xF8)
        return bad(event, "random-list-count",
                   "count byte says " + std::to_string(event.body.size() >= 2 ? event.body[1] : 0) +
                       " animations where " +
                       std::to_string(event.body.size() >= 3 ? event.body.size() - 3 : 0) +
                       " follow");
    if (event.lengthProblem)
        return bad(event, "length", *event.lengthProblem);
    ReceivedFrame frame;
    frame.kind = ReceivedKind::Command;
    frame.address = event.address;
    frame.command = event.command;
    frame.offset = event.offset;
    frame.body = event.body;
    // A random list whose length is consistent but whose first byte is not 0x00 is still rejected
    // here.
    if (event.command == 0xF8 && (event.body.size() < 3 || event.body[0] != 0x00))
        return bad(event, "length", "random list without its 0x00 and count");
    if (hasChecksum(event.command)) {
        if (event.body.empty())
            return bad(event, "checksum", "checksum missing");
        // The last body byte is a sum over every byte before it; it is stored apart and cut off,
        // so an 0xA8 body of five bytes leaves the four settings in frame.body.
        const std::size_t covered = event.body.size() - 1;
        if (wire::byteSum(ByteView(event.body).first(covered)) != event.body[covered])
            return bad(event, "checksum", "wrong checksum");
        frame.checksum = event.body[covered];
        frame.body.resize(covered);
    }
    return frame;
}

ReceivedFrame item(const LineEvent& event) {
    const Bytes& b = event.body;
    // The fixed part, at least one content byte and the checksum must all be present before the
    // fixed offsets up to 27 are read.
    if (b.size() < kItemFixedBytes + 2)
        return bad(event, "item-length", "item frame too short");
    ItemFrame item;
    item.sequence = event.command;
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
    // Unlike a command checksum, the item checksum covers only the content, not the fixed item
    // bytes.
    if (wire::byteSum(item.content) != item.checksum)
        return bad(event, "checksum", "wrong checksum");
    ReceivedFrame frame;
    frame.kind = ReceivedKind::Item;
    frame.address = event.address;
    frame.offset = event.offset;
    frame.item = std::move(item);
    // A length mismatch does not reject an item whose checksum holds: it stays an Item and carries
    // a violation.
    if (event.lengthProblem)
        frame.violate("item-length", *event.lengthProblem);
    return frame;
}

ReceivedFrame escaped(const LineEvent& event) {
    wire::EscapedDecode decoded = wire::decodeEscaped(event.bytes);
    ReceivedFrame frame;
    frame.offset = event.offset;
    if (!decoded.fields) {
        frame.kind = ReceivedKind::BadCheck;
        frame.problem = decoded.problem;
        // Only the decoder's "wrong CRC" problem maps to the "crc" rule; every other decode
        // failure is filed as "escaped-frame".
        frame.violate(decoded.problem == "wrong CRC" ? "crc" : "escaped-frame", decoded.problem);
        return frame;
    }
    frame.kind = ReceivedKind::Escaped;
    frame.address = decoded.fields->address;
    frame.command = decoded.fields->command;
    frame.escaped = std::move(*decoded.fields);
    return frame;
}

// Raw bytes: "Startdisplay" wherever it occurs, the rest skipped.
std::vector<ReceivedFrame> rawBytes(const Bytes& bytes) {
    constexpr std::string_view kText = wire::kStartDisplay;
    std::vector<ReceivedFrame> out;
    auto emit = [&](ReceivedKind kind, Bytes::const_iterator from, Bytes::const_iterator to) {
        if (from == to)
            return;
        ReceivedFrame frame;
        frame.kind = kind;
        frame.raw.assign(from, to);
        out.push_back(std::move(frame));
    };
    // For "ab" followed by the text, the loop yields Skipped "ab", then StartDisplay, then stops
    // at the end; with two frames present, the StartDisplay gets flagged below.
    auto start = bytes.begin();
    for (;;) {
        auto found = std::search(start, bytes.end(), kText.begin(), kText.end());
        // emit drops empty ranges, so a leading or trailing text, or two texts back to back, adds
        // no empty Skipped frame.
        emit(ReceivedKind::Skipped, start, found);
        if (found == bytes.end())
            break;
        emit(ReceivedKind::StartDisplay, found, found + static_cast<std::ptrdiff_t>(kText.size()));
        start = found + static_cast<std::ptrdiff_t>(kText.size());
    }
    // The sign takes the text only on its own, not among other bytes.
    if (out.size() > 1)
        for (ReceivedFrame& frame : out)
            if (frame.kind == ReceivedKind::StartDisplay)
                frame.violate("startdisplay", "\"Startdisplay\" among other bytes");
    return out;
}

} // namespace

std::vector<ReceivedFrame> classifyEvent(const LineEvent& event) {
    using Kind = LineEvent::Kind;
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
    case Kind::Truncated:
        frame = bad(event, "truncated-frame",
                    "frame cut short after " + std::to_string(event.bytes.size()) +
                        " bytes: the line fell quiet before its end");
        break;
    case Kind::Frame:
        // A frame closed by the item trailer counts as an item if its command byte is unknown or
        // its body is longer than the fixed item part; everything else goes to command(), where a
        // wrong trailer is rejected.
        frame = event.trailer == wire::kItemTrailer && !isKnownCommand(event.command) ? item(event)
                : event.trailer == wire::kItemTrailer && event.body.size() > kItemFixedBytes
                    ? item(event)
                    : command(event);
        break;
    case Kind::Other: {
        std::vector<ReceivedFrame> frames = rawBytes(event.bytes);
        // Each piece gets the offset where the whole event starts, not its own position within the
        // bytes.
        for (ReceivedFrame& f : frames)
            f.offset = event.offset;
        return frames;
    }
    }
    // Every single-frame result, including one built by bad(), carries the whole event's bytes as
    // raw.
    frame.raw = event.bytes;
    frame.offset = event.offset;
    return {std::move(frame)};
}

} // namespace halvane::sim
