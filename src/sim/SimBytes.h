#pragma once
// Byte helpers of the sign's side of the line. The sign keeps its own: what it understands is
// decided by the line's rules alone, never by the application's encoder.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace halvane::sim {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Upper-case hexadecimal without separators ("0AFF"), the form the state file uses.
std::string toCompactHex(ByteView bytes);
// Upper-case hexadecimal with a space between bytes ("0A FF"), the form of the log.
std::string toSpacedHex(ByteView bytes);
std::string textOf(ByteView bytes);

} // namespace halvane::sim
