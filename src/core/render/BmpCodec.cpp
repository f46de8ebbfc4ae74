/*
 * Decodes BMP files into Bitmaps and encodes Bitmaps as uncompressed 1-bit or 4-bit BMPs. A Reader
 * gives bounds-checked access to the bytes. readHeader validates the headers, readPalette builds
 * the colour table, and decodeBmpBytes expands each row. Any fault throws a DecodeFault from
 * Reader::fail, and decodeBmp catches it and returns it as an error, so no partial picture
 * escapes. Encoding maps each colour either to black or red by the lit threshold, or to the
 * nearest standard 16-colour entry with the same lit state.
 */
#include "core/render/BmpCodec.h"

#include "core/app/AtomicFile.h"
#include "core/render/RenderMessages.h"

#include <array>
#include <bit>
#include <limits>

namespace halvane::render {
namespace {

// Larger pictures are not sign bitmaps or previews; refusing them keeps a damaged header
// from asking for gigabytes.
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

// A fault found deep in the decoder; decodeBmp turns it into a Damaged error at its boundary.
struct DecodeFault {
    // The Damaged error already built by Reader::fail, with the picture's name as its first value.
    Error error;
};

// A little-endian view of the file bytes. Each typed read checks its range first and fails as a
// truncated header. at() does no check, so the caller must verify the pixel extent before using
// it.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size, std::string_view name)
        : data_(data), size_(size), name_(name) {}

    // Fails with a sentence whose %1 is the picture's name and %2 … the values given.
    [[noreturn]] void fail(const MessageTemplate& fault,
                           std::vector<std::string> values = {}) const {
        // The name goes first so that it fills %1, and the caller's values shift to %2 onward.
        values.insert(values.begin(), std::string(name_));
        throw DecodeFault{
            keyedError(ErrorKind::Damaged, std::string(name_), fault, std::move(values))};
    }
    std::size_t size() const { return size_; }
    std::uint32_t u32(std::size_t at) const {
        need(at, 4);
        // Little-endian: the bytes 01 02 03 04 read as 0x04030201.
        return static_cast<std::uint32_t>(data_[at]) |
               (static_cast<std::uint32_t>(data_[at + 1]) << 8) |
               (static_cast<std::uint32_t>(data_[at + 2]) << 16) |
               (static_cast<std::uint32_t>(data_[at + 3]) << 24);
    }
    // Reinterprets the bits, so 0xFFFFFFF0 reads as -16, as a top-down height is stored.
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    std::uint16_t u16(std::size_t at) const {
        need(at, 2);
        return static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8));
    }
    std::uint8_t u8(std::size_t at) const {
        need(at, 1);
        return data_[at];
    }
    const std::uint8_t* at(std::size_t offset) const { return data_ + offset; }

  private:
    void need(std::size_t at, std::size_t count) const {
        // Written this way so that at + count cannot wrap around. With size 10, at 8 and count 4,
        // the read fails because 4 > 2.
        if (at > size_ || count > size_ - at)
            fail(messages::kBmpHeaderTruncated);
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::string_view name_;
};

// Values from the info header, with height made positive and both sizes kept in 64 bits so their
// product can be checked.
struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::size_t headerSize = 0;
    bool coreHeader = false;
    std::array<std::uint32_t, 3> masks{}; // red, green, blue
};

// Values of the info header's compression field.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

