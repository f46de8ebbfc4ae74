/*
 * Drives the preview engine against a virtual clock and reads the LEDs it lights on a cross-shaped
 * picture. The engine writes into the picture it was built with and tells, through nextIntervalMs,
 * how long to wait before the next tick. It has no interval when nothing is running. The tests
 * advance the clock by exactly that interval, then tick, and check the 48 by 16 bar at picture
 * rows 16 to 31. They check the step and phase the engine reports, with phase 1 as the hold, and
 * how often the program-preview callback runs.
 */
#include "core/render/PreviewEngine.h"

#include <gtest/gtest.h>

namespace halvane::render {
namespace {

// The time and date frames are rendered from this fixed clock reading, so the expected bitmaps are
// stable.
const app::LocalTime kFivePastNine{2024, 3, 5, 9, 5, 0, 2};

// Each test gets a fresh clock, picture and engine; the engine keeps references to the picture and
// clock declared before it.
class PreviewEngineTest : public ::testing::Test {
  protected:
    app::VirtualClock clock{kFivePastNine};
    CrossPicture picture;
    PreviewEngine engine{picture, clock};
    int proViews = 0;

    // Advances the clock by the engine's interval and ticks; false when nothing runs.
    bool tick() {
        const auto interval = engine.nextIntervalMs();
        if (!interval)
            return false;
        // The wait is taken exactly as the engine asks, so the engine's timing checks see no
        // drift.
        clock.advance(*interval);
        engine.tick();
        return true;
    }
    // The bar starts at picture row 16, below the top panel of the cross.
    bool barLit(int column, int row) const { return picture.lit(column, 16 + row); }
    // The bar must show `content` with its column 0 at bar column `offset`.
    void expectBarShows(const TMyArray& content, int offset) {
        // A content column that falls left of the bar (c - offset negative) is compared as well,
        // so the content's own edges are checked.
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 48; ++c)
                ASSERT_EQ(barLit(c, r), content.at(r, c - offset) != 0)
                    << "bar column " << c << " row " << r;
    }
    int litBarLeds() const {
        int n = 0;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 48; ++c)
                n += barLit(c, r);
        return n;
    }
};

TEST_F(PreviewEngineTest, ClearedCrossAndCrossOption) {
    // A new engine leaves every LED dark.
    EXPECT_EQ(picture.toText().find('#'), std::string::npos);
    engine.setCrossOption(true);
    const std::string text = picture.toText();
    // Each text line is 48 characters plus a newline, 49 in all. The top panel covers columns 16
    // to 31, and columns outside the cross print as spaces.
    EXPECT_EQ(text.substr(0, 49), "                ....########....                \n");
    EXPECT_EQ(text.substr(4 * 49, 49), "                ######....######                \n");
    EXPECT_EQ(text.substr(32 * 49, 49), text.substr(0, 49)); // bottom panel alike
    for (int r = 16; r < 32; ++r)
        EXPECT_EQ(text.substr(r * 49, 48), std::string(48, '.'));
    // Inverse flips only the LEDs inside the panel.
    engine.setInverse(true);
    EXPECT_EQ(picture.toText().substr(0, 49), "                ####........####                \n");
}

