/*
 * Tests the BMP reader and writer. makeBmp assembles files byte by byte from a BmpShape, so
 * decodeBmp is checked against files it did not write. Cases cover 1, 4, 8, 16, 24 and 32 bits per
 * pixel, both row orders, short and absent palettes, and the fixed palette that paletteColour
 * mirrors. Written 4-bit and 1-bit forms must keep which pixels are lit. Damaged files must yield
 * a Damaged error whose message and first argument name the file, and missing files and failed
 * writes are reported as NotFound.
 */
#include "core/render/BmpCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace halvane::render {
namespace {

// Builds a BMP file by hand, so the reader is tested against files it did not write.
struct BmpShape {
    int bits = 24;
    int width = 3;
    // Positive height; the sign written to the header comes from topDown.
    int height = 2;
    bool topDown = false;
    int paletteEntries = -1; // -1: the full palette of the depth
    std::uint32_t compression = 0;
    std::function<std::uint32_t(int x, int y)> value; // raw pixel value (index or colour)
};

// Writes v little-endian, low byte first, over the given number of bytes, as BMP header fields and
// pixels are stored.
void put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<std::uint8_t> makeBmp(const BmpShape& s) {
    // Only depths up to 8 bits carry a palette. For example, 1 bit with no override gives 2
    // entries, and 24 bits gives none.
    const int entries = s.bits <= 8 ? (s.paletteEntries < 0 ? 1 << s.bits : s.paletteEntries) : 0;
    // Each file row is padded to a multiple of 4 bytes: 11 pixels at 1 bit need 11 bits, rounded
    // to 32 bits, so 4 bytes.
    const std::size_t stride = (static_cast<std::size_t>(s.width) * s.bits + 31) / 32 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header; the palette sits between them
    // and the pixels.
    const std::size_t offset = 54 + static_cast<std::size_t>(entries) * 4;
    std::vector<std::uint8_t> b(offset + stride * static_cast<std::size_t>(s.height), 0);
    b[0] = 'B';
    b[1] = 'M';
    put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    put(b, 10, static_cast<std::uint32_t>(offset), 4);
    put(b, 14, 40, 4);
    put(b, 18, static_cast<std::uint32_t>(s.width), 4);
    // A negative height marks a top-down file.
    put(b, 22, static_cast<std::uint32_t>(s.topDown ? -s.height : s.height), 4);
    put(b, 26, 1, 2);
    put(b, 28, static_cast<std::uint32_t>(s.bits), 2);
    put(b, 30, s.compression, 4);
    // The colours-used field is 0 when the palette is full and the entry count otherwise, so the
    // 16-entry 8-bit case is read as short.
    put(b, 46, static_cast<std::uint32_t>(s.bits <= 8 && entries == (1 << s.bits) ? 0 : entries),
        4);
    // Palette entry i is (red = i * 16 % 256, green = 7, blue = 9).
    for (int i = 0; i < entries; ++i)
        put(b, 54 + static_cast<std::size_t>(i) * 4,
            9u | 7u << 8 | static_cast<std::uint32_t>(i * 16 % 256) << 16, 4);
    for (int y = 0; y < s.height; ++y) {
        // Bottom-up files store the picture's last row first.
        const int fileRow = s.topDown ? y : s.height - 1 - y;
        const std::size_t line = offset + static_cast<std::size_t>(fileRow) * stride;
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = s.value(x, y);
            switch (s.bits) {
            case 1:
                // One-bit pixels fill each byte from its most significant bit; 4-bit ones take the
                // high nibble first.
                b[line + x / 8] |= static_cast<std::uint8_t>(v << (7 - x % 8));
                break;
            case 4:
                b[line + x / 2] |= static_cast<std::uint8_t>(v << (x % 2 ? 0 : 4));
                break;
            case 8:
                b[line + x] = static_cast<std::uint8_t>(v);
                break;
            case 16:
                put(b, line + 2 * x, v, 2);
                break;
            case 24:
                // A value built as red << 16 | green << 8 | blue lands in the file as blue, green,
                // red.
                put(b, line + 3 * x, v, 3);
                break;
            case 32:
                put(b, line + 4 * x, v, 4);
                break;
            }
        }
    }
    return b;
}

