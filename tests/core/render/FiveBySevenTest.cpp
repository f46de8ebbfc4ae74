/*
 * Tests the five-by-seven text renderer. splitFiveBySevenText keeps two lines, and centreOnGrid
 * pads a line so it sits centred on an eight-cell grid. PainText2Bmp draws both lines into a
 * red-on-black bitmap whose size, cell spacing, offsets and line bands depend on the model
 * variant. renderFiveBySevenRow produces one bitmap per entry of kModelVariants.
 */
#include "core/render/FiveBySeven.h"

#include <gtest/gtest.h>

namespace halvane::render {
namespace {

// Columns of the picture that hold a lit pixel in the given rows.
std::pair<int, int> litColumns(const Bitmap& b, int firstRow, int lastRow) {
    // With nothing lit the result stays {width, -1}.
    int lo = b.width(), hi = -1;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.isLit(x, y)) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

int litPixels(const Bitmap& b, int firstRow, int lastRow) {
    int n = 0;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < b.width(); ++x)
            n += b.isLit(x, y);
    return n;
}

TEST(FiveBySeven, CentresOnTheEightCharacterGrid) {
    struct Case {
        std::u32string line;
        std::size_t spaces;
    };
    // Odd spare cells go to the left: "A" gets 4 spaces, "AB" 3, and lines of 8 or more get none.
    for (const Case& c : {Case{U"", 4}, Case{U"A", 4}, Case{U"AB", 3}, Case{U"ABC", 3},
                          Case{U"ABCD", 2}, Case{U"ABCDE", 2}, Case{U"ABCDEF", 1},
                          Case{U"ABCDEFG", 1}, Case{U"ABCDEFGH", 0}, Case{U"ABCDEFGHI", 0}})
        EXPECT_EQ(centreOnGrid(c.line), std::u32string(c.spaces, U' ') + c.line);
}

TEST(FiveBySeven, CellPositionsPerLayout) {
    // Line "A" over line "AA": A occupies the fifth cell, AA starts in the fourth.
    const FiveBySevenLines lines = splitFiveBySevenText("A\r\nAA\r\nthird line");
    EXPECT_EQ(lines.keptText, "A\r\nAA");
    struct Case {
        ModelVariant variant;
        std::pair<int, int> line1Columns;
        int line1First, line1Last;
        std::pair<int, int> line2Columns;
        int line2First, line2Last;
    };
    const Case cases[]{
        {ModelVariant::LD0, {24, 28}, 0, 6, {18, 28}, 8, 14},
        {ModelVariant::FP0, {24, 28}, 0, 6, {18, 28}, 8, 14},
        {ModelVariant::HD1,
         {2 + 4 * 7 + 1, 2 + 4 * 7 + 5},
         3,
         10,
         {2 + 3 * 7 + 1, 2 + 4 * 7 + 5},
         13,
         20},
        {ModelVariant::HD2, {6 + 24, 6 + 24 + 4}, 5, 11, {6 + 18, 6 + 24 + 4}, 12, 18},
        {ModelVariant::HD3, {36 + 1, 36 + 6}, 2, 9, {27 + 1, 36 + 6}, 14, 21},
        {ModelVariant::HD4, {4 + 32 + 1, 4 + 32 + 6}, 3, 10, {4 + 24 + 1, 4 + 32 + 6}, 12, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(variantCode(c.variant)));
        const Bitmap b = PainText2Bmp(lines, c.variant);
        EXPECT_EQ(b.width(), screenWidth(c.variant));
        EXPECT_EQ(b.height(), rowHeight(c.variant));
        EXPECT_EQ(litColumns(b, c.line1First, c.line1Last), c.line1Columns);
        EXPECT_EQ(litColumns(b, c.line2First, c.line2Last), c.line2Columns);
        const int lit = litPixels(b, 0, b.height() - 1);
        // No pixel is lit outside the two line bands.
        EXPECT_EQ(lit, litPixels(b, c.line1First, c.line1Last) +
                           litPixels(b, c.line2First, c.line2Last));
        // The second line holds two "A" glyphs, so it lights exactly twice as many pixels as the
        // first.
        EXPECT_EQ(litPixels(b, c.line2First, c.line2Last),
                  2 * litPixels(b, c.line1First, c.line1Last));
        for (const Rgb& p : b.pixels())
            EXPECT_TRUE(p == kBlack || p == kPureRed);
    }
}

TEST(FiveBySeven, CharactersWithoutGlyphsStayBlankAndLongLinesAreClipped) {
    const Bitmap punctuation = PainText2Bmp(splitFiveBySevenText("-.,\u00e9!?"), ModelVariant::LD0);
    EXPECT_EQ(litPixels(punctuation, 0, 15), 0);
    // "\u00e9" is one character: "\u00e9A" is two, so A sits in the fifth cell (3 spaces + 1).
    const Bitmap accented = PainText2Bmp(splitFiveBySevenText("\u00e9A"), ModelVariant::LD0);
    EXPECT_EQ(litColumns(accented, 0, 6), (std::pair<int, int>{24, 28}));
    const Bitmap longLine = PainText2Bmp(splitFiveBySevenText("HHHHHHHHHHH"), ModelVariant::LD0);
    // Eleven characters get no padding and are cut at the edge: the last lit column is 46, the end
    // of the eighth cell (7 × 6 + 4).
    EXPECT_EQ(litColumns(longLine, 0, 6), (std::pair<int, int>{0, 46}));
}

TEST(FiveBySeven, RowRenderingGivesOneScreenPerVariant) {
    const FiveBySevenRowRendering row = renderFiveBySevenRow("");
    // Empty text still gives a blank screen-sized bitmap for every variant, in kModelVariants
    // order.
    ASSERT_EQ(row.variants.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(row.variants[i].variant, kModelVariants[i]);
        EXPECT_EQ(row.variants[i].bitmap,
                  Bitmap(screenWidth(kModelVariants[i]), rowHeight(kModelVariants[i])));
    }
    // A plain "\n" also separates lines, and a trailing newline leaves an empty second line.
    EXPECT_EQ(splitFiveBySevenText("one\ntwo\n").keptText, "one\ntwo");
    EXPECT_EQ(splitFiveBySevenText("one\n").line2, U"");
}

} // namespace
} // namespace halvane::render