TEST_F(PreviewEngineTest, TimeEffectsHoldWithTheContentInPlace) {
    // A 32-column time frame and a 32-column temperature frame on the 48-column bar. Holding
    // offsets of 4 and 8 place their column 0 partway in.
    const TMyArray time = timeFrame(kFivePastNine, 32);
    const TMyArray temperature = temperatureFrame(32);
    struct Case {
        int effect;
        EffectContent kind;
        int holdStep;
        int offset; // bar column of content column 0 while holding
    };
    const Case cases[]{
        {3, EffectContent::Time, 42, 4},        {4, EffectContent::Time, 44, 6},
        {3, EffectContent::Temperature, 38, 8}, {4, EffectContent::Temperature, 38, 8},
        {5, EffectContent::Time, 16, 4},        {6, EffectContent::Time, 16, 4},
        {7, EffectContent::Time, 24, 4},        {8, EffectContent::Time, 20, 4},
        {8, EffectContent::Temperature, 16, 8}, {9, EffectContent::Time, 16, 4},
        {10, EffectContent::Time, 16, 4},       {11, EffectContent::Time, 16, 15},
        {12, EffectContent::Time, 16, 15},      {15, EffectContent::Time, 8, 0},
        {18, EffectContent::Time, 48, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("effect " + std::to_string(c.effect));
        const TMyArray& content = c.kind == EffectContent::Time ? time : temperature;
        engine.stopAndClear();
        // stopAndClear comes first, so each case starts from a dark bar at step 0.
        engine.startEffect(content, c.effect, 1, 1, c.kind);
        int ticks = 0;
        // The 200-tick cap turns an effect that never reaches its hold into a failure rather than
        // an endless loop.
        while (engine.phase() != 1 && ticks < 200) {
            ASSERT_TRUE(tick());
            ++ticks;
        }
        ASSERT_EQ(engine.phase(), 1);
        EXPECT_EQ(engine.step(), c.holdStep);
        expectBarShows(content, c.offset);
    }
}

TEST_F(PreviewEngineTest, CharacterWindowsShowOneCharacter) {
    const TMyArray time = timeFrame(kFivePastNine, 32);
    // Effect 13 shows content columns 0 to 7 in place, and effect 14 shows columns 32 to 39; every
    // other LED stays dark.
    for (int effect : {13, 14}) {
        engine.stopAndClear();
        engine.startEffect(time, effect, 1, 1, EffectContent::Time);
        while (engine.phase() != 1)
            ASSERT_TRUE(tick());
        const int first = effect == 13 ? 0 : 32;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 48; ++c)
                ASSERT_EQ(barLit(c, r), c >= first && c < first + 8 && time.at(r, c) != 0);
    }
}

TEST_F(PreviewEngineTest, HoldLastsThePauseThenTheEffectLeavesAndRestarts) {
    engine.startProgramPreview([this] { ++proViews; });
    // With a pause of 100, the hold below still ends after two seconds, the length set by
    // startEffect's fourth argument of 1.
    engine.setRowDisplayPause(100); // longer than the effect
    engine.startEffect(timeFrame(kFivePastNine, 32), 3, 2, 1, EffectContent::Time);
    // The tick interval is 38 ms for a third argument of 2, as 57 ms for 3 in the blink test also
    // shows.
    EXPECT_EQ(engine.nextIntervalMs(), 38);
    while (engine.phase() != 1)
        ASSERT_TRUE(tick());
    const std::int64_t holdStart = clock.steadyMs();
    while (engine.phase() == 1)
        ASSERT_TRUE(tick());
    // The hold ends on the first tick at or past 2000 ms, so it can overrun by at most one 38 ms
    // interval.
    EXPECT_GE(clock.steadyMs() - holdStart, 2000);
    EXPECT_LT(clock.steadyMs() - holdStart, 2000 + 38 + 1);
    EXPECT_EQ(proViews, 0);
    // The callback runs only once the effect has run out and come back to step 0, not when the
    // hold ends.
    while (engine.step() != 0)
        ASSERT_TRUE(tick());
    EXPECT_EQ(proViews, 1);
    EXPECT_EQ(litBarLeds(), 0) << "the content has left the bar";
}

TEST_F(PreviewEngineTest, InverseWithoutContentLightsTheBar) {
    engine.setInverse(true);
    // An empty 40-column frame with inverse on lights all 48 * 16 = 768 bar LEDs, and turning
    // inverse off clears them again.
    engine.startEffect(TMyArray(40), 1, 1, 1, EffectContent::Time);
    EXPECT_EQ(litBarLeds(), 48 * 16);
    engine.setInverse(false);
    EXPECT_EQ(litBarLeds(), 0);
}

