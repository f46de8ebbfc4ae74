#pragma once
// SHA-256 digests, to name the pictures of project tables in dumps and comparisons and to let
// tests and support staff compare transferred images by a short digest.

#include "core/bytes/Hex.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace halvane::bytes {

// The 32 bytes of the SHA-256 digest of `bytes`.
std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes);

// Hexadecimal SHA-256 of the bytes (64 digits, lower case unless asked otherwise).
std::string sha256Hex(const std::vector<std::uint8_t>& bytes, HexCase letters = HexCase::Lower);

} // namespace halvane::bytes