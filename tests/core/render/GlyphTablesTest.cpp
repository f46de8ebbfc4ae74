/*
 * Checks the built-in bitmap glyph tables. Each model variant selects one of three tables: five by
 * seven, thin eight by eight, or bold eight by eight. glyphCell looks a pixel up through the
 * variant, and glyphCellLit looks it up through the table and glyph index directly. Each glyph is
 * rendered as a text picture and compared with hand-drawn pictures. Every glyph is also compared
 * with the reference tables written in this file. Those tables are parsed into per-row bit values
 * and drawn the same way, so one string comparison covers a whole glyph.
 */
#include "core/render/GlyphTables.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::render {
namespace {

// Builds one line per row of the variant's table, with one character per column: '#' for a
// pure-red cell, '.' for any other colour, and '?' when glyphCell returns nothing. A character
// with no glyph therefore shows up as a block of '?' rather than as a blank glyph.
std::string glyphPicture(ModelVariant variant, char32_t c) {
    const GlyphTable table = glyphTableFor(variant);
    std::string out;
    // The row and column counts come from the table, so a five-wide glyph gives lines of five
    // characters plus the newline.
    for (int r = 0; r < glyphRows(table); ++r) {
        for (int col = 0; col < glyphColumns(table); ++col) {
            const auto cell = glyphCell(variant, c, r, col);
            out += !cell ? '?' : (*cell == kPureRed ? '#' : '.');
        }
        out += '\n';
    }
    return out;
}

// LD0 uses the five by seven table, so the picture has seven lines of five cells.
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
    // HD1 draws with the thin eight by eight table. Its pictures have eight lines of eight cells,
    // with a blank top row.
    EXPECT_EQ(glyphPicture(ModelVariant::HD1, U'T'), "........\n"
                                                     ".#####..\n"
                                                     "...#....\n"
                                                     "...#....\n"
                                                     "...#....\n"
                                                     "...#....\n"
                                                     "...#....\n"
                                                     "...#....\n");
    // Only the first row of HD4's W is compared. That is nine characters: eight cells and the
    // newline.
    EXPECT_EQ(glyphPicture(ModelVariant::HD4, U'W').substr(0, 9), "##....##\n");
    // These seven variants share the five by seven table; HD1, HD3 and HD4 are the ones that do
    // not.
    for (ModelVariant v :
         {ModelVariant::LD0, ModelVariant::LD1, ModelVariant::GB0, ModelVariant::GB1,
          ModelVariant::HD2, ModelVariant::CF0, ModelVariant::FP0})
        EXPECT_EQ(glyphTableFor(v), GlyphTable::Glyph5x7) << variantCode(v);
    EXPECT_EQ(glyphTableFor(ModelVariant::HD3), GlyphTable::GlyphBold8x8);
}

TEST(GlyphTables, IndexIsThePositionAndOnlyListedCharactersHaveGlyphs) {
    // A glyph's index is its place in the listed order: capitals, then lower case, then digits. So
    // 'a' is 26 and '9' is 61.
    EXPECT_EQ(glyphIndex(U'A'), 0);
    EXPECT_EQ(glyphIndex(U'a'), 26);
    EXPECT_EQ(glyphIndex(U'9'), 61);
    // The space gets the next index, 62, but is still one of the characters with no glyph, as the
    // loop below checks.
    EXPECT_EQ(glyphIndex(U' '), 62);
    EXPECT_NE(glyphPicture(ModelVariant::LD0, U'a'), glyphPicture(ModelVariant::LD0, U'A'));
    // Accented letters, punctuation, the space and NUL all return no cell in both table sizes, not
    // a blank cell.
    for (char32_t none : {U'\u00e9', U'-', U' ', U'.', U'\0'}) {
        EXPECT_FALSE(glyphCell(ModelVariant::LD0, none, 0, 0)) << static_cast<int>(none);
        EXPECT_FALSE(glyphCell(ModelVariant::HD3, none, 3, 3));
    }
    // A row index equal to the row count is outside the glyph and returns no cell as well.
    EXPECT_FALSE(glyphCell(ModelVariant::LD0, U'A', 7, 0)); // outside the 7 rows
}

// In the thin table, both edge columns (0 and 7) must stay dark for every glyph, so thin glyphs
// are at most six pixels wide.
TEST(GlyphTables, ThinColumnSevenIsNeverLit) {
    for (int i = 0; i < kGlyphCount; ++i)
        for (int r = 0; r < 8; ++r) {
            EXPECT_FALSE(glyphCellLit(GlyphTable::GlyphThin8x8, i, r, 7)) << i;
            EXPECT_FALSE(glyphCellLit(GlyphTable::GlyphThin8x8, i, r, 0)) << i;
        }
}

