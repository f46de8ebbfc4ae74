#pragma once
// Byte stuffing of escaped frames. The frame delimiter 0x7E, the escape byte 0x7D and the
// bytes the sign's receiver treats as command-frame markers (0x55, 0xFF, 0xF0, 0xA5, 0xA6)
// never appear raw inside an escaped frame: each becomes 0x7D followed by a code.

#include "core/Result.h"
#include "core/link/Bytes.h"

#include <string>

namespace halvane::link {

inline constexpr std::uint8_t kFrameDelimiter = 0x7E;
inline constexpr std::uint8_t kEscapeByte = 0x7D;

// The code written after 0x7D for a byte that must be escaped; nothing for a plain byte.
std::optional<std::uint8_t> escapeCodeOf(std::uint8_t byte);
// The byte an escape code stands for; nothing for a code outside the table.
std::optional<std::uint8_t> byteOfEscapeCode(std::uint8_t code);

Bytes escapeBytes(ByteView bytes);

// The plain bytes; Damaged when the stuffing is wrong (unknown code, escape byte at the end).
Result<Bytes> unescapeBytes(ByteView bytes);

} // namespace halvane::link