Header readHeader(const Reader& in) {
    if (in.size() < 2 || in.u8(0) != 'B' || in.u8(1) != 'M')
        in.fail(messages::kBmpNotBmp);
    Header h;
    // The info header starts right after the 14-byte file header and begins with its own size.
    h.headerSize = in.u32(14);
    // A 12-byte core header holds 16-bit unsigned width and height, and has no compression or
    // colour-count fields.
    if (h.headerSize == 12) {
        h.coreHeader = true;
        h.width = in.u16(18);
        h.height = in.u16(20);
        h.bitsPerPixel = in.u16(24);
    } else if (h.headerSize >= 40 && h.headerSize <= 1024) {
        // Any size from 40 to 1024 is read with the 40-byte layout, whose fields sit at the same
        // offsets in the larger V4/V5 headers.
        h.width = in.i32(18);
        const std::int32_t rawHeight = in.i32(22);
        h.topDown = rawHeight < 0;
        // Widening before negating keeps the most negative int32 from overflowing.
        h.height = rawHeight < 0 ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
        h.bitsPerPixel = in.u16(28);
        h.compression = in.u32(30);
        h.coloursUsed = in.u32(46);
    } else {
        in.fail(messages::kBmpHeaderSize, {std::to_string(h.headerSize)});
    }
    if (h.width <= 0 || h.height <= 0)
        in.fail(messages::kBmpPictureSize, {std::to_string(h.width), std::to_string(h.height)});
    // Each side is below 2^31, so the 64-bit product cannot overflow. 8192 x 8192 (64 Mi pixels)
    // passes, while 8193 x 8192 is refused.
    if (h.width * h.height > kMaxPixels)
        in.fail(messages::kBmpTooLarge, {std::to_string(h.width), std::to_string(h.height)});
    switch (h.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        in.fail(messages::kBmpColourDepth, {std::to_string(h.bitsPerPixel)});
    }
    // Run-length pictures get their own message rather than the general one for an unknown
    // compression.
    if (h.compression == kBiRle8 || h.compression == kBiRle4)
        in.fail(messages::kBmpRunLength);
    const bool bitfields = h.compression == kBiBitfields || h.compression == kBiAlphaBitfields;
    if (h.compression != kBiRgb && !bitfields)
        in.fail(messages::kBmpCompression, {std::to_string(h.compression)});
    if (bitfields && h.bitsPerPixel != 16 && h.bitsPerPixel != 32)
        in.fail(messages::kBmpMasks);
    if (bitfields) {
        // Masks follow a 40-byte header, or sit inside the larger V4/V5 headers.
        h.masks = {in.u32(54), in.u32(58), in.u32(62)};
        // For a 40-byte header the size is grown by the 12 bytes of three masks, or by 16 when an
        // alpha mask follows as well.
        if (h.headerSize == 40)
            h.headerSize += h.compression == kBiAlphaBitfields ? 16 : 12;
    } else if (h.bitsPerPixel == 16) {
        // Without masks, 16-bit pixels are 5-5-5 and 32-bit pixels 8-8-8, with the top bits
        // ignored.
        h.masks = {0x7C00, 0x03E0, 0x001F};
    } else if (h.bitsPerPixel == 32) {
        h.masks = {0xFF0000, 0x00FF00, 0x0000FF};
    }
    return h;
}

// Scales the masked bits to 0..255. Fields of 8 or more bits keep their top 8, and narrower ones
// round to the nearest level: a 5-bit 31 gives (7905+15)/31 = 255, and 16 gives (4080+15)/31 =
// 132. A zero mask returns before countr_zero could yield 32.
std::uint8_t maskedChannel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask >> shift);
    const std::uint32_t raw = (value & mask) >> shift;
    if (bits >= 8)
        return static_cast<std::uint8_t>(raw >> (bits - 8));
    const std::uint32_t maxRaw = (1u << bits) - 1;
    return static_cast<std::uint8_t>((raw * 255 + maxRaw / 2) / maxRaw);
}

// Returns nothing for direct-colour depths. Otherwise it always returns exactly 2^bits entries, so
// every pixel index in decodeBmpBytes is in range.
std::vector<Rgb> readPalette(const Reader& in, const Header& h, std::size_t pixelOffset) {
    if (h.bitsPerPixel > 8)
        return {};
    const std::size_t entries = std::size_t{1} << h.bitsPerPixel;
    // A colour count of zero, or one not below the depth's maximum, means all 2^bits entries.
    std::size_t wanted = h.coloursUsed != 0 && h.coloursUsed < entries ? h.coloursUsed : entries;
    const std::size_t entrySize = h.coreHeader ? 3 : 4;
    const std::size_t start = 14 + h.headerSize;
    // A palette may be shorter than the depth allows, or missing; the space up to the pixel
    // data says how many entries are really there.
    const std::size_t room = pixelOffset > start ? (pixelOffset - start) / entrySize : 0;
    // For example, an 8-bit file with a 40-byte header and pixels at 1078 has room for (1078 - 54)
    // / 4 = 256 entries.
    wanted = std::min(wanted, room);
    std::vector<Rgb> palette;
    palette.reserve(entries);
    for (std::size_t i = 0; i < wanted; ++i) {
        const std::size_t at = start + i * entrySize;
        // Entries are stored blue, green, red, and the fourth byte of a 4-byte entry is skipped.
        palette.push_back(Rgb{in.u8(at + 2), in.u8(at + 1), in.u8(at)});
    }
    if (palette.empty()) {
        // No palette at all: a grey ramp from black to white is what viewers show.
        for (std::size_t i = 0; i < entries; ++i) {
            // entries is at least 2, so there is no division by zero: 1 bit gives 0 and 255, and 4
            // bits gives steps of 17.
            const auto level = static_cast<std::uint8_t>(i * 255 / (entries - 1));
            palette.push_back(Rgb{level, level, level});
        }
    }
    palette.resize(entries, kBlack); // indexes beyond the palette read black
    return palette;
}

} // namespace

