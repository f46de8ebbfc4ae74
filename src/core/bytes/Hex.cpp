/*
 * Converts between bytes and hexadecimal text. toHex, hexByte and hexNumber write digits from the
 * digit tables, and fromHex reads them back pair by pair through hexDigitValue.
 */
#include "core/bytes/Hex.h"

namespace halvane::bytes {

namespace {
constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kLowerDigits[] = "0123456789abcdef";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

std::string toHex(std::span<const std::uint8_t> bytes, HexCase letters,
                  std::string_view separator) {
    const char* digits = letters == HexCase::Upper ? kUpperDigits : kLowerDigits;
    std::string out;
    out.reserve(bytes.size() * (2 + separator.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out += separator;
        // The high nibble comes first, so 0x0A gives "0A". The separator goes only between bytes,
        // never at either end.
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

std::string hexNumber(std::uint32_t value) {
    std::string digits;
    // Digits are prepended from the lowest nibble up. The do-loop makes 0 still give one digit,
    // which is padded to "0x00"; 0x150 gives "150" and needs no padding.
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (digits.size() < 2)
        digits.insert(digits.begin(), '0');
    return "0x" + digits;
}

std::string hexByte(std::uint8_t byte) {
    return {kUpperDigits[byte >> 4], kUpperDigits[byte & 0x0F]};
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::vector<std::uint8_t>> fromHex(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 2);
    std::size_t i = 0;
    while (i < text.size()) {
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        // A digit with no partner fails the whole read, so "ABC" reads AB and then C stands alone.
        // White space inside a pair, as in "0 A", fails too. An empty or all-blank text gives an
        // empty vector.
        if (i + 1 >= text.size())
            return std::nullopt;
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>((high << 4) | low));
        i += 2;
    }
    return out;
}

} // namespace halvane::bytes
