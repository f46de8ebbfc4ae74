/*
 * Encodes a TextPicture as a one-bit-per-pixel BMP file. The file holds a 14-byte file header, a
 * 40-byte info header and a two-entry palette of black then white. The rows follow bottom first,
 * each padded to a multiple of four bytes. Lit pixels take palette index 1, white, and unlit ones
 * index 0, black. put16 and put32 write every header field little-endian.
 */
#include "sim/MonochromeBmp.h"

namespace halvane::sim {

namespace {

void put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

Bytes encodeMonochromeBmp(const TextPicture& picture) {
    // Example: width 72 rounds up to three 32-bit words, 12 bytes per row; with height 16 that
    // gives 192 image bytes and a 254-byte file.
    const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(picture.width) + 31) / 32) * 4;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(picture.height);
    const std::uint32_t pixelOffset = 14 + 40 + 8; // file header, info header, two colours
    Bytes out;
    out.reserve(pixelOffset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, pixelOffset + imageBytes);
    put32(out, 0);
    put32(out, pixelOffset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(picture.width));
    put32(out, static_cast<std::uint32_t>(picture.height)); // positive: bottom row first
    put16(out, 1);
    put16(out, 1);
    put32(out, 0); // no compression
    put32(out, imageBytes);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 2);
    put32(out, 2);
    for (std::uint8_t shade : {0x00, 0xFF}) { // palette entries: blue, green, red, reserved
        out.insert(out.end(), {shade, shade, shade, 0x00});
    }
    for (int y = picture.height - 1; y >= 0; --y) {
        Bytes row(rowBytes, 0);
        for (int x = 0; x < picture.width; ++x)
            if (picture.lit(x, y))
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace halvane::sim
