#pragma once
// Byte helpers shared by the simulator's pieces.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace halvane::sim {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Upper-case hexadecimal without separators ("0AFF"), the form the state file uses.
std::string toHex(ByteView bytes);
// Upper-case hexadecimal with a space between bytes ("0A FF"), the form the log uses.
std::string toSpacedHex(ByteView bytes);
// Sum of the bytes modulo 256: the checksum of command frames.
std::uint8_t byteSum(ByteView bytes);
// Bytes of a text, one per character.
Bytes bytesOf(std::string_view text);
std::string textOf(ByteView bytes);

} // namespace halvane::sim
