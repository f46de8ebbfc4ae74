/*
 * Packs a bitmap into the sign's stream of 8-pixel byte columns and cuts that stream into
 * fixed-size frames. packBitmapFile decodes a BMP file first, then packs it.
 */
#include "core/render/BitmapPacking.h"

#include "core/render/BmpCodec.h"

namespace halvane::render {

std::vector<std::uint8_t> PackedBitmap::frame(int index, std::size_t frameBytes) const {
    std::vector<std::uint8_t> bytes(frameBytes, 0);
    if (index < 0)
        return bytes;
    const std::size_t start = static_cast<std::size_t>(index) * frameBytes;
    // Bytes past the stream's end stay 0. For example, frame 1 of a 150-byte stream with B = 96
    // copies 54 bytes and pads 42.
    for (std::size_t i = 0; i < frameBytes && start + i < stream.size(); ++i)
        bytes[i] = stream[start + i];
    return bytes;
}

PackedBitmap packBitmap(const Bitmap& bitmap) {
    PackedBitmap packed;
    const int width = bitmap.width();
    const int height = bitmap.height();
    if (height == 0)
        return packed;
    // Integer division: a 144 x 16 picture gives 144 / 48 = 3 frames. The zero-height return above
    // keeps this from dividing by zero.
    packed.frameCount = width / (3 * height);
    // Pixels beyond the last whole 8-pixel column are not packed.
    const int columns = width / 8;
    packed.stream.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(height));
    for (int c = 0; c < columns; ++c) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (bitmap.isLit(8 * c + bit, y))
                    byte |= static_cast<std::uint8_t>(0x80u >> bit);
            packed.stream.push_back(byte);
        }
    }
    return packed;
}

Result<PackedBitmap> packBitmapFile(const std::filesystem::path& path) {
    auto bitmap = readBmpFile(path);
    if (!bitmap)
        return bitmap.error();
    return packBitmap(*bitmap);
}

} // namespace halvane::render
