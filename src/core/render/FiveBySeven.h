#pragma once
// Two-line five-by-seven text rows: each character copied cell by cell from
// the variant's glyph table into a picture exactly one screen wide, lines centred on an
// 8-character grid. Only black and pure red are ever drawn.

#include "core/render/Bitmap.h"
#include "core/render/ModelVariant.h"
#include "core/render/TextRendering.h"

#include <string>
#include <string_view>
#include <vector>

namespace halvane::render {

struct FiveBySevenLayout {
    int firstCellX = 0;
    int cellWidth = 0;
    int gap = 0;
    int line1FirstRow = 0;
    int line2FirstRow = 0;
    int pitch() const { return cellWidth + gap; }
};

const FiveBySevenLayout& fiveBySevenLayout(ModelVariant variant);

struct FiveBySevenLines {
    std::u32string line1;
    std::u32string line2;
    // The editor's text with any line after the second removed; the row stores this.
    std::string keptText;
};

// Splits editor text (lines end with CR LF, LF or CR) into its first two lines.
FiveBySevenLines splitFiveBySevenText(std::string_view editorText);

// Prefixes a line shorter than 8 characters with ceil((8 - n) / 2) spaces.
std::u32string centreOnGrid(std::u32string_view line);

// One variant: a black picture of one screen (48 x 16 or 72 x 24) with both lines drawn.
Bitmap PainText2Bmp(const FiveBySevenLines& lines, ModelVariant variant);

struct FiveBySevenRowRendering {
    std::string keptText;
    std::vector<VariantBitmap> variants; // the ten variants in order
};

FiveBySevenRowRendering renderFiveBySevenRow(std::string_view editorText);

} // namespace halvane::render
