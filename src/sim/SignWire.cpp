/*
 * Checksums, escaping, and the decoding and building of 7E-delimited frames. encodeEscaped lays
 * out direction, address, command, a two-byte length and the data, appends a CRC-16 over them and
 * escapes everything between the delimiters; decodeEscaped undoes these steps in reverse and
 * reports the first check that fails in problem.
 */
#include "sim/SignWire.h"

namespace halvane::sim::wire {

namespace {

// Byte values that never appear bare inside a delimited frame, and the code after 7D that
// stands for each.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 7> kEscapes{{
    {0x7D, 0xE1},
    {0x7E, 0xE2},
    {0x55, 0xE3},
    {0xFF, 0xE4},
    {0xF0, 0xE5},
    {0xA5, 0xE6},
    {0xA6, 0xE7},
}};

} // namespace

// Sum of all bytes modulo 256: 0xFF plus 0x02 gives 0x01.
std::uint8_t byteSum(ByteView bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    return static_cast<std::uint8_t>(sum & 0xFF);
}

// Bitwise, no table: each byte enters the top of the register and is shifted out one bit at a
// time. The ASCII digits 123456789 give 0x31C3; empty input gives 0.
std::uint16_t crc16(ByteView bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (b << 8));
        for (int i = 0; i < 8; ++i)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// Each byte listed in kEscapes becomes 7D followed by its code, so neither 7E nor 7D appears bare
// in the output.
Bytes escape(ByteView inner) {
    Bytes out;
    out.reserve(inner.size() + 8);
    for (std::uint8_t b : inner) {
        bool escaped = false;
        for (auto [value, code] : kEscapes)
            if (b == value) {
                out.push_back(kEscape);
                out.push_back(code);
                escaped = true;
                break;
            }
        if (!escaped)
            out.push_back(b);
    }
    return out;
}

std::optional<Bytes> unescape(ByteView escaped) {
    Bytes out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != kEscape) {
            out.push_back(escaped[i]);
            continue;
        }
        // An escape byte at the very end has no code to read.
        if (++i == escaped.size())
            return std::nullopt;
        bool known = false;
        for (auto [value, code] : kEscapes)
            if (escaped[i] == code) {
                out.push_back(value);
                known = true;
                break;
            }
        if (!known)
            return std::nullopt;
    }
    return out;
}

EscapedDecode decodeEscaped(ByteView wire) {
    EscapedDecode result;
    if (wire.size() < 2 || wire.front() != kDelimiter || wire.back() != kDelimiter) {
        result.problem = "frame not delimited by 7E";
        return result;
    }
    std::optional<Bytes> inner = unescape(wire.subspan(1, wire.size() - 2));
    if (!inner) {
        result.problem = "bad escape sequence";
        return result;
    }
    // Direction, 10 address bytes, command and two length bytes make 14; with the CRC a frame
    // needs at least 16.
    constexpr std::size_t kHeader = 1 + kAddressLength + 1 + 2;
    if (inner->size() < kHeader + 2) {
        result.problem = "frame too short";
        return result;
    }
    const Bytes& b = *inner;
    // Big-endian length at bytes 12 and 13: 3 data bytes require exactly 14 + 3 + 2 = 19 unescaped
    // bytes.
    const std::size_t length = (std::size_t{b[12]} << 8) | b[13];
    if (b.size() != kHeader + length + 2) {
        result.problem = "length field does not match the data";
        return result;
    }
    // The CRC covers the unescaped bytes from direction through data, so it can only be checked
    // after unescaping.
    const std::uint16_t crc = static_cast<std::uint16_t>((b[b.size() - 2] << 8) | b.back());
    if (crc16(ByteView(b).first(b.size() - 2)) != crc) {
        result.problem = "wrong CRC";
        return result;
    }
    EscapedFields fields;
    fields.direction = b[0];
    fields.address.assign(b.begin() + 1, b.begin() + 1 + kAddressLength);
    fields.command = b[11];
    fields.data.assign(b.begin() + kHeader, b.end() - 2);
    result.fields = std::move(fields);
    return result;
}

Bytes encodeEscaped(const EscapedFields& fields, bool corruptCrc) {
    // The address is copied as given; decodeEscaped reads back exactly kAddressLength bytes, so
    // another length misplaces command and length.
    Bytes inner{fields.direction};
    inner.insert(inner.end(), fields.address.begin(), fields.address.end());
    inner.push_back(fields.command);
    inner.push_back(static_cast<std::uint8_t>(fields.data.size() >> 8));
    inner.push_back(static_cast<std::uint8_t>(fields.data.size() & 0xFF));
    inner.insert(inner.end(), fields.data.begin(), fields.data.end());
    std::uint16_t crc = crc16(inner);
    // XOR with the nonzero 0x5A changes the CRC in every case, so the frame always fails the
    // check.
    if (corruptCrc)
        crc ^= 0x5A;
    inner.push_back(static_cast<std::uint8_t>(crc >> 8));
    inner.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    Bytes wire{kDelimiter};
    Bytes body = escape(inner);
    wire.insert(wire.end(), body.begin(), body.end());
    wire.push_back(kDelimiter);
    return wire;
}

} // namespace halvane::sim::wire
