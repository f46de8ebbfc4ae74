/*
 * Cuts the simulator's incoming bytes into LineEvents: preambles, lone trailers, delimiter-bounded
 * escaped frames, frames opened by the mark and frame start, and runs of other bytes. next() looks
 * only at the front of buffer_ and returns nothing while bytes still to come could change the cut.
 * flush() is for when no more bytes are expected: it cuts whatever remains and marks an unfinished
 * frame as Truncated. take() removes the bytes it returns and advances consumed_, so each event's
 * offset is its position in the whole stream.
 */
#include "sim/FrameCutter.h"

#include "sim/SignWire.h"

#include <algorithm>

namespace halvane::sim {

namespace {
// FF 00, ten address bytes, the command byte.
constexpr std::size_t kFrameHeader = 2 + wire::kAddressLength + 1;
} // namespace

// Known command bytes decide, here and in the classifier, whether a frame closed by the item
// trailer is read as an item.
bool isKnownCommand(std::uint8_t command) {
    static constexpr std::uint8_t kKnown[] = {0xA0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA8, 0xA9, 0xAB,
                                              0xAC, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xE0, 0xE1, 0xF8};
    return std::find(std::begin(kKnown), std::end(kKnown), command) != std::end(kKnown);
}

// needMore is set only for 0xF8 while its count byte is missing; any other nullopt means the
// command has no fixed length. For 0xF8 with count 4, the body is 00, 04, four entries and the
// sum, 7 bytes.
std::optional<std::size_t> fixedBodyLength(std::uint8_t command, ByteView bodySoFar,
                                           bool& needMore) {
    switch (command) {
    case 0xA0:
        return 11; // master address and its sum
    case 0xA2:
    case 0xA4:
    case 0xA9:
        return 0;
    case 0xA3:
    case 0xAB:
    case 0xAC:
    case 0xE0:
    case 0xE1:
        return 2; // value, value
    case 0xA8:
        return 5; // four settings and their sum
    case 0xDA:
        return 13; // clock
    case 0xDC:
    case 0xDE:
        return 1; // brightness level
    case 0xF8:
        if (bodySoFar.size() < 2) {
            needMore = true;
            return std::nullopt;
        }
        return std::size_t{3} + bodySoFar[1]; // 00, n, the list, the sum
    default:
        return std::nullopt;
    }
}

// The trailer is expected right after header and body; for an 0xA8 body of 5 bytes behind the
// 13-byte header, this reads bytes 18 and 19, and NeedMore is returned until 20 bytes are
// buffered.
FrameCutter::Match FrameCutter::trailerAt(std::size_t bodyLength, std::uint8_t trailer) const {
    const std::size_t at = kFrameHeader + bodyLength;
    if (buffer_.size() < at + 2)
        return Match::NeedMore;
    return buffer_[at] == wire::kMark && buffer_[at + 1] == trailer ? Match::Yes : Match::No;
}

// The offset is taken before consumed_ grows, so it is the first byte's position in the stream.
LineEvent FrameCutter::take(LineEvent::Kind kind, std::size_t count) {
    LineEvent event;
    event.kind = kind;
    event.offset = consumed_;
    event.bytes.assign(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
    consumed_ += count;
    return event;
}

// A frame starting at the front: tries the lengths its command gives, then those of an item
// frame, and only then cuts at the first trailer.
std::optional<LineEvent> FrameCutter::frame(bool& needMore, bool final) {
    // When final, a buffer shorter than the header returns nothing without asking for more, and
    // flush then cuts it as Truncated.
    if (buffer_.size() < kFrameHeader) {
        needMore = !final;
        return std::nullopt;
    }
    const std::uint8_t command = buffer_[kFrameHeader - 1];
    const ByteView body = ByteView(buffer_).subspan(kFrameHeader);
    std::optional<std::size_t> bodyLength;
    std::uint8_t trailer = wire::kCommandTrailer;
    // The length a wrong frame should have had; kNone while none is known.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t expected = kNone;
    // A length that bytes still to come could settle: wait for them while the line is busy.
    bool unsettled = false;

    bool waitForCount = false;
    // A fixed length counts only if the command trailer follows it; on Match::No the search goes
    // on, but expected keeps that length so whatever cut is finally made gets reported with a
    // length problem.
    if (auto length = fixedBodyLength(command, body, waitForCount)) {
        expected = *length;
        switch (trailerAt(*length, wire::kCommandTrailer)) {
        case Match::Yes:
            bodyLength = length;
            break;
        case Match::NeedMore:
            unsettled = true;
            break;
        case Match::No:
            break;
        }
    } else if (waitForCount) {
        unsettled = true;
    }
    // Finds a mark followed by either trailer; with limit kItemFixedBytes, only positions below
    // kItemFixedBytes - 1 can match.
    auto firstTrailer = [&](std::size_t limit) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i + 1 < std::min(body.size(), limit); ++i)
            if (body[i] == wire::kMark &&
                (body[i + 1] == wire::kCommandTrailer || body[i + 1] == wire::kItemTrailer))
                return i;
        return std::nullopt;
    };
    if (!bodyLength && !unsettled) {
        // A trailer before an item frame could end: a short frame.
        if (auto at = firstTrailer(kItemFixedBytes)) {
            bodyLength = at;
            trailer = body[*at + 1];
        } else if (body.size() <= kItemKindOffset) {
            unsettled = true;
        }
    }
    if (!bodyLength && !unsettled) {
        // An item frame: its kind says how much content follows.
        const std::uint8_t kind = body[kItemKindOffset];
        // Kinds 0xF5..0xF7 are bitmaps with two possible sizes, tried in turn; other kinds allow
        // the fixed part, one content byte and the checksum.
        const bool bitmap = kind >= 0xF5 && kind <= 0xF7;
        std::size_t lengths[2] = {kItemFixedBytes + 1 + 1, 0};
        if (bitmap) {
            lengths[0] = kItemFixedBytes + kBitmapFrameBytes16 + 1;
            lengths[1] = kItemFixedBytes + kBitmapFrameBytes24 + 1;
        }
        for (std::size_t length : lengths) {
            if (length == 0)
                continue;
            Match m = trailerAt(length, wire::kItemTrailer);
            if (m == Match::Yes) {
                bodyLength = length;
                trailer = wire::kItemTrailer;
                // A fitting item length clears the command's expected length, so an item whose
                // sequence byte equals a known command is not flagged.
                expected = kNone;
                break;
            }
            if (m == Match::NeedMore) {
                unsettled = true;
                break;
            }
        }
        // For an unknown command byte with no fitting item length, the first item length becomes
        // the expected one, so the later cut is reported against it.
        if (!bodyLength && expected == kNone && !isKnownCommand(command))
            expected = lengths[0];
    }
    // While the line may still deliver bytes, an unsettled length waits; when final, the code
    // falls through to cutting at the first trailer.
    if (unsettled && !final) {
        needMore = true;
        return std::nullopt;
    }
    if (!bodyLength) {
        // Cut at the first trailer of either kind.
        bodyLength = firstTrailer(body.size());
        if (!bodyLength) {
            // With no trailer at all, next() waits; a final call returns nothing, leaving flush to
            // cut the bytes as Truncated.
            needMore = !final;
            return std::nullopt;
        }
        trailer = body[*bodyLength + 1];
    }
    // The event holds the header, the body and the two trailer bytes; the address is bytes 2 to
    // 11, and the body leaves out the header and the trailer.
    LineEvent event = take(LineEvent::Kind::Frame, kFrameHeader + *bodyLength + 2);
    event.address.assign(event.bytes.begin() + 2, event.bytes.begin() + 2 + wire::kAddressLength);
    event.command = command;
    event.body.assign(event.bytes.begin() + kFrameHeader, event.bytes.end() - 2);
    event.trailer = trailer;
    // For example, an 0xA8 frame cut at a trailer after 3 body bytes reads "body of 3 bytes where
    // 5 belong".
    if (expected != kNone && expected != *bodyLength)
        event.lengthProblem = "body of " + std::to_string(*bodyLength) + " bytes where " +
                              std::to_string(expected) + " belong";
    return event;
}

