#pragma once
// What the sign's receiver recognises in the byte stream.

#include "sim/SignWire.h"
#include "sim/SimBytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halvane::sim {

// Line time is counted in 1/24 microseconds: a byte takes 10 bits / 9600 baud = 25/24 ms,
// exactly, and the simulator reads its clock in microseconds.
inline constexpr std::int64_t kLineUnitsPerUs = 24;
inline constexpr std::int64_t kLineUnitsPerMs = 1000 * kLineUnitsPerUs;
inline constexpr std::int64_t kLineUnitsPerByte = 25 * 1000;

inline std::int64_t lineUnitsToMsRoundedUp(std::int64_t units) {
    return (units + kLineUnitsPerMs - 1) / kLineUnitsPerMs;
}

// When bytes reached the simulator. It cannot see them arrive, only find them when it reads:
// they came after the last read that found the line empty and before the read that found them.
// Both are microseconds of the simulator's clock.
struct Arrival {
    std::int64_t earliestUs = 0;
    std::int64_t latestUs = 0;
};

// A moment of the modelled line (line units): as measured from the moments the simulator read
// the bytes, and as early as it can have been had every byte arrived the moment after the
// simulator last found the line empty.
struct LineMoment {
    std::int64_t measured = 0;
    std::int64_t earliest = 0;
};

// The quiet line before a byte (line units): as measured, and the most it can have been. The two
// differ only by how late the simulator read the bytes around it; on an idle machine by less
// than a millisecond.
struct QuietLine {
    std::int64_t measured = 0;
    std::int64_t atMost = 0;
};

// The quiet line between `before` and a byte that began on the line at `measuredStart` and
// had arrived by `latestArrival`.
inline QuietLine quietBetween(LineMoment before, std::int64_t measuredStart,
                              std::int64_t latestArrival) {
    const std::int64_t measured = measuredStart - before.measured;
    const std::int64_t atMost = latestArrival - before.earliest;
    return {measured, atMost > measured ? atMost : measured};
}

// One program item frame: a display item or one bitmap frame of a text item.
struct ItemFrame {
    std::uint8_t sequence = 0;
    Bytes dateWindow; // 15 bytes
    std::uint8_t nonStop = 0;
    Bytes reserved; // 4 bytes
    std::uint8_t outsideHours = 0;
    std::uint8_t entry = 0;
    std::uint8_t exit = 0;
    std::uint8_t speed = 0;
    std::uint8_t pause = 0;
    std::uint8_t label = 0;
    std::uint8_t kind = 0;
    std::uint8_t part = 0;
    Bytes content;
    std::uint8_t checksum = 0;

    bool isBitmapFrame() const { return kind == 0xF5 || kind == 0xF6 || kind == 0xF7; }
};

// A frame that breaks one of the line's rules: which rule, what was wrong, and where in the
// received stream the frame began.
struct Violation {
    std::string sign; // the address the frame was for
    std::string rule;
    std::string detail;
    std::size_t atByte = 0;
};

enum class ReceivedKind {
    Preamble,     // 55 FF 55: a sender opened the line for one or more frames
    Command,      // a command frame whose checksum (where it has one) is right
    Item,         // a program item frame whose checksum is right
    Escaped,      // an escaped frame whose CRC is right
    StartDisplay, // the raw text "Startdisplay"
    UploadEnd,    // a lone trailer (FF 28) that closes an upload
    BadCheck,     // a whole frame that is damaged (checksum, CRC, length): never answered
    Skipped,      // bytes that fit no frame
};

struct ReceivedFrame {
    ReceivedKind kind = ReceivedKind::Skipped;
    Bytes raw; // the bytes as they came, for the log
    // Line times (line units) of the frame's first and last byte, and of the byte before it
    // (nothing for the first byte received).
    LineMoment lastByteDone;
    std::int64_t firstByteStart = 0;   // as measured
    std::int64_t firstByteArrival = 0; // the latest it can have arrived
    std::optional<LineMoment> previousByteDone;
    // The quiet line before each 0xF0 byte of the frame.
    std::vector<QuietLine> quietBeforeF0;
    std::string address;                  // Command, Item, Escaped; BadCheck when known
    std::uint8_t command = 0;             // Command and Escaped
    Bytes body;                           // Command: the body without its checksum
    std::optional<std::uint8_t> checksum; // Command: the checksum byte where it has one
    ItemFrame item;                       // Item
    wire::EscapedFields escaped;          // Escaped
    std::string problem;                  // BadCheck: what is wrong
    std::size_t offset = 0;               // of its first byte in the received stream
    // The rules the frame breaks; a sign takes in and answers only a frame without any
    // (unless told to be lenient).
    std::vector<Violation> violations;

    void violate(std::string rule, std::string detail) {
        violations.push_back({address, std::move(rule), std::move(detail), offset});
    }
};

const char* kindName(ReceivedKind kind);

} // namespace halvane::sim
