#pragma once
// Turns a sign bitmap into what the upload sends: a frame count F and a byte stream of byte
// columns. Within each 8-pixel column, one byte per pixel row from top to bottom, bit 7 the
// leftmost pixel, a bit set when the pixel's red component is at least 160.

#include "core/Result.h"
#include "core/render/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace halvane::render {

// Bytes per frame: 72 x 24 pixels on HD signs, 48 x 16 elsewhere.
inline constexpr std::size_t kFrameBytesHd = 216;
inline constexpr std::size_t kFrameBytesStandard = 96;
inline constexpr std::size_t frameBytesFor(bool hdSign) {
    return hdSign ? kFrameBytesHd : kFrameBytesStandard;
}

struct PackedBitmap {
    // F = width div (3 x height): whole screens of the picture. Frame j is the j-th run of
    // frame-size bytes of `stream`.
    int frameCount = 0;
    // The byte columns (width div 8 of them, height bytes each); the count byte that precedes
    // it on the wire is not included.
    std::vector<std::uint8_t> stream;

    // Bytes j*B .. j*B+B-1 of the stream; missing bytes (a picture narrower than its frames)
    // read as 0.
    std::vector<std::uint8_t> frame(int index, std::size_t frameBytes) const;
};

PackedBitmap packBitmap(const Bitmap& bitmap);
// Reads the file and packs it; fails as readBmpFile does, naming the file.
Result<PackedBitmap> packBitmapFile(const std::filesystem::path& path);

} // namespace halvane::render