// Throws DecodeFault on any problem; decodeBmp, its only caller, turns that into a Result.
static Bitmap decodeBmpBytes(const std::vector<std::uint8_t>& bytes, std::string_view sourceName) {
    const Reader in(bytes.data(), bytes.size(), sourceName);
    const Header h = readHeader(in);
    const std::size_t pixelOffset = in.u32(10);
    // At least 26 is required: the file header plus the smallest (core) info header.
    if (pixelOffset < 14 + 12 || pixelOffset > in.size())
        in.fail(messages::kBmpPixelOffset, {std::to_string(pixelOffset)});
    const std::vector<Rgb> palette = readPalette(in, h, pixelOffset);

    const auto width = static_cast<std::size_t>(h.width);
    const auto height = static_cast<std::size_t>(h.height);
    // Rows are padded to a multiple of 4 bytes: 10 pixels at 24 bits use 30 bytes, giving a stride
    // of 32.
    const std::size_t stride = (width * static_cast<std::size_t>(h.bitsPerPixel) + 31) / 32 * 4;
    const std::size_t needed = stride * height;
    // The last row needs only its used bytes; some writers drop the final padding.
    const std::size_t lastRowBytes = (width * static_cast<std::size_t>(h.bitsPerPixel) + 7) / 8;
    // needed >= stride because height is at least 1. For 10 x 3 at 24 bits this requires 32 + 32 +
    // 30 = 94 bytes.
    if (in.size() - pixelOffset < needed - stride + lastRowBytes)
        in.fail(messages::kBmpPixelsTruncated,
                {std::to_string(needed), std::to_string(in.size() - pixelOffset)});

    // Both sizes fit in int because readHeader capped their product at 64 Mi pixels.
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    for (std::size_t row = 0; row < height; ++row) {
        // The unchecked pointer depends on the length check above.
        const std::uint8_t* line = in.at(pixelOffset + row * stride);
        // Bottom-up files store the last picture row first, so file row 0 becomes y = height - 1.
        const int y = static_cast<int>(h.topDown ? row : height - 1 - row);
        for (std::size_t x = 0; x < width; ++x) {
            Rgb colour;
            switch (h.bitsPerPixel) {
            case 1:
                // The leftmost pixel is the high bit; at 4 bits the high nibble comes first.
                colour = palette[(line[x / 8] >> (7 - x % 8)) & 1u];
                break;
            case 4:
                colour = palette[(line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu];
                break;
            case 8:
                colour = palette[line[x]];
                break;
            case 16: {
                const std::uint32_t v = line[2 * x] | (line[2 * x + 1] << 8);
                colour = {maskedChannel(v, h.masks[0]), maskedChannel(v, h.masks[1]),
                          maskedChannel(v, h.masks[2])};
                break;
            }
            case 24:
                colour = {line[3 * x + 2], line[3 * x + 1], line[3 * x]};
                break;
            // Only 32 bits reaches here, because readHeader allows no other depth.
            default: {
                const std::uint32_t v = line[4 * x] | (line[4 * x + 1] << 8) |
                                        (line[4 * x + 2] << 16) |
                                        (static_cast<std::uint32_t>(line[4 * x + 3]) << 24);
                colour = {maskedChannel(v, h.masks[0]), maskedChannel(v, h.masks[1]),
                          maskedChannel(v, h.masks[2])};
            }
            }
            bitmap.setPixel(static_cast<int>(x), y, colour);
        }
    }
    return bitmap;
}

// The only place DecodeFault is caught, so callers always receive a Result.
Result<Bitmap> decodeBmp(const std::vector<std::uint8_t>& bytes, std::string_view sourceName) {
    try {
        return decodeBmpBytes(bytes, sourceName);
    } catch (const DecodeFault& fault) {
        return fault.error;
    }
}

Result<Bitmap> decodeBmp(std::string_view bytes, std::string_view sourceName) {
    return decodeBmp(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), sourceName);
}

