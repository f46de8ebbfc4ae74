/*
 * Small inline helpers that read or write unsigned integers at a byte offset in a string buffer.
 * The writers overwrite bytes that already exist and never grow the string, so the buffer must be
 * sized first. Every read and write goes through an unsigned byte, so a negative char is never
 * sign-extended into the result.
 */
#pragma once
// Byte access for the Paradox files: everything describing the files is little-endian; only
// field values inside records are big-endian. Reads are bounds-checked by the callers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace halvane::program::paradox::bytes {

inline std::uint16_t u16le(std::string_view b, std::size_t at) {
    // The cast to uint8_t comes before the shift, so a byte such as 0xFF gives 0x00FF and not a
    // negative int.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
inline std::uint32_t u32le(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(u16le(b, at)) |
           (static_cast<std::uint32_t>(u16le(b, at + 2)) << 16);
}
// The first byte is the most significant: bytes 80 00 00 05 give 0x80000005.
inline std::uint32_t u32be(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}
inline std::uint8_t u8(std::string_view b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]);
}

inline void put8(std::string& b, std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
}
inline void put16le(std::string& b, std::size_t at, unsigned v) {
    put8(b, at, v);
    put8(b, at + 1, v >> 8);
}
inline void put32le(std::string& b, std::size_t at, std::uint32_t v) {
    put16le(b, at, v & 0xFFFF);
    put16le(b, at + 2, v >> 16);
}
// Writes the most significant byte first, at `at`; this mirrors u32be.
inline void put32be(std::string& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        put8(b, at + i, v >> (8 * (3 - i)));
}

} // namespace halvane::program::paradox::bytes
