/*
 * Writes output files so each appears in one step, and renders a text picture as a two-colour BMP.
 * writeFileAtomically fills a .tmp file beside the target and renames it over the target; redBmp
 * builds the whole BMP in memory for such a write.
 */
#include "sim/SimFiles.h"

#include <fstream>

namespace halvane::sim {

namespace fs = std::filesystem;

std::optional<std::string> writeFileAtomically(const fs::path& file, std::string_view bytes) {
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing before testing the stream catches errors still held in its buffer; on failure
        // the partial temporary is removed.
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return "cannot write " + file.string() +
                   ": check that the folder exists and is writable";
        }
    }
    std::error_code error;
    // Rename replaces an existing target, so a reader opens either the old file or the new one.
    fs::rename(temporary, file, error);
    if (error) {
        fs::remove(temporary, error);
        return "cannot replace " + file.string() + ": " + error.message();
    }
    return std::nullopt;
}

namespace {

// BMP fields are little-endian: 0x1234 is written as 34 then 12.
void put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

std::string redBmp(const TextPicture& picture) {
    const auto width = static_cast<std::uint32_t>(picture.width);
    const auto height = static_cast<std::uint32_t>(picture.height);
    // Rows are padded to whole 32-bit words: width 100 gives (100 + 31) / 32 * 4 = 16 bytes.
    const std::uint32_t stride = (width + 31) / 32 * 4;
    // File header 14, info header 40 and two 4-byte palette entries: pixels start at 62.
    const std::uint32_t pixelOffset = 14 + 40 + 2 * 4;
    const std::uint32_t imageSize = stride * height;
    std::string out;
    out.reserve(pixelOffset + imageSize);
    out += "BM";
    put32(out, pixelOffset + imageSize);
    put32(out, 0);
    put32(out, pixelOffset);
    put32(out, 40);
    put32(out, width);
    put32(out, height); // positive: rows bottom to top
    put16(out, 1);
    put16(out, 1);
    put32(out, 0); // no compression
    put32(out, imageSize);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 2);
    put32(out, 0);
    put32(out, 0x00000000); // black
    put32(out, 0x00FF0000); // pure red (blue, green, red, 0)
    for (std::uint32_t row = height; row-- > 0;) {
        std::string line(stride, '\0');
        for (std::uint32_t x = 0; x < width; ++x)
            if (picture.lit(static_cast<int>(x), static_cast<int>(row)))
                line[x / 8] =
                    static_cast<char>(static_cast<unsigned char>(line[x / 8]) | (0x80u >> (x % 8)));
        out += line;
    }
    return out;
}

} // namespace halvane::sim
