#pragma once
// Escaped frames: the version query, the library upgrade and the detection probe. Layout of
// the inner part (before stuffing): direction byte, 10 address bytes, command byte, data length
// (2 bytes, big-endian), data, CRC-16 of everything before it (high byte first). The stuffed
// inner part travels between two 0x7E delimiters.
//
// Both sides of the line use this module: the application builds frames with direction 0x01
// and reads the sign's answers; the simulator parses the application's frames and answers with
// direction 0x02.

#include "core/Result.h"
#include "core/link/Bytes.h"
#include "core/link/Crc16.h"

#include <string>
#include <string_view>

namespace halvane::link {

inline constexpr std::uint8_t kFromApplication = 0x01;
inline constexpr std::uint8_t kFromSign = 0x02;

// Escaped-frame commands.
inline constexpr std::uint8_t kBeginTransfer = 0xE1;
inline constexpr std::uint8_t kDataBlock = 0xE2;
inline constexpr std::uint8_t kEndTransfer = 0xE3;
inline constexpr std::uint8_t kVersionQuery = 0xE4;
inline constexpr std::uint8_t kAnimationBlock = 0xE7;

struct EscapedFrame {
    std::uint8_t direction = kFromApplication;
    std::string address; // 10 characters, sent byte for byte
    std::uint8_t command = 0;
    Bytes data;
};

// The inner part with its CRC, before stuffing.
Bytes escapedInnerPart(const EscapedFrame& frame, std::uint16_t polynomial = kDefaultCrcPolynomial);

// The frame as written on the line: 0x7E, stuffed inner part, 0x7E.
Bytes buildEscapedFrame(const EscapedFrame& frame,
                        std::uint16_t polynomial = kDefaultCrcPolynomial);

// Shorthand for a frame from the application.
Bytes buildEscapedFrame(std::string_view address, std::uint8_t command, ByteView data = {},
                        std::uint16_t polynomial = kDefaultCrcPolynomial);

// Parses one frame as written on the line, delimiters included. Checks the delimiters, the
// stuffing, the length field and the CRC: a frame that fails one is Damaged, the message says
// why. Never throws.
Result<EscapedFrame> parseEscapedFrame(ByteView wire,
                                       std::uint16_t polynomial = kDefaultCrcPolynomial);

// Cuts a byte stream into frames (0x7E .. 0x7E). Bytes outside frames are dropped. Because
// 0x7E never occurs inside a stuffed frame, a 0x7E that follows an empty frame is taken as
// the start of the next frame, which lets the receiver resynchronise after noise.
class EscapedFrameSplitter {
  public:
    // Longest frame kept before the bytes are dropped as noise.
    static constexpr std::size_t kMaxFrameBytes = 8192;

    void feed(ByteView bytes);
    // The next complete frame (delimiters included), or nothing while one is incomplete.
    std::optional<Bytes> next();
    // Bytes dropped so far because they were outside any frame or too long.
    std::size_t droppedBytes() const { return dropped_; }

  private:
    Bytes buffer_;
    std::size_t dropped_ = 0;
};

} // namespace halvane::link
