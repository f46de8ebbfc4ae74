/*
 * Recognises one frame at the front of the received bytes and reports either how many bytes it
 * took or that more are needed. parseNextFrame first tries the fixed tokens: preamble, the
 * Startdisplay text and a lone FF 28. It then tries a 7E-delimited frame and, only inside a
 * session, an FF 00 addressed frame; anything else is skipped one byte at a time. An addressed
 * frame is read both as a command, shaped by kCommandShapes, and as an item of each possible
 * content length. The shortest reading whose trailer and checksum hold wins. With context.final,
 * readings still waiting for bytes give up instead.
 */
#include "sim/FrameParser.h"

#include <algorithm>
#include <array>
#include <vector>

namespace halvane::sim {

// Gives the name FrameLog writes after "rx"; "?" only for a value outside the enum.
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

constexpr std::array<std::uint8_t, 3> kPreamble{0x55, 0xFF, 0x55};
constexpr std::string_view kStartDisplay = "Startdisplay";
constexpr std::size_t kAddressOffset = 2;   // after FF 00
constexpr std::size_t kCommandOffset = 12;  // after the ten address bytes
constexpr std::size_t kBodyOffset = 13;
// The sequence number sits at offset 0 and the part byte at 28, so item content starts at
// kCommandOffset + 29 = 41.
constexpr std::size_t kItemHeader = 29;     // sequence .. part
// Caps the scan of a digit body: 256 body bytes without any 0xFF rule that reading out instead of
// waiting on.
constexpr std::size_t kMaxVariableBody = 256;
// Caps the scan for the closing 0x7E in the same way.
constexpr std::size_t kMaxEscapedFrame = 8192;

// How each command's body is delimited.
enum class BodyRule { Fixed, FixedWithSum, DigitsWithSum, RandomList };
struct CommandShape {
    std::uint8_t command;
    BodyRule rule;
    std::size_t length; // Fixed / FixedWithSum: data bytes before the checksum
};
constexpr std::array<CommandShape, 18> kCommandShapes{{
    {0xA0, BodyRule::FixedWithSum, 10}, // master address
    {0xA2, BodyRule::Fixed, 0},         // read counter
    {0xA3, BodyRule::Fixed, 2},         // hardware style
    {0xA4, BodyRule::Fixed, 0},         // delete all
    {0xA5, BodyRule::DigitsWithSum, 0}, // switch-off time
    {0xA6, BodyRule::DigitsWithSum, 0}, // switch-on time
    {0xA8, BodyRule::FixedWithSum, 4},  // write service settings
    {0xA9, BodyRule::Fixed, 0},         // read service settings
    {0xAB, BodyRule::Fixed, 2},         // rotation
    {0xAC, BodyRule::Fixed, 2},         // random switch
    {0xDA, BodyRule::Fixed, 13},        // clock
    {0xDB, BodyRule::DigitsWithSum, 0}, // normal schedule
    {0xDC, BodyRule::Fixed, 1},         // normal brightness
    {0xDD, BodyRule::DigitsWithSum, 0}, // special schedule
    {0xDE, BodyRule::Fixed, 1},         // special brightness
    {0xE0, BodyRule::Fixed, 2},         // outline
    {0xE1, BodyRule::Fixed, 2},         // temperature correction
    {0xF8, BodyRule::RandomList, 0},    // random list
}};

// Linear search of the table; nullptr for an unknown command, which readCommand turns into no
// match.
const CommandShape* shapeOf(std::uint8_t command) {
    for (const auto& shape : kCommandShapes)
        if (shape.command == command)
            return &shape;
    return nullptr;
}

// One reading of the bytes after FF 00.
struct Candidate {
    // NoMatch: the trailer is not where this reading puts it. NeedMore: too few bytes to decide.
    // Match: trailer and checksum hold. Bad: the trailer holds but the checksum does not.
    enum Outcome { NoMatch, NeedMore, Match, Bad } outcome = NoMatch;
    std::size_t length = 0;
    ReceivedFrame frame;
};

Candidate needMore() {
    Candidate c;
    c.outcome = Candidate::NeedMore;
    return c;
}

// Reads at and at + 1 unchecked; every caller first checks that the buffer reaches past both.
bool trailerAt(ByteView b, std::size_t at, std::uint8_t second) {
    return b[at] == 0xFF && b[at + 1] == second;
}

// checksumAt 0 stands for "no checksum byte", since a real checksum can never sit before the body
// at 13.
Candidate commandFrame(ByteView b, std::size_t bodyEnd, std::size_t checksumAt,
                       std::size_t length, bool sumOk) {
    Candidate c;
    c.outcome = sumOk ? Candidate::Match : Candidate::Bad;
    c.length = length;
    c.frame.kind = sumOk ? ReceivedKind::Command : ReceivedKind::BadCheck;
    c.frame.command = b[kCommandOffset];
    c.frame.body.assign(b.begin() + kBodyOffset, b.begin() + bodyEnd);
    if (checksumAt != 0)
        c.frame.checksum = b[checksumAt];
    return c;
}

// Example: A3 has two data bytes and no sum, so the trailer is at 15 and the frame is 17 bytes. A0
// has ten data bytes and a sum, so the checksum is at 23, the trailer at 24 and the frame is 26
// bytes.
Candidate readFixed(ByteView b, std::size_t dataLength, bool withSum) {
    std::size_t checksumAt = withSum ? kBodyOffset + dataLength : 0;
    std::size_t trailer = kBodyOffset + dataLength + (withSum ? 1 : 0);
    if (b.size() < trailer + 2)
        return needMore();
    if (!trailerAt(b, trailer, 0x28))
        return {};
    // A body without a checksum always counts as correct.
    bool sumOk = !withSum || byteSum(b.subspan(kBodyOffset, dataLength)) == b[checksumAt];
    return commandFrame(b, kBodyOffset + dataLength, checksumAt, trailer + 2, sumOk);
}

// Schedule and switch times: digits, their sum, FF 28. Digits never contain 0xFF, so the first
// 0xFF is either the trailer or a sum that happens to be 0xFF.
Candidate readDigitsWithSum(ByteView b) {
    std::size_t limit = std::min(b.size(), kBodyOffset + kMaxVariableBody);
    std::size_t p = kBodyOffset;
    while (p < limit && b[p] != 0xFF)
        ++p;
    if (p == limit)
        return b.size() >= kBodyOffset + kMaxVariableBody ? Candidate{} : needMore();
    if (p + 1 >= b.size())
        return needMore();
    // FF 28 at p: the byte before is the checksum and the digits run from 13 to p - 2. Example:
    // digits 31 32, sum 63, then FF 28 puts p at 16 and the frame length at 18.
    if (b[p + 1] == 0x28) {
        // FF 28 straight after the command leaves no byte for the checksum.
        if (p == kBodyOffset)
            return {}; // no room for a checksum
        bool sumOk = byteSum(b.subspan(kBodyOffset, p - 1 - kBodyOffset)) == b[p - 1];
        return commandFrame(b, p - 1, p - 1, p + 2, sumOk);
    }
    // Otherwise this first 0xFF must be a checksum of exactly 0xFF, followed by FF 28.
    if (b[p + 1] != 0xFF)
        return {};
    if (p + 2 >= b.size())
        return needMore();
    if (b[p + 2] != 0x28)
        return {};
    // Here the digits run from 13 to p - 1 and the checksum is the 0xFF at p.
    bool sumOk = byteSum(b.subspan(kBodyOffset, p - kBodyOffset)) == 0xFF;
    return commandFrame(b, p, p, p + 3, sumOk);
}

// Random list: 00, n, n list bytes, the sum of all of them, FF 28.
Candidate readRandomList(ByteView b) {
    if (b.size() < kBodyOffset + 2)
        return needMore();
    if (b[kBodyOffset] != 0x00)
        return {};
    // The list runs 00, n and n bytes, so the data is n + 2 bytes with the checksum after it.
    // Example: n = 3 puts the checksum at 18 and FF 28 at 19. The count byte limits the data to
    // 257 bytes.
    std::size_t dataLength = 2 + std::size_t{b[kBodyOffset + 1]};
    return readFixed(b, dataLength, true);
}

Candidate readCommand(ByteView b) {
    const CommandShape* shape = shapeOf(b[kCommandOffset]);
    if (!shape)
        return {};
    switch (shape->rule) {
    case BodyRule::Fixed:
        return readFixed(b, shape->length, false);
    case BodyRule::FixedWithSum:
        return readFixed(b, shape->length, true);
    case BodyRule::DigitsWithSum:
        return readDigitsWithSum(b);
    case BodyRule::RandomList:
        return readRandomList(b);
    }
    return {};
}

Candidate readItem(ByteView b, std::size_t contentLength) {
    // Content starts at 41, the checksum follows it and then FF 27, so the frame is checksumAt + 3
    // bytes long.
    std::size_t contentAt = kCommandOffset + kItemHeader;
    std::size_t checksumAt = contentAt + contentLength;
    if (b.size() < checksumAt + 3)
        return needMore();
    if (!trailerAt(b, checksumAt + 1, 0x27))
        return {};
    Candidate c;
    bool sumOk = byteSum(b.subspan(contentAt, contentLength)) == b[checksumAt];
    c.outcome = sumOk ? Candidate::Match : Candidate::Bad;
    c.length = checksumAt + 3;
    c.frame.kind = sumOk ? ReceivedKind::Item : ReceivedKind::BadCheck;
    ItemFrame& item = c.frame.item;
    // Offsets count from the sequence number at kCommandOffset, matching the 29-byte header
    // layout.
    auto at = [&](std::size_t offset) { return b[kCommandOffset + offset]; };
    item.sequence = at(0);
    item.dateWindow.assign(b.begin() + kCommandOffset + 1, b.begin() + kCommandOffset + 16);
    item.nonStop = at(16);
    item.reserved.assign(b.begin() + kCommandOffset + 17, b.begin() + kCommandOffset + 21);
    item.outsideHours = at(21);
    item.entry = at(22);
    item.exit = at(23);
    item.speed = at(24);
    item.pause = at(25);
    item.label = at(26);
    item.kind = at(27);
    item.part = at(28);
    item.content.assign(b.begin() + contentAt, b.begin() + checksumAt);
    item.checksum = b[checksumAt];
    return c;
}

// Bitmap frames carry 96 bytes (16-pixel rows) or 216 bytes (24-pixel rows); the trailer says
// which, so one receiver serves both sign sizes and frames meant for other signs.
std::vector<Candidate> itemCandidates(ByteView b) {
    // The kind byte sits 27 bytes after the sequence number, at 39.
    std::size_t kindAt = kCommandOffset + 27;
    if (b.size() <= kindAt)
        return {needMore()};
    std::uint8_t kind = b[kindAt];
    // These three kinds may carry either bitmap size, so both readings are offered and the trailer
    // position decides between them.
    if (kind == 0xF5 || kind == 0xF6 || kind == 0xF7)
        return {readItem(b, 96), readItem(b, 216)};
    // Every other kind is read with exactly one content byte.
    return {readItem(b, 1)};
}

// The bytes from FF 00 on: the shortest complete reading wins.
ParseStep readAddressedFrame(ByteView b, bool final) {
    ParseStep step;
    // The address is not complete yet: wait, or when final, skip the leading 0xFF.
    if (b.size() <= kCommandOffset) {
        step.needMore = !final;
        step.consumed = final ? 1 : 0;
        return step;
    }
    // The command byte and an item's sequence number share offset 12, so every reading is tried on
    // the same bytes.
    std::vector<Candidate> candidates{readCommand(b)};
    for (auto& c : itemCandidates(b))
        candidates.push_back(std::move(c));

    const Candidate* best = nullptr;
    bool anyNeedMore = false;
    // A Match beats any other outcome, and among Matches the shorter one wins. Example: if both
    // bitmap readings match, the 96-byte one, 140 bytes long, beats the 216-byte one, 260 bytes
    // long.
    for (const auto& c : candidates) {
        if (c.outcome == Candidate::Match && (!best || best->outcome != Candidate::Match ||
                                              c.length < best->length))
            best = &c;
        anyNeedMore = anyNeedMore || c.outcome == Candidate::NeedMore;
    }
    // No reading matches yet, but one may still: wait. A Bad reading is held back here, because a
    // longer reading could still match.
    if (!best && anyNeedMore && !final) {
        step.needMore = true;
        return step;
    }
    // Only when nothing can still match is the shortest Bad reading taken; it comes out as
    // BadCheck.
    if (!best)
        for (const auto& c : candidates)
            if (c.outcome == Candidate::Bad && (!best || c.length < best->length))
                best = &c;
    if (!best) {
        // No reading fits at all: drop the 0xFF alone so the scan resumes at the next byte.
        step.consumed = 1;
        return step;
    }
    step.frame = best->frame;
    // The ten address bytes sit at 2 to 11.
    step.frame.address.assign(b.begin() + kAddressOffset, b.begin() + kCommandOffset);
    step.consumed = best->length;
    return step;
}

ParseStep readEscaped(ByteView b, bool final) {
    ParseStep step;
    std::size_t limit = std::min(b.size(), kMaxEscapedFrame);
    std::size_t end = 1;
    // The scan starts at 1 to step over the opening 0x7E.
    while (end < limit && b[end] != 0x7E)
        ++end;
    if (end == limit) {
        // No closing 0x7E: give up on the opening byte when final or once the cap is reached,
        // otherwise wait.
        bool hopeless = final || b.size() >= kMaxEscapedFrame;
        step.needMore = !hopeless;
        step.consumed = hopeless ? 1 : 0;
        return step;
    }
    auto fields = readEscapedFrame(b.subspan(1, end - 1));
    if (!fields) {
        step.consumed = 1; // not a frame: the closing 0x7E may open the next one
        return step;
    }
    // The frame takes both delimiters.
    step.consumed = end + 1;
    step.frame.kind = fields->crcOk ? ReceivedKind::Escaped : ReceivedKind::BadCheck;
    step.frame.address = fields->address;
    step.frame.command = fields->command;
    step.frame.escaped = std::move(*fields);
    return step;
}

// 0 = not a prefix, 1 = a proper prefix (need more), 2 = the whole token is there.
int tokenState(ByteView b, ByteView token) {
    std::size_t n = std::min(b.size(), token.size());
    // Compares only the bytes present, so a short buffer can still count as a prefix.
    if (!std::equal(b.begin(), b.begin() + n, token.begin()))
        return 0;
    return n == token.size() ? 2 : 1;
}

} // namespace

