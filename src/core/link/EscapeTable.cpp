/*
 * Stuffs and unstuffs frame bytes through one seven-entry table that is read in both directions.
 * escapeBytes replaces each listed byte with the escape byte and its code, and unescapeBytes
 * reverses that, rejecting input whose stuffing cannot be undone.
 */
#include "core/link/EscapeTable.h"

#include "core/bytes/Hex.h"

#include "core/link/LinkMessages.h"

#include <array>
#include <utility>

namespace halvane::link {
namespace {

constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 7> kTable = {{
    {0x7D, 0xE1},
    {0x7E, 0xE2},
    {0x55, 0xE3},
    {0xFF, 0xE4},
    {0xF0, 0xE5},
    {0xA5, 0xE6},
    {0xA6, 0xE7},
}};

} // namespace

std::optional<std::uint8_t> escapeCodeOf(std::uint8_t byte) {
    // A linear scan suffices for seven entries, and because both lookups use the same table the
    // mapping stays reversible.
    for (const auto& [plain, code] : kTable)
        if (plain == byte)
            return code;
    return std::nullopt;
}

std::optional<std::uint8_t> byteOfEscapeCode(std::uint8_t code) {
    for (const auto& [plain, c] : kTable)
        if (c == code)
            return plain;
    return std::nullopt;
}

Bytes escapeBytes(ByteView bytes) {
    Bytes out;
    // The reservation is only a size hint; the output grows past it when more than a quarter of
    // the bytes need escaping.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (std::uint8_t b : bytes) {
        if (auto code = escapeCodeOf(b)) {
            out.push_back(kEscapeByte);
            out.push_back(*code);
        } else {
            out.push_back(b);
        }
    }
    return out;
}

Result<Bytes> unescapeBytes(ByteView bytes) {
    Bytes result;
    result.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != kEscapeByte) {
            result.push_back(bytes[i]);
            continue;
        }
        if (i + 1 >= bytes.size())
            return keyedError(ErrorKind::Damaged, "", messages::kFrameEscapeAtEnd);
        const auto plain = byteOfEscapeCode(bytes[i + 1]);
        // The error reports the unknown code in hex and its index in the input.
        if (!plain)
            return keyedError(ErrorKind::Damaged, "", messages::kFrameEscapeUnknown,
                              {bytes::hexNumber(bytes[i + 1]), std::to_string(i + 1)});
        result.push_back(*plain);
        // Skips the code byte that was just consumed.
        ++i;
    }
    return result;
}

} // namespace halvane::link
