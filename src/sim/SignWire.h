#pragma once
// The line as the sign's firmware reads it: the fixed bytes of both frame formats, the byte
// sum, the CRC-16 and the escaping of the delimited frames.

#include "sim/SimBytes.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::sim::wire {

inline constexpr std::array<std::uint8_t, 3> kPreamble{0x55, 0xFF, 0x55};
inline constexpr std::uint8_t kMark = 0xFF;           // first byte of frame start and trailers
inline constexpr std::uint8_t kFrameStart = 0x00;     // FF 00: a command or item frame begins
inline constexpr std::uint8_t kCommandTrailer = 0x28; // FF 28
inline constexpr std::uint8_t kItemTrailer = 0x27;    // FF 27
inline constexpr std::uint8_t kDelimiter = 0x7E;
inline constexpr std::uint8_t kEscape = 0x7D;
inline constexpr std::uint8_t kFromApplication = 0x01;
inline constexpr std::uint8_t kFromSign = 0x02;
inline constexpr std::uint8_t kVersionQuery = 0xE4;
inline constexpr std::size_t kAddressLength = 10;
inline constexpr std::string_view kStartDisplay = "Startdisplay";
inline constexpr std::string_view kBroadcast = "FFFFFFFFFF";

std::uint8_t byteSum(ByteView bytes);
// CRC-16 with polynomial 0x1021, start 0, most significant bit first, no final XOR.
std::uint16_t crc16(ByteView bytes);

Bytes escape(ByteView inner);
// Undoes the escaping; nothing when an escape byte is followed by an unknown code or ends the
// data.
std::optional<Bytes> unescape(ByteView escaped);

struct EscapedFields {
    std::uint8_t direction = 0;
    std::string address;
    std::uint8_t command = 0;
    Bytes data;
};

struct EscapedDecode {
    std::optional<EscapedFields> fields;
    std::string problem; // when fields is empty
};

// Decodes a whole delimited frame, 7E through 7E.
EscapedDecode decodeEscaped(ByteView wire);
// Builds a delimited frame; with corruptCrc its CRC is deliberately wrong.
Bytes encodeEscaped(const EscapedFields& fields, bool corruptCrc = false);

} // namespace halvane::sim::wire