ParseStep parseNextFrame(ByteView b, const ParseContext& context) {
    ParseStep step;
    if (b.empty()) {
        step.needMore = true;
        return step;
    }
    // Only a finished step records the bytes it consumed as the frame's raw bytes.
    auto finish = [&](ParseStep s) {
        if (!s.needMore)
            s.frame.raw.assign(b.begin(), b.begin() + s.consumed);
        return s;
    };
    // A full token sets the kind and consumed count. A proper prefix asks for more bytes unless
    // the line is final, so at the end a partial token falls through to be skipped.
    auto token = [&](ByteView t, ReceivedKind kind, ParseStep& out) {
        int state = tokenState(b, t);
        if (state == 2) {
            out.frame.kind = kind;
            out.consumed = t.size();
        } else if (state == 1 && !context.final) {
            out.needMore = true;
        }
        return state;
    };

    static const Bytes kStartDisplayBytes = bytesOf(kStartDisplay);
    static const Bytes kFrameStart{0xFF, 0x00};
    static const Bytes kLoneTrailer{0xFF, 0x28};
    // Counts the tokens the buffer is a proper prefix of. Example: a buffer of 55 FF awaits the
    // rest of the preamble instead of being skipped.
    int pending = 0;
    for (auto [t, kind] : {std::pair<ByteView, ReceivedKind>{kPreamble, ReceivedKind::Preamble},
                           {kStartDisplayBytes, ReceivedKind::StartDisplay},
                           {kLoneTrailer, ReceivedKind::UploadEnd}}) {
        ParseStep s;
        int state = token(t, kind, s);
        if (state == 2)
            return finish(s);
        pending += state == 1 ? 1 : 0;
    }
    if (b[0] == 0x7E)
        return finish(readEscaped(b, context.final));
    // FF 00 starts a frame only in a session; outside one it is skipped like any other byte.
    if (context.inSession) {
        int state = tokenState(b, kFrameStart);
        if (state == 2)
            return finish(readAddressedFrame(b, context.final));
        pending += state == 1 ? 1 : 0;
    }
    // When final, a mere prefix is no longer awaited and its first byte is skipped.
    if (pending > 0 && !context.final) {
        step.needMore = true;
        return step;
    }
    // Skipping one byte lets the next call try again at the following byte, so a frame start
    // hidden behind noise is still found.
    step.consumed = 1;
    step.frame.kind = ReceivedKind::Skipped;
    return finish(step);
}

} // namespace halvane::sim