TEST_F(PreviewEngineTest, BlinkAlternatesOnEveryTick) {
    const TMyArray time = timeFrame(kFivePastNine, 32);
    engine.startEffect(time, 2, 3, 1, EffectContent::Time);
    // 57 ms is 19 ms for each unit of the third argument, here 3.
    EXPECT_EQ(engine.nextIntervalMs(), 57);
    std::vector<bool> shown;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(tick());
        shown.push_back(litBarLeds() > 0);
    }
    // The content shows on odd ticks and is hidden on even ones, starting with shown.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, true, false}));
    engine.tick();
    // The seventh tick shows the frame again at its offset of 4.
    expectBarShows(time, 4);
}

TEST_F(PreviewEngineTest, EffectsZeroAndSeventeenShowNothing) {
    for (int effect : {0, 17}) {
        engine.startEffect(timeFrame(kFivePastNine, 32), effect, 1, 1, EffectContent::Time);
        // Effects 0 and 17 start nothing: there is no interval and the bar stays dark.
        EXPECT_FALSE(engine.nextIntervalMs());
        EXPECT_EQ(litBarLeds(), 0);
    }
}

TEST_F(PreviewEngineTest, LargeTimeAlwaysScrollsAndShortDateIsStatic) {
    // A 64-column time frame is wider than the 48-column bar, so it scrolls whatever the effect
    // number. It starts off the bar and moves two columns per tick.
    engine.startClockFramePreview(ClockFrameKind::Time, 64, 1, 1, 1, false, '/');
    ASSERT_TRUE(engine.nextIntervalMs());
    EXPECT_EQ(litBarLeds(), 0);
    ASSERT_TRUE(tick());
    EXPECT_EQ(engine.step(), 2); // scroller steps by two columns
    // A date frame with the sixth argument true, using '/', does not scroll: there is no interval
    // and it is drawn at offset 4.
    engine.startClockFramePreview(ClockFrameKind::Date, 64, 3, 1, 1, true, '/');
    EXPECT_FALSE(engine.nextIntervalMs());
    expectBarShows(dateFrame(kFivePastNine, 64, true, '/'), 4);
}

TEST_F(PreviewEngineTest, ScrollerRunsTheWholeTextThroughAndCallsProView) {
    Bitmap text(144, 16);
    for (int x = 0; x < 144; x += 3)
        text.setPixel(x, 8, kPureRed);
    engine.startProgramPreview([this] { ++proViews; });
    // Effect 3 on a text row scrolls the whole bitmap in from the right and out to the left.
    engine.startTextRowPreview(text, 3, 1, 1);
    int ticks = 0;
    while (proViews == 0 && ticks < 1000) {
        ASSERT_TRUE(tick());
        ++ticks;
        // After 22 ticks the step is 44, so text column 0 stands at bar column 46 - 44 = 2, where
        // row 8 is lit.
        if (ticks == 22) { // S = 44: column 0 stands at bar column 46 - 44
            EXPECT_TRUE(barLit(2, 8));
        }
    }
    // The text passes completely through after (144 + 48) / 2 = 96 ticks, and the callback comes
    // on the next one, 97.
    EXPECT_EQ(ticks, (144 + 48) / 2 + 1);
}

TEST_F(PreviewEngineTest, BitmapPreviewShowsFirst48ColumnsAndStartingStopsThePrevious) {
    Bitmap text(96, 16);
    text.setPixel(0, 0, kPureRed);
    text.setPixel(47, 15, kPureRed);
    text.setPixel(60, 5, kPureRed);
    // An effect already running must be stopped by the next start.
    engine.startEffect(timeFrame(kFivePastNine, 32), 3, 1, 1, EffectContent::Time);
    tick();
    // Effect 1 shows columns 0 to 47 in place, so the pixel at column 60 is not shown.
    engine.startTextRowPreview(text, 1, 1, 1);
    EXPECT_EQ(litBarLeds(), 2);
    EXPECT_TRUE(barLit(0, 0));
    EXPECT_TRUE(barLit(47, 15));
    // Effect 7 gives no text-row preview and leaves nothing running.
    engine.startTextRowPreview(text, 7, 1, 1); // no preview for other in-effects
    EXPECT_FALSE(engine.nextIntervalMs());
}

