/*
 * Builds command frames for sending and splits the bytes an application writes back into events.
 * The builders nest: commandFrameBody lays down FF 00, address, command and body,
 * buildCommandFrame adds the trailer, and buildCommandExchange puts the preamble in front. The
 * parser keeps one buffer that feed() appends to; next() picks an event by the first buffered
 * byte, hands FF 00 to takeFrame, and take() removes each consumed event from the front.
 */
#include "core/link/CommandFrame.h"

#include "core/link/Checksum.h"
#include "core/link/CommandSet.h"
#include "core/link/EscapeTable.h"
#include "core/link/EscapedFrame.h"

#include <algorithm>

namespace halvane::link {

Bytes commandFrameBody(std::string_view address, std::uint8_t command, ByteView body) {
    Bytes out;
    out.reserve(13 + body.size());
    out.push_back(kFrameStart0);
    out.push_back(kFrameStart1);
    append(out, bytesOf(address));
    out.push_back(command);
    append(out, body);
    return out;
}

Bytes buildCommandFrame(std::string_view address, std::uint8_t command, ByteView body,
                        std::uint8_t trailer) {
    Bytes out = commandFrameBody(address, command, body);
    out.push_back(kTrailerMark);
    out.push_back(trailer);
    return out;
}

Bytes buildCommandExchange(std::string_view address, std::uint8_t command, ByteView body) {
    Bytes out(kPreamble.begin(), kPreamble.end());
    append(out, buildCommandFrame(address, command, body));
    return out;
}

std::optional<std::size_t> commandBodyLength(std::uint8_t command, ByteView bodySoFar) {
    switch (command) {
    case kSetMaster:
        return 11;
    case kReadCounter:
    case kDeleteAll:
    case kReadServiceSettings:
        return 0;
    case kSetStyle:
    case kRotate:
    case kRandomSwitch:
    case kOutline:
    case kTemperatureCorrection:
        return 2;
    case kSwitchOffTime:
    case kSwitchOnTime:
    case kWriteServiceSettings:
        return 5;
    case kSetClock:
        return 13;
    case kNormalBrightness:
    case kSpecialBrightness:
        return 1;
    case kRandomList:
        // Byte 1 of the body is the count: a count of 4 gives 3 + 4 = 7 body bytes; until that
        // byte has arrived the length is unknown.
        if (bodySoFar.size() < 2)
            return std::nullopt;
        return 3 + static_cast<std::size_t>(bodySoFar[1]);
    default:
        return std::nullopt;
    }
}

namespace {

constexpr std::size_t kHeaderBytes = 2 + 10 + 1; // FF 00, address, command
// A program item's fixed part after the sequence number, up to and including the part byte.
constexpr std::size_t kItemFixedBytes = 28;
// Items use the command byte for a sequence number, so rule 2 below is tried whatever the command
// byte is.
constexpr std::size_t kItemKindOffset = 26; // within the body (after the sequence number)

bool isTrailerAt(ByteView b, std::size_t pos, std::uint8_t trailer) {
    return pos + 1 < b.size() && b[pos] == kTrailerMark && b[pos + 1] == trailer;
}

// Only these three bytes can begin an event in next(): 55 (preamble), FF (frame or trailer) and
// the escaped-frame delimiter 7E.
bool isFrameStartByte(std::uint8_t b) {
    return b == kPreamble[0] || b == kFrameStart0 || b == kFrameDelimiter;
}

} // namespace

void CommandFrameParser::feed(ByteView bytes) {
    append(buffer_, bytes);
}

CommandStreamEvent CommandFrameParser::take(CommandStreamEvent::Kind kind, std::size_t count) {
    CommandStreamEvent ev;
    ev.kind = kind;
    ev.bytes.assign(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
    return ev;
}

std::optional<CommandStreamEvent> CommandFrameParser::takeFrame(Decision& decision) {
    // NeedMore unless a full-length body holds no trailer at all; the caller then drops one byte
    // as noise.
    decision = Decision::NeedMore;
    if (buffer_.size() < kHeaderBytes)
        return std::nullopt;
    const ByteView all(buffer_);
    const ByteView body = all.subspan(kHeaderBytes);
    // Index 12 follows FF 00 and ten address bytes; the parser takes every address as ten bytes
    // long.
    const std::uint8_t command = buffer_[12];
    bool waiting = false;

    // Cuts header, body and the two trailer bytes off the buffer; address and body are copied from
    // the event's bytes.
    auto finish = [&](std::size_t bodyLength, std::uint8_t trailer) {
        CommandStreamEvent ev =
            take(CommandStreamEvent::Kind::Frame, kHeaderBytes + bodyLength + 2);
        ev.frame.address.assign(ev.bytes.begin() + 2, ev.bytes.begin() + 12);
        ev.frame.command = command;
        ev.frame.body.assign(ev.bytes.begin() + kHeaderBytes,
                             ev.bytes.begin() +
                                 static_cast<std::ptrdiff_t>(kHeaderBytes + bodyLength));
        ev.frame.trailer = trailer;
        return ev;
    };

    // 1. Commands of known length.
    if (auto length = commandBodyLength(command, body)) {
        // With the body and its trailer present but no FF 28 at the end, the frame falls through
        // to the item and scan rules instead of being cut.
        if (body.size() < *length + 2)
            waiting = true;
        else if (isTrailerAt(body, *length, kTrailerEnd))
            return finish(*length, kTrailerEnd);
    } else if (command == kRandomList && body.size() < 2) {
        waiting = true;
    }

    // 2. Program items: fixed part, content, checksum of the content, FF 27. Schedule and
    //    switch-time uploads are shorter than any item, so waiting for an item's length would
    //    hold their acknowledgement back until the next frame arrives.
    const bool settingUpload = command == kNormalSchedule || command == kSpecialSchedule ||
                               command == kSwitchOffTime || command == kSwitchOnTime;
    if (settingUpload) {
        // read by rule 3 below
    } else if (body.size() <= kItemKindOffset) {
        // The kind byte is not there yet; a short fixed-length frame whose trailer check failed
        // also waits here.
        waiting = true;
    } else {
        const std::uint8_t kind = body[kItemKindOffset];
        const bool bitmap = kind == 0xF5 || kind == 0xF6 || kind == 0xF7;
        // Bitmap kinds F5, F6 and F7 try content lengths 96 and 216; every other kind tries 1, and
        // the 0 entry is skipped.
        const std::size_t contentSizes[] = {bitmap ? std::size_t{96} : std::size_t{1},
                                            bitmap ? std::size_t{216} : std::size_t{0}};
        for (std::size_t content : contentSizes) {
            if (content == 0)
                continue;
            // Fixed part, content, one checksum byte: a one-byte item has a 30-byte body with FF
            // 27 at body[30], a 96-byte bitmap a 125-byte body.
            const std::size_t length = kItemFixedBytes + content + 1;
            // This length may still complete, so rule 3 must not cut the frame yet.
            if (body.size() < length + 2) {
                waiting = true;
                continue;
            }
            // Both the FF 27 and the content sum must match; the sum covers only the content, from
            // body[28] up to the checksum byte.
            if (isTrailerAt(body, length, kTrailerItem) &&
                byteSum(body.subspan(kItemFixedBytes, content)) == body[length - 1])
                return finish(length, kTrailerItem);
        }
    }

    // 3. Unknown length: the first trailer after a body that ends in the sum of the bytes
    //    before it; else the first trailer at all. Only once no structured reading above can
    //    still complete, so a bitmap whose pixels happen to contain FF 28 is not cut short.
    const bool full = body.size() >= kMaxBodyBytes + 2;
    // full means 322 body bytes (kMaxBodyBytes plus a trailer) are buffered; from then on, waiting
    // no longer blocks the scan.
    if (waiting && !full)
        return std::nullopt;
    std::optional<std::size_t> firstTrailer;
    // Every FF 28 or FF 27 is tried; for example body 01 02 03 FF 28 ends at pos 3 because 01 + 02
    // = 03 = body[2].
    for (std::size_t pos = 0; pos + 1 < body.size(); ++pos) {
        if (body[pos] != kTrailerMark ||
            (body[pos + 1] != kTrailerEnd && body[pos + 1] != kTrailerItem))
            continue;
        if (!firstTrailer)
            firstTrailer = pos;
        if (pos >= 2 && byteSum(body.first(pos - 1)) == body[pos - 1])
            return finish(pos, body[pos + 1]);
    }
    if (firstTrailer)
        return finish(*firstTrailer, body[*firstTrailer + 1]);
    if (full)
        decision = Decision::Garbage;
    return std::nullopt;
}

std::optional<CommandStreamEvent> CommandFrameParser::next() {
    using Kind = CommandStreamEvent::Kind;
    while (!buffer_.empty()) {
        const std::uint8_t first = buffer_[0];
        if (!isFrameStartByte(first)) {
            auto stop = std::find_if(buffer_.begin(), buffer_.end(), isFrameStartByte);
            if (stop == buffer_.end())
                return std::nullopt; // raw text may go on; flush() gives it out
            return take(Kind::Other, static_cast<std::size_t>(stop - buffer_.begin()));
        }
        if (first == kFrameDelimiter) {
            auto end = std::find(buffer_.begin() + 1, buffer_.end(), kFrameDelimiter);
            if (end == buffer_.end()) {
                // With no closing delimiter in more than the longest escaped frame, everything
                // held is given up as Other.
                if (buffer_.size() > EscapedFrameSplitter::kMaxFrameBytes)
                    return take(Kind::Other, buffer_.size());
                return std::nullopt;
            }
            if (end == buffer_.begin() + 1)
                return take(Kind::Other, 1); // a stray closing delimiter
            return take(Kind::Escaped, static_cast<std::size_t>(end - buffer_.begin()) + 1);
        }
        if (first == kPreamble[0]) {
            if (buffer_.size() < 3)
                return std::nullopt;
            if (buffer_[1] == kPreamble[1] && buffer_[2] == kPreamble[2])
                return take(Kind::Preamble, 3);
            return take(Kind::Other, 1);
        }
        // first == 0xFF
        if (buffer_.size() < 2)
            return std::nullopt;
        if (buffer_[1] == kTrailerEnd || buffer_[1] == kTrailerItem)
            return take(Kind::Trailer, 2);
        // FF followed by anything but 00, 28 or 27 starts nothing; the FF is dropped and the next
        // call looks again from the following byte.
        if (buffer_[1] != kFrameStart1)
            return take(Kind::Other, 1);
        Decision decision;
        if (auto ev = takeFrame(decision))
            return ev;
        if (decision == Decision::NeedMore)
            return std::nullopt;
        return take(Kind::Other, 1); // resynchronise one byte further on
    }
    return std::nullopt;
}

// next() goes first so a complete event still comes out whole; only what is left over becomes one
// Other event.
std::optional<CommandStreamEvent> CommandFrameParser::flush() {
    if (auto ev = next())
        return ev;
    if (buffer_.empty())
        return std::nullopt;
    return take(CommandStreamEvent::Kind::Other, buffer_.size());
}

} // namespace halvane::link