// Whether a preamble, a frame start, a lone trailer or a delimiter begins at i.
bool FrameCutter::markerAt(std::size_t i, bool& needMore) const {
    const std::uint8_t b = buffer_[i];
    if (b == wire::kDelimiter)
        return true;
    if (b == wire::kPreamble[0]) {
        // A marker candidate too close to the buffer's end cannot be judged yet, so needMore tells
        // the caller to wait rather than cut.
        if (i + 3 > buffer_.size()) {
            needMore = true;
            return false;
        }
        return buffer_[i + 1] == wire::kPreamble[1] && buffer_[i + 2] == wire::kPreamble[2];
    }
    if (b == wire::kMark) {
        if (i + 2 > buffer_.size()) {
            needMore = true;
            return false;
        }
        return buffer_[i + 1] == wire::kFrameStart || buffer_[i + 1] == wire::kCommandTrailer;
    }
    return false;
}

std::optional<LineEvent> FrameCutter::next() {
    if (buffer_.empty())
        return std::nullopt;
    bool needMore = false;
    if (markerAt(0, needMore)) {
        const std::uint8_t b = buffer_[0];
        if (b == wire::kDelimiter) {
            auto end = std::find(buffer_.begin() + 1, buffer_.end(), wire::kDelimiter);
            // An opening delimiter without its closing one waits for more bytes; only flush cuts
            // it, as Truncated.
            if (end == buffer_.end())
                return std::nullopt;
            if (end == buffer_.begin() + 1) // 7E 7E: the second one starts the frame
                return take(LineEvent::Kind::Other, 1);
            return take(LineEvent::Kind::Escaped,
                        static_cast<std::size_t>(end - buffer_.begin()) + 1);
        }
        if (b == wire::kPreamble[0])
            return take(LineEvent::Kind::Preamble, 3);
        // markerAt accepted a mark followed by either the frame start or the command trailer, so
        // reaching the next line means a frame start.
        if (buffer_[1] == wire::kCommandTrailer)
            return take(LineEvent::Kind::Trailer, 2);
        return frame(needMore, false);
    }
    // The front byte may begin a marker whose following bytes have not arrived, so nothing is cut
    // yet.
    if (needMore)
        return std::nullopt;
    // Bytes that start no frame: they run up to the next marker. "Startdisplay" ends a run at
    // once, as nothing may follow it for a long time.
    constexpr std::string_view kText = wire::kStartDisplay;
    // The text check comes before the marker check, so a run is cut right after the text; for "ab"
    // followed by "Startdisplay", the run ends at i = 14.
    for (std::size_t i = 1; i <= buffer_.size(); ++i) {
        if (i >= kText.size() && std::equal(kText.begin(), kText.end(),
                                            buffer_.begin() + static_cast<long>(i - kText.size())))
            return take(LineEvent::Kind::Other, i);
        if (i == buffer_.size())
            break;
        bool more = false;
        if (markerAt(i, more))
            return take(LineEvent::Kind::Other, i);
        // An incomplete marker candidate ends the scan without cutting, so the run is not split on
        // a guess.
        if (more)
            break;
    }
    // Without a marker or the text, the run stays buffered until more bytes come or flush cuts it.
    return std::nullopt;
}