TEST_F(PreviewEngineTest, ProgramPreviewShowsEachRowForItsPause) {
    engine.startProgramPreview([this] { ++proViews; });
    engine.setRowDisplayPause(3);
    // With a pause of 3, the callback runs on the 6th and 12th call, once for every six calls.
    for (int second = 1; second <= 12; ++second) {
        engine.programPreviewTick();
        EXPECT_EQ(proViews, second / 6) << second;
    }
    // After stopping, further calls no longer reach the callback.
    engine.stopProgramPreview();
    engine.programPreviewTick();
    EXPECT_EQ(proViews, 2);
}

TEST_F(PreviewEngineTest, StaticRowCallsProViewOnceAfterItsHold) {
    engine.startProgramPreview([this] { ++proViews; });
    // A third argument of 10 gives 190 ms ticks, and a fourth of 2 gives a four-second hold.
    engine.startEffect(temperatureFrame(48), 1, 10, 2, EffectContent::Temperature);
    expectBarShows(temperatureFrame(48), 8);
    for (int i = 0; i < 30; ++i)
        tick(); // 30 x 190 ms < 4 s hold... and a little beyond
    EXPECT_EQ(proViews, 1);
}

TEST(GifSpeed, Table) {
    // These percentages are fixed by the table; speed 4 gives 100 percent.
    EXPECT_EQ(gifSpeedPercent(1), 305);
    EXPECT_EQ(gifSpeedPercent(2), 203);
    EXPECT_EQ(gifSpeedPercent(3), 153);
    EXPECT_EQ(gifSpeedPercent(5), 101);
    EXPECT_EQ(gifSpeedPercent(7), 70);
    EXPECT_EQ(gifSpeedPercent(4), 100);
}

} // namespace
} // namespace halvane::render

namespace halvane::render {
namespace {

// The picture draws every LED as a 4 by 4 pixel block: 48 LEDs times 4 gives 192 pixels on each
// side.
TEST(CrossPicture, ImageGeometry) {
    CrossPicture picture;
    picture.setLed(16, 0, true); // top panel, first LED
    // The corner lies outside the cross. Setting it is ignored, as lit(0, 0) below confirms, and
    // the corner is drawn white.
    picture.setLed(0, 0, true);  // a corner: not part of the cross, ignored
    const Bitmap image = picture.toImage();
    ASSERT_EQ(image.width(), 192);
    ASSERT_EQ(image.height(), 192);
    const Rgb white{255, 255, 255};
    const Rgb lime{0, 255, 0};
    EXPECT_EQ(image.pixel(0, 0), white);
    EXPECT_EQ(image.pixel(63, 63), white);
    EXPECT_EQ(image.pixel(191, 191), white);
    // A lit LED at column c, row r fills x from 4c+1 to 4c+3 and y from 4r to 4r+2. The first
    // column and last row of its block stay black as a grid line.
    EXPECT_EQ(image.pixel(65, 0), lime); // x = 4c+1 .. 4c+3, y = 4r .. 4r+2
    EXPECT_EQ(image.pixel(67, 2), lime);
    EXPECT_EQ(image.pixel(64, 0), kBlack);
    EXPECT_EQ(image.pixel(65, 3), kBlack);
    EXPECT_EQ(image.pixel(1, 64), kBlack); // bar, unlit
    EXPECT_FALSE(picture.lit(0, 0));
}

} // namespace
} // namespace halvane::render