Result<Bitmap> readBmpFile(const std::filesystem::path& path) {
    // The error keeps the read failure's kind but carries a BMP message naming the file.
    const auto content = app::readWholeFile(path);
    if (!content)
        return keyedError(content.error().kind, path.string(), messages::kBmpCannotOpen,
                          {path.string()});
    return decodeBmp(*content, path.string());
}

// The 16 colours used for 4-bit output, in index order. The list is built once and shared.
const std::vector<Rgb>& standardPalette16() {
    static const std::vector<Rgb> palette{
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    return palette;
}

namespace {

// Nearest entry among those that keep the pixel lit or unlit as it was, so a lit pixel of an
// unusual red never turns dark on the sign (and the other way round).
std::uint8_t nearestIndex(Rgb colour, const std::vector<Rgb>& palette) {
    // If no entry shares the pixel's lit state, index 0 is returned.
    std::uint8_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    const bool lit = colour.r >= kLitRedThreshold;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if ((palette[i].r >= kLitRedThreshold) != lit)
            continue;
        const int dr = colour.r - palette[i].r;
        const int dg = colour.g - palette[i].g;
        const int db = colour.b - palette[i].b;
        // The squared distance is at most 195075, which fits in int. Ties keep the lower index,
        // because only a strictly smaller distance replaces it.
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint8_t>(i);
        }
    }
    return best;
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

// Writes the file header, a 40-byte info header without compression, the palette as
// blue-green-red-zero entries, then the rows bottom-up, each padded to 4 bytes.
std::vector<std::uint8_t> encodeBmp(const Bitmap& bitmap, BmpDepth depth) {
    const bool fourBit = depth == BmpDepth::FourBit16Colour;
    const int bits = fourBit ? 4 : 1;
    const std::vector<Rgb> palette =
        fourBit ? standardPalette16() : std::vector<Rgb>{kBlack, kPureRed};
    const auto width = static_cast<std::size_t>(bitmap.width());
    const auto height = static_cast<std::size_t>(bitmap.height());
    const std::size_t stride = (width * bits + 31) / 32 * 4;
    // 1-bit gives 14 + 40 + 8 = 62, and 4-bit gives 14 + 40 + 64 = 118.
    const std::size_t pixelOffset = 14 + 40 + palette.size() * 4;
    // A 72 x 24 1-bit picture has stride (72 + 31) / 32 * 4 = 12, so the file is 62 + 288 = 350
    // bytes.
    const std::size_t fileSize = pixelOffset + stride * height;

    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(fileSize));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(pixelOffset));
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height)); // bottom-up, as Windows writes them
    // One plane, then bits per pixel, compression 0 and the pixel data size.
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(bits));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(stride * height));
    put32(out, 3780); // 96 dpi in pixels per metre
    put32(out, 3780);
    put32(out, static_cast<std::uint32_t>(palette.size()));
    put32(out, 0);
    for (const Rgb& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    std::vector<std::uint8_t> line(stride);
    // Sign bitmaps hold few colours; remember the last mapping instead of searching each time.
    Rgb lastColour = kBlack;
    std::uint8_t lastIndex = 0;
    for (std::size_t row = 0; row < height; ++row) {
        const int y = static_cast<int>(height - 1 - row);
        // Clearing each row keeps unset bits and padding at zero before bits are OR-ed in.
        std::fill(line.begin(), line.end(), 0);
        for (std::size_t x = 0; x < width; ++x) {
            const Rgb colour = bitmap.pixel(static_cast<int>(x), y);
            if (fourBit) {
                if (!(colour == lastColour)) {
                    lastColour = colour;
                    lastIndex = nearestIndex(colour, palette);
                }
                // An even x fills the high nibble, the order the decoder reads.
                line[x / 2] |= static_cast<std::uint8_t>(lastIndex << (x % 2 == 0 ? 4 : 0));
            } else if (colour.r >= kLitRedThreshold) {
                // 1-bit output uses only the lit test: lit pixels become index 1 (pure red) and
                // the rest black.
                line[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// Encoding cannot fail, so any error comes from the atomic write.
Result<void> writeBmpFile(const std::filesystem::path& path, const Bitmap& bitmap, BmpDepth depth) {
    const std::vector<std::uint8_t> bytes = encodeBmp(bitmap, depth);
    return app::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace halvane::render