// The three glyph tables as the sign's character set defines them: each glyph is its character
// followed by one hexadecimal number per row, top row first; the leftmost column is the highest
// bit of the row's width (bit 4 for five-wide glyphs, bit 7 for eight-wide ones).
constexpr std::string_view kGlyph5x7Rows = R"(
A 0E 11 11 1F 11 11 11    B 1E 11 11 1E 11 11 1E    C 0E 11 10 10 10 11 0E
D 1E 11 11 11 11 11 1E    E 1F 10 10 1E 10 10 1F    F 1F 10 10 1E 10 10 10
G 0E 11 10 17 11 11 0E    H 11 11 11 1F 11 11 11    I 1F 04 04 04 04 04 1F
J 01 01 01 01 01 11 0E    K 11 12 14 18 14 12 11    L 10 10 10 10 10 10 1F
M 11 1B 15 11 11 11 11    N 11 11 19 15 13 11 11    O 0E 11 11 11 11 11 0E
P 1E 11 11 1E 10 10 10    Q 0E 11 11 11 10 13 0F    R 1E 11 11 1E 11 11 11
S 0E 11 10 0E 01 11 0E    T 1F 04 04 04 04 04 04    U 11 11 11 11 11 11 0E
V 11 11 11 0A 0A 04 04    W 11 11 11 11 15 15 0A    X 11 11 0A 04 0A 11 11
Y 11 11 0A 04 04 04 04    Z 1F 01 02 04 08 10 1F    a 00 00 0E 01 0F 11 0F
b 10 10 1E 11 11 11 1E    c 00 00 0E 11 10 11 0E    d 01 01 0F 11 11 11 0F
e 00 00 0E 11 1F 10 0E    f 06 09 08 1E 08 08 08    g 0D 13 11 13 0D 01 1E
h 10 10 1E 11 11 11 11    i 04 00 0C 04 04 04 0E    j 04 00 04 04 04 04 08
k 10 10 11 12 1C 12 11    l 0C 04 04 04 04 04 0E    m 00 00 1E 15 15 15 15
n 00 00 1E 11 11 11 11    o 00 00 0E 11 11 11 0E    p 00 00 1E 11 1E 10 10
q 00 00 0F 11 0F 01 01    r 00 00 1E 11 10 10 10    s 00 00 0F 10 0E 01 1E
t 08 08 1E 08 08 08 06    u 00 00 11 11 11 11 0F    v 00 00 11 11 11 0A 04
w 00 00 11 11 15 15 0A    x 00 00 11 0A 04 0A 11    y 00 00 11 0A 04 08 10
z 00 00 1F 02 04 08 1F    0 0E 11 13 15 19 11 0E    1 04 0C 04 04 04 04 0E
2 0E 11 01 06 08 10 1F    3 0E 11 01 0E 01 11 0E    4 11 11 11 1F 01 01 01
5 1F 10 10 1E 01 11 0E    6 0E 11 10 1E 11 11 0E    7 1F 11 01 02 04 04 04
8 0E 11 11 0E 11 11 0E    9 0E 11 11 0F 01 11 0E
)";

