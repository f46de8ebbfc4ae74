/*
 * Checks how a picture is packed into the sign's byte stream. Each eight-pixel-wide byte column
 * holds one byte per row, top to bottom, with bit 7 as the leftmost pixel, and the byte columns
 * follow one another from left to right. A pixel counts as lit only by its red channel. The stream
 * is cut into frames of a fixed byte size that depends on the row height. packBitmapFile reads a
 * BMP file first and reports a damaged file by kind and path.
 */
#include "core/render/BitmapPacking.h"
#include "core/render/BmpCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::render {
namespace {

// The byte for pixel (x, y) sits at (x / 8) * height + y, and the pixel is bit 7 - x % 8 of that
// byte.
TEST(Packing, ByteColumnsRowsTopToBottomBitSevenLeftmost) {
    Bitmap picture(48, 16);
    picture.setPixel(0, 0, kPureRed);           // column 0, row 0, bit 7
    // A red value of 160 is lit and 159 is not, whatever the green and blue values.
    picture.setPixel(7, 1, Rgb{160, 0, 0});     // column 0, row 1, bit 0 (threshold lit)
    picture.setPixel(6, 1, Rgb{159, 255, 255}); // not lit: only red counts
    picture.setPixel(9, 15, kPureRed);          // column 1, row 15, bit 6
    picture.setPixel(47, 2, kPureRed);          // column 5, row 2, bit 0
    const PackedBitmap packed = packBitmap(picture);
    EXPECT_EQ(packed.frameCount, 1);
    // For 48 by 16, the stream is 48 / 8 = 6 byte columns times 16 rows, which is 96 bytes.
    ASSERT_EQ(packed.stream.size(), 96u);
    EXPECT_EQ(packed.stream[0], 0x80);
    EXPECT_EQ(packed.stream[1], 0x01);
    EXPECT_EQ(packed.stream[16 + 15], 0x40);
    // x = 47 falls in byte column 5 and sets bit 7 - 7 = 0, so the index is 5 * 16 + 2 = 82.
    EXPECT_EQ(packed.stream[5 * 16 + 2], 0x01);
    int lit = 0;
    for (auto b : packed.stream)
        lit += __builtin_popcount(b);
    EXPECT_EQ(lit, 4);
}

TEST(Packing, FrameCountAndFrameSizes) {
    struct Case {
        int width, height, frames;
        std::size_t frameBytes;
    };
    // The cases give 96-byte frames, 48 pixels wide, at height 16, and 216-byte frames, 72 pixels
    // wide, at height 24. So 480 wide is 10 frames and 40 wide is none.
    for (const Case& c : {Case{480, 16, 10, 96}, Case{144, 16, 3, 96}, Case{48, 16, 1, 96},
                          Case{216, 24, 3, 216}, Case{72, 24, 1, 216}, Case{40, 16, 0, 96}}) {
        Bitmap picture(c.width, c.height);
        picture.setPixel(c.width - 1, c.height - 1, kPureRed);
        const PackedBitmap packed = packBitmap(picture);
        EXPECT_EQ(packed.frameCount, c.frames) << c.width;
        // The stream size does not depend on the frame count; a 40-wide picture still packs its 5
        // * 16 bytes.
        EXPECT_EQ(packed.stream.size(), static_cast<std::size_t>(c.width / 8 * c.height));
        if (c.frames > 0) {
            const auto last = packed.frame(c.frames - 1, c.frameBytes);
            ASSERT_EQ(last.size(), c.frameBytes);
            // The bottom-right pixel is the last byte of the stream, at bit 0, so it closes the
            // last full frame.
            EXPECT_EQ(last.back(), 0x01) << "last pixel ends the last frame";
        }
    }
}

TEST(Packing, FileIsReadAndDamageReported) {
    test::TempDir dir;
    Bitmap picture(144, 16);
    picture.setPixel(50, 3, kPureRed);
    // A 4-bit BMP written from the picture must pack to the same stream as the picture itself.
    ASSERT_TRUE(writeBmpFile(dir / "t.bmp", picture, BmpDepth::FourBit16Colour));
    EXPECT_EQ(packBitmapFile(dir / "t.bmp")->stream, packBitmap(picture).stream);
    // The "BM" signature followed by junk must be reported as Damaged, not accepted.
    dir.write("bad.bmp", "BMxx");
    const auto bad = packBitmapFile(dir / "bad.bmp");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, ErrorKind::Damaged);
    EXPECT_EQ(bad.error().file, (dir / "bad.bmp").string());
}

} // namespace
} // namespace halvane::render
