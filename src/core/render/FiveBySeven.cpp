/*
 * Turns editor text into one picture per model variant. splitFiveBySevenText keeps the first two
 * lines and decodes them, and centreOnGrid pads each short line. drawLine places character k at
 * firstCellX plus k times the layout pitch, setting only the cells glyphCell gives a colour.
 * renderFiveBySevenRow repeats this for every variant in kModelVariants and pairs each picture
 * with the two lines re-encoded as UTF-8.
 */
#include "core/render/FiveBySeven.h"

#include "core/render/GlyphTables.h"
#include "core/render/Utf8Text.h"

namespace halvane::render {

const FiveBySevenLayout& fiveBySevenLayout(ModelVariant variant) {
    // Fields in order: firstCellX, cellWidth, gap, line1FirstRow, line2FirstRow; e.g. the
    // sixteen-row layout has pitch 6, so cell k starts at x = 6k.
    static const FiveBySevenLayout sixteenRow{0, 5, 1, 0, 8};
    static const FiveBySevenLayout hd1{2, 7, 0, 3, 13};
    static const FiveBySevenLayout hd2{6, 5, 1, 5, 12};
    static const FiveBySevenLayout hd3{0, 8, 1, 2, 14};
    static const FiveBySevenLayout hd4{4, 8, 0, 3, 12};
    switch (variant) {
    case ModelVariant::HD1:
        return hd1;
    case ModelVariant::HD2:
        return hd2;
    case ModelVariant::HD3:
        return hd3;
    case ModelVariant::HD4:
        return hd4;
    default:
        return sixteenRow;
    }
}

FiveBySevenLines splitFiveBySevenText(std::string_view editorText) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t keptEnd = editorText.size();
    // A CR LF pair counts as one line end because i skips the LF; e.g. "AB\r\nCD\nEF" yields "AB"
    // and "CD" and stops at the second end, so keptText is "AB\r\nCD".
    for (std::size_t i = 0; i < editorText.size(); ++i) {
        if (editorText[i] != '\n' && editorText[i] != '\r')
            continue;
        lines.push_back(editorText.substr(start, i - start));
        if (lines.size() == 2) {
            keptEnd = i;
            break;
        }
        if (editorText[i] == '\r' && i + 1 < editorText.size() && editorText[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // With fewer than two line ends, the text after the last one becomes a line even when empty,
    // e.g. "AB\n" gives "AB" and an empty second line.
    if (lines.size() < 2 && start <= editorText.size())
        lines.push_back(editorText.substr(start));
    FiveBySevenLines out;
    out.line1 = decodeUtf8(lines.size() > 0 ? lines[0] : std::string_view{});
    out.line2 = decodeUtf8(lines.size() > 1 ? lines[1] : std::string_view{});
    out.keptText = std::string(editorText.substr(0, keptEnd));
    return out;
}

std::u32string centreOnGrid(std::u32string_view line) {
    std::u32string out;
    if (line.size() < 8)
        out.assign((8 - line.size() + 1) / 2, U' ');
    out.append(line);
    return out;
}

namespace {

void drawLine(Bitmap& picture, const std::u32string& line, int firstRow, ModelVariant variant) {
    const FiveBySevenLayout& layout = fiveBySevenLayout(variant);
    const int rows = glyphRows(glyphTableFor(variant));
    for (std::size_t k = 0; k < line.size(); ++k) {
        const int x0 = layout.firstCellX + static_cast<int>(k) * layout.pitch();
        if (x0 >= picture.width())
            break; // beyond the right edge nothing is drawn
        for (int r = firstRow; r < firstRow + rows; ++r)
            for (int x = x0; x < x0 + layout.cellWidth; ++x)
                if (const auto colour = glyphCell(variant, line[k], r - firstRow, x - x0))
                    picture.setPixel(x, r, *colour);
    }
}

} // namespace

Bitmap PainText2Bmp(const FiveBySevenLines& lines, ModelVariant variant) {
    Bitmap picture(screenWidth(variant), rowHeight(variant));
    const FiveBySevenLayout& layout = fiveBySevenLayout(variant);
    drawLine(picture, centreOnGrid(lines.line1), layout.line1FirstRow, variant);
    drawLine(picture, centreOnGrid(lines.line2), layout.line2FirstRow, variant);
    return picture;
}

FiveBySevenRowRendering renderFiveBySevenRow(std::string_view editorText) {
    const FiveBySevenLines lines = splitFiveBySevenText(editorText);
    FiveBySevenRowRendering out;
    out.keptText = lines.keptText;
    for (ModelVariant v : kModelVariants)
        out.variants.push_back(VariantBitmap{
            v, PainText2Bmp(lines, v),
            encodeUtf8(lines.line1) + (lines.line2.empty() ? "" : "\n") + encodeUtf8(lines.line2)});
    return out;
}

} // namespace halvane::render