constexpr std::string_view kGlyphThin8x8Rows = R"(
A 00 38 44 44 7C 44 44 44    B 00 78 44 44 78 44 44 78    C 00 38 44 40 40 40 44 38
D 00 78 44 44 44 44 44 78    E 00 7C 40 40 78 40 40 7C    F 00 7C 40 40 78 40 40 40
G 00 38 44 40 40 4C 44 38    H 00 44 44 44 7C 44 44 44    I 00 38 10 10 10 10 10 38
J 00 38 10 10 10 10 50 20    K 00 44 48 50 60 50 48 44    L 00 40 40 40 40 40 40 7C
M 00 44 6C 54 44 44 44 44    N 00 44 64 44 54 44 4C 44    O 00 38 44 44 44 44 44 38
P 00 78 44 44 78 40 40 40    Q 00 30 48 48 48 58 48 34    R 00 78 44 44 78 44 44 44
S 00 38 44 40 38 04 44 38    T 00 7C 10 10 10 10 10 10    U 00 44 44 44 44 44 44 38
V 00 44 44 44 44 28 28 10    W 00 44 44 44 54 54 7C 28    X 00 44 44 28 10 28 44 44
Y 00 44 28 10 10 10 10 10    Z 00 7C 04 08 10 20 40 7C    a 00 30 48 08 38 48 38 00
b 20 20 20 38 24 24 38 00    c 00 00 1C 20 20 20 1C 00    d 04 04 04 1C 24 24 1C 00
e 00 00 18 24 3C 20 18 00    f 00 1C 20 20 38 20 20 20    g 00 00 1C 24 24 1C 04 18
h 20 20 20 38 24 24 24 00    i 10 00 30 10 10 10 3C 00    j 10 00 38 10 10 10 50 20
k 20 20 24 28 30 28 24 00    l 30 10 10 10 10 10 38 00    m 00 00 34 2A 2A 2A 2A 00
n 00 00 38 24 24 24 24 00    o 00 00 18 24 24 24 18 00    p 00 38 24 24 38 20 20 20
q 00 38 48 48 38 08 08 08    r 00 00 38 24 20 20 20 00    s 00 00 38 40 38 04 78 00
t 00 20 20 38 20 20 18 00    u 00 00 48 48 48 48 38 00    v 00 00 44 44 6C 38 10 00
w 00 00 44 44 54 54 28 00    x 00 00 44 28 10 28 44 00    y 00 00 44 44 28 10 20 40
z 00 00 7C 08 10 20 7C 00    0 00 38 44 44 44 44 44 38    1 00 10 30 10 10 10 10 38
2 00 38 44 04 08 10 20 7C    3 00 38 44 04 18 04 44 38    4 00 20 20 20 28 3C 08 08
5 00 78 40 40 78 04 44 38    6 00 38 44 40 78 44 44 38    7 00 7C 04 08 10 20 20 20
8 00 38 44 44 38 44 44 38    9 00 38 44 44 3C 04 44 38
)";

constexpr std::string_view kGlyphBold8x8Rows = R"(
A 3C 66 66 7E 7E 66 66 66    B 7C 62 62 7C 7C 62 62 7C    C 3C 62 60 60 60 60 62 3C
D 7C 62 62 62 62 62 62 7C    E 7E 60 60 7C 7C 60 60 7E    F 7E 60 60 7C 7C 60 60 60
G 3C 62 60 60 66 66 62 3C    H 66 66 66 7E 7E 66 66 66    I 3C 18 18 18 18 18 18 3C
J 3C 18 18 18 18 18 58 30    K 62 66 6C 78 78 6C 66 62    L 60 60 60 60 60 60 7E 7E
M 42 66 7E 7E 66 66 66 66    N 46 66 76 7E 6E 66 66 62    O 3C 66 66 66 66 66 66 3C
P 7C 66 66 66 7C 60 60 60    Q 3C 66 66 6E 6E 67 67 3C    R 7C 66 66 7C 7C 66 66 66
S 3C 62 60 3C 1E 06 46 3C    T 7E 18 18 18 18 18 18 18    U 66 66 66 66 66 66 66 3C
V 42 42 66 66 24 3C 18 18    W C3 C3 DB DB DB FF 7E 66    X 42 66 7E 3C 3C 7E 66 42
Y 66 66 7E 3C 18 18 18 18    Z 7E 06 0C 18 10 30 60 7E    a 38 4C 0C 3C 6C 6C 3C 00
b 60 60 78 6C 6C 6C 78 00    c 00 00 38 64 60 64 38 00    d 0C 0C 3C 6C 6C 6C 3C 00
e 00 00 38 64 7C 60 38 00    f 00 38 64 60 78 78 60 60    g 00 38 6C 6C 3E 0C 2C 18
h 60 60 60 78 6C 6C 6C 00    i 18 00 38 18 18 18 3C 00    j 18 00 3C 18 18 18 58 30
k 60 60 64 68 70 68 64 00    l 38 18 18 18 18 18 3C 00    m 00 00 74 6A 6A 6A 6A 00
n 00 00 78 64 64 64 64 00    o 00 00 38 64 64 64 38 00    p 00 78 64 64 78 60 60 60
q 00 3C 4C 4C 3C 0C 0C 0C    r 00 00 38 64 60 60 60 00    s 00 00 38 60 38 0C 78 00
t 00 60 60 78 60 60 38 00    u 00 00 4C 4C 4C 4C 3C 00    v 00 00 44 44 6C 38 10 00
w 00 00 62 62 6A 6A 14 00    x 00 00 44 38 10 38 44 00    y 00 46 66 3C 18 30 60 40
z 00 00 7C 18 30 60 7C 00    0 3C 66 66 66 66 66 66 3C    1 18 38 78 18 18 18 7E 7E
2 3C 66 06 0C 18 30 60 7E    3 3C 66 06 1C 1C 06 66 3C    4 60 60 6C 6C 7E 7E 0C 0C
5 3E 60 60 7C 0E 06 66 3C    6 3C 66 60 7C 66 66 66 3C    7 7E 7E 06 0C 18 30 30 30
8 3C 66 66 3C 3C 66 66 3C    9 3C 66 66 3E 06 66 66 3C
)";

