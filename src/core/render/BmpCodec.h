#pragma once
// Windows BMP files, read and written by our own code. Reading accepts the forms other tools
// produce (1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up or top-down, with or without a
// palette); writing produces the 4-bit 16-colour form of the TrueType renderings and a 1-bit
// black/red form. A damaged file raises BmpError naming the file and the fault.

#include "core/render/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::render {

struct BmpError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Decodes BMP bytes. `sourceName` (usually the file path) starts every error message.
Bitmap decodeBmp(const std::vector<std::uint8_t> &bytes, std::string_view sourceName);
Bitmap decodeBmp(std::string_view bytes, std::string_view sourceName);
// Reads and decodes a file; a missing or unreadable file is a BmpError too.
Bitmap readBmpFile(const std::filesystem::path &path);

enum class BmpDepth {
    FourBit16Colour, // the standard 16-colour palette, each pixel mapped to its nearest entry
    OneBitRed,       // palette black / pure red; a pixel is red when it is lit (red >= 160)
};

// The standard 16-colour palette of 4-bit bitmaps, in index order.
const std::vector<Rgb> &standardPalette16();

std::vector<std::uint8_t> encodeBmp(const Bitmap &bitmap, BmpDepth depth);
// Writes through a temporary file and a rename, so a failure keeps the previous file.
// Throws BmpError naming the file when it cannot be written.
void writeBmpFile(const std::filesystem::path &path, const Bitmap &bitmap, BmpDepth depth);

} // namespace halvane::render
