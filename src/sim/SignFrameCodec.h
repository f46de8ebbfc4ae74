#pragma once
// The sign's use of the escaped-frame code: reading the application's 0x7E frames and building
// the sign's answers in the same format.

#include "sim/SimBytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace halvane::sim {

// Direction bytes of the escaped format.
constexpr std::uint8_t kFromApplication = 0x01;
constexpr std::uint8_t kFromSign = 0x02;

// An escaped frame after unescaping, split into its fields.
struct EscapedFrameFields {
    std::uint8_t direction = 0;
    std::string address;
    std::uint8_t command = 0;
    Bytes data;
    bool crcOk = false;
};

// Reads the bytes between the two 0x7E delimiters. Returns nothing when the escaping is broken
// or the declared length does not match (the frame is not a frame at all); a CRC mismatch is
// reported through crcOk.
std::optional<EscapedFrameFields> readEscapedFrame(ByteView betweenDelimiters);

// The sign's answer: 7E 02 address command length data CRC 7E, escaped. With corruptCrc the
// CRC is deliberately wrong (fault injection).
Bytes buildSignAnswer(const std::string& address, std::uint8_t command, ByteView data,
                      bool corruptCrc = false);

} // namespace halvane::sim