// One glyph read from a reference table: its character, then one bit value per row, top row first.
struct ReferenceGlyph {
    char character;
    std::vector<unsigned> rows;
};

// Splits the text on whitespace. A token of one character opens a new glyph, and each longer token
// is read as a hexadecimal row of the last glyph opened. The tables write every row as two digits,
// so a digit glyph such as '0' is never mistaken for a row value. A row value found before any
// character would be dropped.
std::vector<ReferenceGlyph> parseReference(std::string_view text) {
    std::vector<ReferenceGlyph> glyphs;
    std::istringstream in{std::string(text)};
    std::string token;
    while (in >> token) {
        // Single-character tokens are glyph names, whatever character they are.
        if (token.size() == 1)
            glyphs.push_back({token[0], {}});
        else if (!glyphs.empty())
            glyphs.back().rows.push_back(static_cast<unsigned>(std::stoul(token, nullptr, 16)));
    }
    return glyphs;
}

// Draws the rows the same way glyphPicture does. Column col takes bit (columns - 1 - col), so with
// five columns, column 0 reads bit 4 and column 4 reads bit 0. For example, a row value 0x03 gives
// "...##".
std::string referencePicture(const ReferenceGlyph& glyph, int columns) {
    std::string out;
    // The line count follows the parsed rows, so a glyph with a missing row would give a shorter
    // picture. The row count is asserted before this is used.
    for (unsigned bits : glyph.rows) {
        for (int col = 0; col < columns; ++col)
            out += ((bits >> (columns - 1 - col)) & 1u) != 0 ? '#' : '.';
        out += '\n';
    }
    return out;
}

// Every cell of every glyph, looked up through every variant that uses the table.
TEST(GlyphTables, EveryGlyphOfEveryTableMatchesTheCharacterSet) {
    // One reference table: its label for failure messages, its text, its glyph size, and the
    // variants expected to draw from it.
    struct Case {
        const char* table;
        std::string_view reference;
        int rows, columns;
        std::vector<ModelVariant> variants;
    };
    // The variant lists here must agree with glyphTableFor. Adding a variant to a table means
    // listing it here too, or its glyphs go unchecked.
    const Case cases[] = {
        {"5x7",
         kGlyph5x7Rows,
         7,
         5,
         {ModelVariant::LD0, ModelVariant::LD1, ModelVariant::GB0, ModelVariant::GB1,
          ModelVariant::CF0, ModelVariant::FP0, ModelVariant::HD2}},
        {"thin 8x8", kGlyphThin8x8Rows, 8, 8, {ModelVariant::HD1}},
        {"bold 8x8", kGlyphBold8x8Rows, 8, 8, {ModelVariant::HD3, ModelVariant::HD4}},
    };
    // For each table, the glyph count, the row count of each glyph, each glyph's index and every
    // cell are checked in that order.
    for (const Case& c : cases) {
        const auto glyphs = parseReference(c.reference);
        // The reference lists the 62 characters in index order.
        ASSERT_EQ(glyphs.size(), static_cast<std::size_t>(kGlyphCount)) << c.table;
        // The reference order must match glyphIndex, so the position i in the parsed list is the
        // expected index.
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const ReferenceGlyph& glyph = glyphs[i];
            ASSERT_EQ(glyph.rows.size(), static_cast<std::size_t>(c.rows))
                << c.table << " '" << glyph.character << "'";
            // This ties the reference order to glyphIndex. If the two orders differ, the failure
            // names the character instead of leaving only mismatched pictures.
            EXPECT_EQ(glyphIndex(static_cast<char32_t>(glyph.character)), static_cast<int>(i))
                << c.table << " '" << glyph.character << "'";
            const std::string expected = referencePicture(glyph, c.columns);
            // Each variant of the table is checked separately, so a variant wired to the wrong
            // table fails under its own code.
            for (ModelVariant v : c.variants) {
                EXPECT_EQ(glyphPicture(v, static_cast<char32_t>(glyph.character)), expected)
                    << c.table << " '" << glyph.character << "' via " << variantCode(v);
            }
        }
    }
}

} // namespace
} // namespace halvane::render
