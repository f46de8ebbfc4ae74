#pragma once
// Hexadecimal text of bytes, the one encoder and decoder the whole tree shares (frames in logs
// and dumps, date windows in project tables, digests, the simulator's state file).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::bytes {

enum class HexCase { Upper, Lower };

// Two digits per byte, `separator` between bytes: toHex({0x0A, 0xFF}) is "0AFF",
// toHex(bytes, HexCase::Upper, " ") is "0A FF".
std::string toHex(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::Upper,
                  std::string_view separator = {});

// The two upper-case digits of one byte ("0A").
std::string hexByte(std::uint8_t byte);

// A number as it is written in messages: "0x", then upper-case digits, at least two
// ("0x0A", "0x150").
std::string hexNumber(std::uint32_t value);

// The value of one hexadecimal digit of either case, or -1.
int hexDigitValue(char c);

// Reads pairs of hexadecimal digits of either case; white space between pairs is skipped.
// Nothing when anything else is met or a pair is incomplete.
std::optional<std::vector<std::uint8_t>> fromHex(std::string_view text);

} // namespace halvane::bytes