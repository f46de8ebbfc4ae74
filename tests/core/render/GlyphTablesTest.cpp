#include "core/render/GlyphTables.h"

#include <gtest/gtest.h>

#include <string>

namespace halvane::render {
namespace {

std::string glyphPicture(ModelVariant variant, char32_t c) {
    const GlyphTable table = glyphTableFor(variant);
    std::string out;
    for (int r = 0; r < glyphRows(table); ++r) {
        for (int col = 0; col < glyphColumns(table); ++col) {
            const auto cell = glyphCell(variant, c, r, col);
            out += !cell ? '?' : (*cell == kPureRed ? '#' : '.');
        }
        out += '\n';
    }
    return out;
}

TEST(GlyphTables, CapitalAInFiveBySeven) {
    EXPECT_EQ(glyphPicture(ModelVariant::LD0, U'A'), ".###.\n"
                                                     "#...#\n"
                                                     "#...#\n"
                                                     "#####\n"
                                                     "#...#\n"
                                                     "#...#\n"
                                                     "#...#\n");
}

TEST(GlyphTables, TableFollowsTheVariant) {
    EXPECT_EQ(glyphPicture(ModelVariant::HD1, U'T'), "........\n"
                                                     ".#####..\n"
                                                     "...#....\n"
                                                     "...#....\n"
                                                     "...#....\n"
                                                     "...#....\n"
                                                     "...#....\n"
                                                     "...#....\n");
    EXPECT_EQ(glyphPicture(ModelVariant::HD4, U'W').substr(0, 9), "##....##\n");
    for (ModelVariant v :
         {ModelVariant::LD0, ModelVariant::LD1, ModelVariant::GB0, ModelVariant::GB1,
          ModelVariant::HD2, ModelVariant::CF0, ModelVariant::FP0})
        EXPECT_EQ(glyphTableFor(v), GlyphTable::Glyph5x7) << variantCode(v);
    EXPECT_EQ(glyphTableFor(ModelVariant::HD3), GlyphTable::GlyphBold8x8);
}

TEST(GlyphTables, IndexIsThePositionAndOnlyListedCharactersHaveGlyphs) {
    EXPECT_EQ(glyphIndex(U'A'), 0);
    EXPECT_EQ(glyphIndex(U'a'), 26);
    EXPECT_EQ(glyphIndex(U'9'), 61);
    EXPECT_EQ(glyphIndex(U' '), 62);
    EXPECT_NE(glyphPicture(ModelVariant::LD0, U'a'), glyphPicture(ModelVariant::LD0, U'A'));
    for (char32_t none : {U'\u00e9', U'-', U' ', U'.', U'\0'}) {
        EXPECT_FALSE(glyphCell(ModelVariant::LD0, none, 0, 0)) << static_cast<int>(none);
        EXPECT_FALSE(glyphCell(ModelVariant::HD3, none, 3, 3));
    }
    EXPECT_FALSE(glyphCell(ModelVariant::LD0, U'A', 7, 0)); // outside the 7 rows
}

TEST(GlyphTables, ThinColumnSevenIsNeverLit) {
    for (int i = 0; i < kGlyphCount; ++i)
        for (int r = 0; r < 8; ++r) {
            EXPECT_FALSE(glyphCellLit(GlyphTable::GlyphThin8x8, i, r, 7)) << i;
            EXPECT_FALSE(glyphCellLit(GlyphTable::GlyphThin8x8, i, r, 0)) << i;
        }
}

} // namespace
} // namespace halvane::render
