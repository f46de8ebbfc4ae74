/*
 * Builds the preview matrices of the rows the sign draws itself. A size code picks a digit font,
 * and the time or date is formatted as text. drawDigitText then copies each character's glyph rows
 * bit by bit into a TMyArray exactly as wide as the text. Glyph rows sit in a band that starts at
 * the font's first matrix row, so shorter fonts are offset vertically. temperatureFrame reuses
 * drawDigitText for its fixed digits and appends the degree glyph column by column, while
 * localeDateSeparator supplies the separator that callers hand to dateFrame.
 */
#include "core/render/ClockFrames.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace halvane::render {
namespace {

// First matrix row of the glyphs of each font.
int firstRowOf(DigitFont font) {
    // With these bands an 8x8 glyph occupies matrix rows 4..11, because glyph row = matrix row -
    // 4.
    switch (font) {
    case DigitFont::Font8x8:
        return 4;
    case DigitFont::Font8x16:
        return 1;
    case DigitFont::Font16x16:
        return 0;
    }
    // Reached only for a value outside the enum, which then gets no offset.
    return 0;
}

} // namespace

DigitFont fontForSizeCode(int sizeCode) {
    switch (sizeCode) {
    case 48:
        return DigitFont::Font8x16;
    case 64:
        return DigitFont::Font16x16;
    default:
        return DigitFont::Font8x8;
    }
}

bool isLargeSizeCode(int sizeCode) {
    return sizeCode == 64;
}

std::string formatTime(const app::LocalTime& time) {
    char text[16];
    // % 100 keeps each field to two digits within the buffer; e.g. hour 7 and minute 5 give
    // "07:05".
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour % 100, time.minute % 100);
    return text;
}

std::string formatDate(const app::LocalTime& date, bool shortForm, char separator) {
    // A '-' is swapped for '/'; other separators are kept as given, e.g. '.' with day 3 and month
    // 9 gives "03.09" in the short form.
    const char sep = separator == '-' ? '/' : separator;
    char text[32];
    if (shortForm)
        std::snprintf(text, sizeof text, "%02d%c%02d", date.day % 100, sep, date.month % 100);
    else
        std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", date.day % 100, sep, date.month % 100,
                      sep, date.year % 10000);
    return text;
}

TMyArray drawDigitText(const std::string& text, DigitFont font) {
    const int w = digitFontWidth(font);
    const int first = firstRowOf(font);
    const int height = digitFontHeight(font);
    // One glyph width per character, e.g. "12:34" in an 8-wide font gives 5 x 8 = 40 columns.
    TMyArray matrix(w * static_cast<int>(text.size()));
    for (int r = 0; r < TMyArray::kRows; ++r) {
        const int glyphRow = r - first;
        // Matrix rows outside the font's band are left untouched.
        if (glyphRow < 0 || glyphRow >= height)
            continue;
        for (int x = 0; x < matrix.width(); ++x) {
            // x / w selects the character and x % w the column inside its glyph; the shift reads
            // bit w-1 for the leftmost column, e.g. w = 8 and x = 10 read character 1, bit 5.
            const char c = text[static_cast<std::size_t>(x / w)];
            const std::uint32_t bits = digitFontRow(font, c, glyphRow);
            matrix.set(r, x, static_cast<std::uint8_t>((bits >> (w - 1 - x % w)) & 1u));
        }
    }
    return matrix;
}

TMyArray timeFrame(const app::LocalTime& now, int sizeCode) {
    return drawDigitText(formatTime(now), fontForSizeCode(sizeCode));
}

TMyArray dateFrame(const app::LocalTime& now, int sizeCode, bool shortForm, char separator) {
    DigitFont font = fontForSizeCode(sizeCode);
    if (shortForm && font == DigitFont::Font16x16)
        font = DigitFont::Font8x16;
    return drawDigitText(formatDate(now, shortForm, separator), font);
}

TMyArray temperatureFrame(int sizeCode) {
    const DigitFont font = fontForSizeCode(sizeCode);
    const TMyArray digits = drawDigitText("25", font);
    const int glyphWidth = degreeGlyphWidth(font);
    // The digits keep their columns and the degree glyph follows them, e.g. an 8-wide font gives
    // 16 digit columns plus 16 glyph columns, 32 in all.
    TMyArray matrix(digits.width() + glyphWidth);
    for (int r = 0; r < TMyArray::kRows; ++r) {
        for (int x = 0; x < digits.width(); ++x)
            matrix.set(r, x, digits.at(r, x));
        // Unlike the digits, the degree glyph is read with matrix row r as glyph row r, for every
        // row.
        const std::uint32_t bits = degreeGlyphRow(font, r);
        for (int x = 0; x < glyphWidth; ++x)
            matrix.set(r, digits.width() + x,
                       static_cast<std::uint8_t>((bits >> (glyphWidth - 1 - x)) & 1u));
    }
    return matrix;
}

char localeDateSeparator() {
    try {
        // Format a date whose fields are all digits and read the first character between them.
        std::tm sample{};
        sample.tm_year = 2001 - 1900;
        sample.tm_mon = 10;
        sample.tm_mday = 22;
        std::ostringstream out;
        out.imbue(std::locale(""));
        out << std::put_time(&sample, "%x");
        // Digits and spaces are skipped, so the first other ASCII character is taken, e.g. '.'
        // from a day.month.year output.
        for (char c : out.str()) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80)
                break; // a separator outside ASCII (a word or a symbol) has no glyph
            if (!std::isdigit(u) && !std::isspace(u))
                return c;
        }
    } catch (const std::exception&) {
        // An unknown locale name in the environment: keep the default.
    }
    // Also reached when the output holds only digits and spaces.
    return '/';
}

} // namespace halvane::render
