#pragma once
// Bytes on the serial line and the small helpers every frame module shares.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::link {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The bytes of a text, one byte per character (addresses and raw messages are sent as they
// stand, so "12345-6789" becomes 31 32 33 34 35 2D 36 37 38 39).
Bytes bytesOf(std::string_view text);

// Upper-case hexadecimal pairs separated by single spaces ("55 FF 55").
std::string toHex(ByteView bytes);

// Reads hexadecimal pairs, with or without spaces between them; nothing on anything else.
std::optional<Bytes> parseHex(std::string_view text);

// Appends b to a.
void append(Bytes& a, ByteView b);

} // namespace halvane::link
