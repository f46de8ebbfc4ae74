#pragma once
// The built-in glyph tables of two-line five-by-seven text. Each character is copied cell by
// cell from one of them into the sign bitmap; which table depends on the model variant.

#include "core/render/Bitmap.h"
#include "core/render/ModelVariant.h"

#include <optional>
#include <string_view>

namespace halvane::render {

// "A".."Z", "a".."z", "0".."9", then the space: a character's index is its position here.
// Only the first 62 entries have glyphs.
inline constexpr std::string_view GlyphCharset =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";
inline constexpr int kGlyphCount = 62;

enum class GlyphTable { Glyph5x7, GlyphThin8x8, GlyphBold8x8 };

// Position of a character (a Unicode code point) in GlyphCharset; exact and case-sensitive.
std::optional<int> glyphIndex(char32_t character);
// HD1 -> thin 8x8, HD3 and HD4 -> bold 8x8, every other variant -> 5x7.
GlyphTable glyphTableFor(ModelVariant variant);
int glyphRows(GlyphTable table);    // 7 or 8
int glyphColumns(GlyphTable table); // 5 or 8

// One cell of a glyph; row and column outside the glyph read unlit.
bool glyphCellLit(GlyphTable table, int index, int row, int column);

// The glyph lookup: the colour of a cell (black or pure red) of a character in the variant's
// table, or nothing when the character has no glyph (the space and characters outside the
// list) or the cell lies outside the glyph; the caller then leaves its cell unchanged.
std::optional<Rgb> glyphCell(ModelVariant variant, char32_t character, int row, int column);

} // namespace halvane::render
