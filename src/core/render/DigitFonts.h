#pragma once
// Fonts of the time, date and temperature preview frames: 8x8, 8x16 and 16x16 digit fonts and
// the degree-Celsius glyphs. Rows are bit patterns, the most significant bit of the glyph's
// width the leftmost pixel.

#include <cstdint>

namespace halvane::render {

enum class DigitFont { Font8x8, Font8x16, Font16x16 };

int digitFontWidth(DigitFont font);  // 8 or 16
int digitFontHeight(DigitFont font); // 8 or 16
// One row of a character's glyph; 0 for rows outside the glyph and characters the font lacks.
std::uint32_t digitFontRow(DigitFont font, char character, int row);

// The degree-Celsius glyph drawn with a font: 16 columns for the 8-wide fonts, 24 for 16x16.
int degreeGlyphWidth(DigitFont font);
// Rows 0..15 (the glyph has no vertical offset).
std::uint32_t degreeGlyphRow(DigitFont font, int row);

} // namespace halvane::render
