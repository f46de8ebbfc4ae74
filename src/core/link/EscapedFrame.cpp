/*
 * Builds and parses escaped frames and splits a received byte stream into them. Building assembles
 * the inner part and its CRC with escapedInnerPart, stuffs it and adds the delimiters; parsing
 * undoes those steps in reverse order and checks each one. EscapedFrameSplitter buffers bytes
 * across feed calls, and next hands out one delimited frame at a time, ready for
 * parseEscapedFrame.
 */
#include "core/link/EscapedFrame.h"

#include "core/link/EscapeTable.h"
#include "core/link/LinkMessages.h"

#include <algorithm>

namespace halvane::link {

Bytes escapedInnerPart(const EscapedFrame& frame, std::uint16_t polynomial) {
    Bytes inner;
    inner.reserve(frame.data.size() + 16);
    inner.push_back(frame.direction);
    // The parser reads exactly 10 address bytes at fixed offsets, so the address must be 10 bytes
    // long for the later fields to land where the parser expects them.
    append(inner, bytesOf(frame.address));
    inner.push_back(frame.command);
    // The data length goes high byte first, so 300 bytes of data give 0x01 0x2C.
    inner.push_back(static_cast<std::uint8_t>((frame.data.size() >> 8) & 0xFF));
    inner.push_back(static_cast<std::uint8_t>(frame.data.size() & 0xFF));
    append(inner, frame.data);
    // The CRC covers direction through data and is computed before stuffing, so escape codes never
    // enter it.
    const std::uint16_t crc = crc16(inner, polynomial);
    inner.push_back(static_cast<std::uint8_t>(crc >> 8));
    inner.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return inner;
}

Bytes buildEscapedFrame(const EscapedFrame& frame, std::uint16_t polynomial) {
    Bytes wire;
    wire.push_back(kFrameDelimiter);
    append(wire, escapeBytes(escapedInnerPart(frame, polynomial)));
    wire.push_back(kFrameDelimiter);
    return wire;
}

Bytes buildEscapedFrame(std::string_view address, std::uint8_t command, ByteView data,
                        std::uint16_t polynomial) {
    EscapedFrame frame;
    frame.address = std::string(address);
    frame.command = command;
    frame.data.assign(data.begin(), data.end());
    return buildEscapedFrame(frame, polynomial);
}

Result<EscapedFrame> parseEscapedFrame(ByteView wire, std::uint16_t polynomial) {
    auto damaged = [](const MessageTemplate& why, std::vector<std::string> args = {}) {
        return keyedError(ErrorKind::Damaged, "", why, std::move(args));
    };
    if (wire.size() < 2 || wire.front() != kFrameDelimiter || wire.back() != kFrameDelimiter)
        return damaged(messages::kFrameNotDelimited);
    const ByteView stuffed = wire.subspan(1, wire.size() - 2);
    // Stuffing removes every 0x7E from the inner part, so one found between the delimiters means
    // two frames ran together or the bytes are damaged.
    if (std::find(stuffed.begin(), stuffed.end(), kFrameDelimiter) != stuffed.end())
        return damaged(messages::kFrameDelimiterInside);
    const Result<Bytes> inner = unescapeBytes(stuffed);
    if (!inner)
        return inner.error();
    const Bytes& b = *inner;
    // Direction, address, command and length make 14 header bytes; with the 2 CRC bytes the
    // shortest frame has 16.
    constexpr std::size_t kHeader = 1 + 10 + 1 + 2;
    if (b.size() < kHeader + 2)
        return damaged(messages::kFrameTooShort, {std::to_string(b.size())});
    const std::size_t length = (static_cast<std::size_t>(b[12]) << 8) | b[13];
    // With a length field of 3, the unstuffed inner part must be exactly 14 + 3 + 2 = 19 bytes.
    if (b.size() != kHeader + length + 2)
        return damaged(messages::kFrameLengthMismatch,
                       {std::to_string(length), std::to_string(b.size() - kHeader - 2)});
    const std::uint16_t expected = crc16(ByteView(b).first(kHeader + length), polynomial);
    const std::uint16_t found =
        static_cast<std::uint16_t>((b[kHeader + length] << 8) | b[kHeader + length + 1]);
    if (expected != found)
        return damaged(messages::kFrameCrcMismatch,
                       {toHex(ByteView(b).subspan(kHeader + length, 2)), std::to_string(expected)});
    EscapedFrame frame;
    frame.direction = b[0];
    frame.address.assign(b.begin() + 1, b.begin() + 11);
    frame.command = b[11];
    frame.data.assign(b.begin() + kHeader, b.begin() + kHeader + length);
    return frame;
}

void EscapedFrameSplitter::feed(ByteView bytes) {
    append(buffer_, bytes);
}

std::optional<Bytes> EscapedFrameSplitter::next() {
    for (;;) {
        auto start = std::find(buffer_.begin(), buffer_.end(), kFrameDelimiter);
        dropped_ += static_cast<std::size_t>(start - buffer_.begin());
        buffer_.erase(buffer_.begin(), start);
        if (buffer_.empty())
            return std::nullopt;
        auto end = std::find(buffer_.begin() + 1, buffer_.end(), kFrameDelimiter);
        if (end == buffer_.end()) {
            // An open frame is kept while it may still complete; past 8192 bytes it is discarded
            // and counted as noise.
            if (buffer_.size() > kMaxFrameBytes) {
                dropped_ += buffer_.size();
                buffer_.clear();
            }
            return std::nullopt;
        }
        if (end == buffer_.begin() + 1) {
            // Two delimiters in a row: the first closed something we never saw start.
            ++dropped_;
            buffer_.erase(buffer_.begin());
            continue;
        }
        Bytes frame(buffer_.begin(), end + 1);
        // The closing delimiter is consumed with the frame, so the next frame needs its own
        // opening 0x7E.
        buffer_.erase(buffer_.begin(), end + 1);
        return frame;
    }
}

} // namespace halvane::link