// Must match the entries makeBmp writes: red is index * 16 % 256, green 7, blue 9.
Rgb paletteColour(std::uint32_t index) {
    return Rgb{static_cast<std::uint8_t>(index * 16 % 256), 7, 9};
}

struct DecodeCase {
    const char* name;
    BmpShape spec;
    std::function<Rgb(int x, int y)> expected;
};

TEST(BmpCodec, DecodesEveryDepthAndRowOrder) {
    auto index2 = [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 2); };
    auto index16 = [](int x, int y) { return static_cast<std::uint32_t>((x * 3 + y * 5) % 16); };
    // Indices stay below 16 so they all fall within the 16-entry palette of the short-palette
    // case.
    auto index256 = [](int x, int y) { return static_cast<std::uint32_t>((x * 37 + y * 11) % 16); };
    auto rgb = [](int x, int y) {
        return static_cast<std::uint32_t>((x * 40) << 16 | (y * 50) << 8 | (x + y));
    };
    auto rgbColour = [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 50),
                   static_cast<std::uint8_t>(x + y)};
    };
    const std::vector<DecodeCase> cases{
        {"1 bit bottom-up",
         {1, 11, 3, false, -1, 0, index2},
         [&](int x, int y) { return paletteColour(index2(x, y)); }},
        {"1 bit top-down",
         {1, 9, 2, true, -1, 0, index2},
         [&](int x, int y) { return paletteColour(index2(x, y)); }},
        {"4 bit odd width",
         {4, 5, 4, false, -1, 0, index16},
         [&](int x, int y) { return paletteColour(index16(x, y)); }},
        {"8 bit short palette",
         {8, 6, 3, true, 16, 0, index256},
         [&](int x, int y) { return paletteColour(index256(x, y)); }},
        {"24 bit", {24, 5, 3, false, -1, 0, rgb}, rgbColour},
        {"24 bit top-down", {24, 2, 4, true, -1, 0, rgb}, rgbColour},
        {"32 bit", {32, 4, 2, false, -1, 0, rgb}, rgbColour},
        {"16 bit 5-5-5",
         {16, 2, 1, false, -1, 0, [](int, int) { return 0x7C00u | 0x1Fu; }},
         [](int, int) {
             // 0x7C00 fills the 5-bit red field and 0x1F the blue one, each scaled up to 255.
             return Rgb{255, 0, 255};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // value() throws when decoding fails, which also fails the test.
        const Bitmap bitmap = decodeBmp(makeBmp(c.spec), c.name).value();
        ASSERT_EQ(bitmap.width(), c.spec.width);
        ASSERT_EQ(bitmap.height(), c.spec.height);
        for (int y = 0; y < c.spec.height; ++y)
            for (int x = 0; x < c.spec.width; ++x)
                ASSERT_EQ(bitmap.pixel(x, y), c.expected(x, y)) << x << "," << y;
    }
}

TEST(BmpCodec, IndexedPictureWithoutPaletteReadsAsGreyRamp) {
    // With a palette length of 0 the pixels start right after the headers, so no palette is read.
    // Indices then map to a grey ramp, 0 black and the top index white.
    BmpShape spec{1, 2, 1, false, 0, 0, [](int x, int) { return static_cast<std::uint32_t>(x); }};
    const Bitmap bitmap = decodeBmp(makeBmp(spec), "nopalette.bmp").value();
    EXPECT_EQ(bitmap.pixel(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(bitmap.pixel(1, 0), (Rgb{255, 255, 255}));
}

TEST(BmpCodec, WrittenFormsReadBackAsTheSignSeesThem) {
    Bitmap picture(13, 5);
    picture.setPixel(0, 0, kPureRed);
    picture.setPixel(12, 4, kPureRed);
    picture.setPixel(6, 2, Rgb{170, 20, 20}); // lit, not pure red
    picture.setPixel(7, 2, Rgb{150, 0, 0});   // not lit
    // Each encoded form is read back with the same reader, so the check covers only what the sign
    // shows: which pixels are lit.
    const Bitmap four = decodeBmp(encodeBmp(picture, BmpDepth::FourBit16Colour), "four").value();
    const Bitmap one = decodeBmp(encodeBmp(picture, BmpDepth::OneBitRed), "one").value();
    for (const Bitmap* b : {&four, &one}) {
        ASSERT_EQ(b->width(), 13);
        ASSERT_EQ(b->height(), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x)
                EXPECT_EQ(b->isLit(x, y), picture.isLit(x, y)) << x << "," << y;
    }
    EXPECT_EQ(four.pixel(0, 0), kPureRed);
    EXPECT_EQ(one.pixel(12, 4), kPureRed);
    // Byte 28 is the low byte of the bits-per-pixel field.
    EXPECT_EQ(encodeBmp(picture, BmpDepth::FourBit16Colour)[28], 4);
    EXPECT_EQ(encodeBmp(picture, BmpDepth::OneBitRed)[28], 1);
}

TEST(BmpCodec, DamagedFilesGiveAnErrorNamingFileAndFault) {
    const auto good = makeBmp({24, 4, 4, false, -1, 0, [](int, int) { return 0u; }});
    struct Damage {
        const char* fault;
        std::function<void(std::vector<std::uint8_t>&)> apply;
    };
    // Each damage edits a copy of a good 24-bit file and names a phrase the error message must
    // contain. The two "truncated" cases cut inside the header and inside the pixel data;
    // compression 1 is run-length coding.
    const std::vector<Damage> damages{
        {"does not start with", [](auto& b) { b[0] = 'X'; }},
        {"truncated", [](auto& b) { b.resize(20); }},
        {"truncated", [](auto& b) { b.resize(b.size() - 10); }},
        {"invalid picture size", [](auto& b) { put(b, 18, 0, 4); }},
        {"too large", [](auto& b) { put(b, 18, 100000, 4), put(b, 22, 100000, 4); }},
        {"colour depth", [](auto& b) { put(b, 28, 7, 2); }},
        {"run-length", [](auto& b) { put(b, 30, 1, 4); }},
        {"unknown header size", [](auto& b) { put(b, 14, 20, 4); }},
        {"outside the file", [](auto& b) { put(b, 10, 0xFFFFFF, 4); }},
        {"not a BMP file", [](auto& b) { b.resize(0); }},
    };
    for (const auto& d : damages) {
        auto bytes = good;
        d.apply(bytes);
        const auto decoded = decodeBmp(bytes, "Texte.0_1_LD0.bmp");
        // A successful decode means the damage went unnoticed; the loop records it and moves on.
        if (decoded) {
            ADD_FAILURE() << "no error for " << d.fault;
            continue;
        }
        const Error& e = decoded.error();
        EXPECT_EQ(e.kind, ErrorKind::Damaged) << d.fault;
        EXPECT_EQ(e.file, "Texte.0_1_LD0.bmp");
        EXPECT_NE(e.message.find("Texte.0_1_LD0.bmp"), std::string::npos);
        EXPECT_NE(e.message.find(d.fault), std::string::npos) << e.message;
        // Translated, the sentence still names the picture: it is the first value.
        EXPECT_FALSE(e.key.empty()) << d.fault;
        ASSERT_FALSE(e.args.empty()) << d.fault;
        EXPECT_EQ(e.args.front(), "Texte.0_1_LD0.bmp") << d.fault;
    }
}

TEST(BmpCodec, MissingFileAndFailedWriteAreReported) {
    test::TempDir dir;
    const auto missing = readBmpFile(dir / "none.bmp");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(missing.error().file, (dir / "none.bmp").string());
    const auto unwritten =
        writeBmpFile(dir / "no-such-folder" / "x.bmp", Bitmap(1, 1), BmpDepth::OneBitRed);
    ASSERT_FALSE(unwritten);
    EXPECT_EQ(unwritten.error().kind, ErrorKind::NotFound);
    ASSERT_TRUE(writeBmpFile(dir / "x.bmp", Bitmap(48, 16, kPureRed), BmpDepth::FourBit16Colour));
    // A 48×16 all-red picture written at 4 bits must still be lit at its far corner after reading.
    EXPECT_TRUE(readBmpFile(dir / "x.bmp")->isLit(47, 15));
}

} // namespace
} // namespace halvane::render
