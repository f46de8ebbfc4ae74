/*
 * Reads the application's escaped frames and builds the sign's answers in that format. On reading,
 * the bytes between the delimiters are unescaped, split into fields by fixed offsets, and the
 * declared length and CRC are checked against them. On building, the header, data and CRC are
 * assembled first, then escaped, then wrapped in 0x7E delimiters. Escaping and unescaping share
 * the one substitution table, so a frame built here reads back with the same fields.
 */
#include "sim/SignFrameCodec.h"

#include <array>

namespace halvane::sim {

namespace {

// Interim copies until the link layer's escape table and CRC are available on main.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 7> kEscapes{{{0x7D, 0xE1},
                                                                          {0x7E, 0xE2},
                                                                          {0x55, 0xE3},
                                                                          {0xFF, 0xE4},
                                                                          {0xF0, 0xE5},
                                                                          {0xA5, 0xE6},
                                                                          {0xA6, 0xE7}}};

// CRC-16, most significant bit first, with polynomial 0x1021 and starting value 0. It covers the
// unescaped bytes from the direction byte to the end of the data.
std::uint16_t crc16(ByteView bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) {
        crc ^= static_cast<std::uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

// Each byte found in the table is replaced by 0x7D and its code. Since 0x7D and 0x7E are in the
// table, neither can appear inside the escaped bytes except as an escape lead.
Bytes escape(ByteView bytes) {
    Bytes out;
    for (std::uint8_t b : bytes) {
        bool escaped = false;
        for (auto [value, code] : kEscapes)
            if (b == value) {
                out.push_back(0x7D);
                out.push_back(code);
                escaped = true;
                break;
            }
        if (!escaped)
            out.push_back(b);
    }
    return out;
}

// Reverses escape: each 0x7D must be followed by a code from the table. An unknown code, or a 0x7D
// as the last byte, makes the whole frame unreadable.
std::optional<Bytes> unescape(ByteView bytes) {
    Bytes out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != 0x7D) {
            out.push_back(bytes[i]);
            continue;
        }
        if (++i == bytes.size())
            return std::nullopt;
        bool known = false;
        for (auto [value, code] : kEscapes)
            if (bytes[i] == code) {
                out.push_back(value);
                known = true;
                break;
            }
        if (!known)
            return std::nullopt;
    }
    return out;
}

} // namespace

// The fields sit at fixed offsets: direction at 0, a 10-byte address at 1..10, command at 11,
// length at 12..13, data from 14, and the CRC in the last two bytes.
std::optional<EscapedFrameFields> readEscapedFrame(ByteView betweenDelimiters) {
    auto inner = unescape(betweenDelimiters);
    // direction, address, command, two length bytes, two CRC bytes
    constexpr std::size_t kOverhead = 1 + 10 + 1 + 2 + 2;
    if (!inner || inner->size() < kOverhead)
        return std::nullopt;
    const Bytes& b = *inner;
    // The length counts only the data. For example, 3 data bytes make 19 unescaped bytes with
    // length 00 03, and 19 − 16 = 3 matches.
    std::size_t length = (std::size_t{b[12]} << 8) | b[13];
    if (length != b.size() - kOverhead)
        return std::nullopt;
    EscapedFrameFields fields;
    fields.direction = b[0];
    fields.address.assign(b.begin() + 1, b.begin() + 11);
    fields.command = b[11];
    fields.data.assign(b.begin() + 14, b.end() - 2);
    std::uint16_t received = static_cast<std::uint16_t>((b[b.size() - 2] << 8) | b.back());
    fields.crcOk = received == crc16(ByteView(b).first(b.size() - 2));
    return fields;
}

Bytes buildSignAnswer(const std::string& address, std::uint8_t command, ByteView data,
                      bool corruptCrc) {
    Bytes inner{kFromSign};
    inner.insert(inner.end(), address.begin(), address.end());
    inner.push_back(command);
    inner.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    inner.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
    inner.insert(inner.end(), data.begin(), data.end());
    std::uint16_t crc = crc16(inner);
    // XOR with a nonzero mask always changes the CRC, so the answer is certain to fail the check.
    if (corruptCrc)
        crc ^= 0x5A5A;
    inner.push_back(static_cast<std::uint8_t>(crc >> 8));
    inner.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    // Delimiters are added after escaping, so they are the only bare 0x7E bytes in the answer.
    Bytes out{0x7E};
    Bytes escaped = escape(inner);
    out.insert(out.end(), escaped.begin(), escaped.end());
    out.push_back(0x7E);
    return out;
}

} // namespace halvane::sim