// Returns the index of the first marker after position 0, or the buffer size; incomplete
// candidates at the end do not stop the scan.
std::size_t FrameCutter::nextMarker() const {
    std::size_t end = 1;
    for (; end < buffer_.size(); ++end) {
        bool more = false;
        if (markerAt(end, more))
            break;
    }
    return end;
}

std::optional<LineEvent> FrameCutter::flush() {
    if (buffer_.empty())
        return std::nullopt;
    const bool frameStart =
        buffer_.size() >= 2 && buffer_[0] == wire::kMark && buffer_[1] == wire::kFrameStart;
    if (frameStart) {
        bool needMore = false;
        // A frame start is first tried as a final frame, which cuts at the first trailer when no
        // length fits.
        if (std::optional<LineEvent> event = frame(needMore, true))
            return event;
    }
    if (frameStart || buffer_[0] == wire::kDelimiter) {
        // Cuts only up to the next marker, so complete pieces behind the unfinished frame are
        // still cut normally by later calls.
        LineEvent event = take(LineEvent::Kind::Truncated, nextMarker());
        // The address is copied only when the bytes holding it are present.
        if (frameStart && event.bytes.size() >= kFrameHeader - 1)
            event.address.assign(event.bytes.begin() + 2,
                                 event.bytes.begin() + 2 + wire::kAddressLength);
        return event;
    }
    // Anything else left over becomes other bytes, up to the next marker.
    return take(LineEvent::Kind::Other, nextMarker());
}

} // namespace halvane::sim
