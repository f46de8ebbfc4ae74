#include "core/render/ClockFrames.h"

#include <gtest/gtest.h>

namespace halvane::render {
namespace {

std::pair<int, int> litRows(const TMyArray& m) {
    int lo = 16, hi = -1;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < m.width(); ++c)
            if (m.at(r, c)) {
                lo = std::min(lo, r);
                hi = std::max(hi, r);
            }
    return {lo, hi};
}

TEST(ClockFrames, TimeAtFivePastNineSmall) {
    const app::LocalTime t{2024, 3, 5, 9, 5, 0, 2};
    EXPECT_EQ(formatTime(t), "09:05");
    const TMyArray m = timeFrame(t, 32);
    ASSERT_EQ(m.width(), 40);
    EXPECT_EQ(litRows(m), (std::pair<int, int>{4, 10})); // 8x8 glyphs in rows 4-11
    // "0" row 0 is 7C: columns 1-5 of the first cell in matrix row 4.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(m.at(4, c), (0x7C >> (7 - c)) & 1) << c;
    // ":" is the third character: rows 1-2 and 5-6 of its glyph at columns 19-20.
    EXPECT_EQ(m.at(5, 19), 1);
    EXPECT_EQ(m.at(7, 19), 0);
    EXPECT_EQ(m.at(9, 20), 1);
}

TEST(ClockFrames, SizesAndWidths) {
    const app::LocalTime t{2024, 11, 22, 23, 59, 0, 5};
    struct Case {
        const char* name;
        TMyArray frame;
        int width;
        std::pair<int, int> rows;
    };
    const Case cases[]{
        {"time medium", timeFrame(t, 48), 40, {3, 12}},
        {"time large", timeFrame(t, 64), 80, {0, 15}},
        {"time unknown size is small", timeFrame(t, 99), 40, {4, 10}},
        {"long date small", dateFrame(t, 32, false, '/'), 80, {4, 10}},
        {"long date large", dateFrame(t, 64, false, '/'), 160, {0, 15}},
        {"short date large uses 8x16", dateFrame(t, 64, true, '/'), 40, {3, 12}},
        {"temperature small", temperatureFrame(32), 32, {3, 10}},
        {"temperature medium", temperatureFrame(48), 32, {2, 12}},
        {"temperature large", temperatureFrame(64), 56, {0, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.frame.width(), c.width);
        EXPECT_EQ(litRows(c.frame), c.rows);
    }
}

TEST(ClockFrames, DateSeparators) {
    const app::LocalTime t{2024, 3, 5, 0, 0, 0, 2};
    EXPECT_EQ(formatDate(t, false, '/'), "05/03/2024");
    EXPECT_EQ(formatDate(t, false, '-'), "05/03/2024");
    EXPECT_EQ(formatDate(t, true, '.'), "05.03");
    // "." is drawn in the 8x8 and 8x16 fonts and stays dark in the 16x16 font.
    auto separatorLit = [](const TMyArray& m, int first, int last) {
        int n = 0;
        for (int r = 0; r < 16; ++r)
            for (int c = first; c <= last; ++c)
                n += m.at(r, c);
        return n;
    };
    EXPECT_GT(separatorLit(dateFrame(t, 32, false, '.'), 16, 23), 0);
    EXPECT_GT(separatorLit(dateFrame(t, 48, false, '.'), 16, 23), 0);
    EXPECT_EQ(separatorLit(dateFrame(t, 64, false, '.'), 32, 47), 0);
    EXPECT_GT(separatorLit(dateFrame(t, 64, false, '/'), 32, 47), 0);
}

TEST(ClockFrames, TemperatureIsTheSample25WithDegreeGlyph) {
    const TMyArray small = temperatureFrame(32);
    const TMyArray digits = drawDigitText("25", DigitFont::Font8x8);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(small.at(r, c), digits.at(r, c));
    // Small degree glyph row 3 is 3000: columns 2-3 of the glyph, matrix columns 18-19.
    EXPECT_EQ(small.at(3, 18), 1);
    EXPECT_EQ(small.at(3, 19), 1);
    EXPECT_EQ(small.at(3, 17), 0);
    // Large degree glyph row 0 is 1C0000: glyph columns 3-5, matrix columns 35-37.
    const TMyArray large = temperatureFrame(64);
    EXPECT_EQ(large.at(0, 35), 1);
    EXPECT_EQ(large.at(0, 37), 1);
    EXPECT_EQ(large.at(0, 38), 0);
}

} // namespace
} // namespace halvane::render
