#pragma once
// Windows BMP files, read and written by our own code. Reading accepts the forms other tools
// produce (1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up or top-down, with or without a
// palette); writing produces the 4-bit 16-colour form of the TrueType renderings and a 1-bit
// black/red form. A damaged file fails as Damaged, naming the file and the fault.

#include "core/Result.h"
#include "core/render/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::render {

// Decodes BMP bytes. `sourceName` (usually the file path) starts every error message and is
// the Error's file.
Result<Bitmap> decodeBmp(const std::vector<std::uint8_t>& bytes, std::string_view sourceName);
Result<Bitmap> decodeBmp(std::string_view bytes, std::string_view sourceName);
// Reads and decodes a file; a missing file fails as NotFound, an unreadable one as Denied.
Result<Bitmap> readBmpFile(const std::filesystem::path& path);

enum class BmpDepth {
    FourBit16Colour, // the standard 16-colour palette, each pixel mapped to its nearest entry
    OneBitRed,       // palette black / pure red; a pixel is red when it is lit (red >= 160)
};

// The standard 16-colour palette of 4-bit bitmaps, in index order.
const std::vector<Rgb>& standardPalette16();

std::vector<std::uint8_t> encodeBmp(const Bitmap& bitmap, BmpDepth depth);
// Writes through a temporary file and a rename, so a failure keeps the previous file.
// Fails with writeFileAtomically's Error when it cannot be written.
Result<void> writeBmpFile(const std::filesystem::path& path, const Bitmap& bitmap, BmpDepth depth);

} // namespace halvane::render
