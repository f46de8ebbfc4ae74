#pragma once
// SHA-256 digests, to name the pictures of project tables in dumps and comparisons.

#include <cstdint>
#include <string>
#include <vector>

namespace halvane {

// Lower-case hexadecimal SHA-256 of the bytes (64 digits).
std::string sha256Hex(const std::vector<std::uint8_t> &bytes);

} // namespace halvane
