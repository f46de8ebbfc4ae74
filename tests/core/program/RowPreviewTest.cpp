// A row started through RowPreview plays as the engine plays what the row says: its bitmap,
// its clock frame, its inverse flag and cross option; its pause is the display time of the
// program preview.

#include "core/program/RowPreview.h"

#include "core/program/TextBitmapFiles.h"
#include "core/render/BmpCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::program {
namespace {

const app::LocalTime kFivePastNine{2024, 3, 5, 9, 5, 0, 2};

// Two pictures driven side by side: one through RowPreview, one by hand.
class RowPreviewTest : public ::testing::Test {
  protected:
    test::TempDir folder;
    app::VirtualClock clock{kFivePastNine};
    render::CrossPicture shown;
    render::PreviewEngine engine{shown, clock};
    RowPreview preview{engine, folder.path()};
    render::CrossPicture expected;
    render::PreviewEngine reference{expected, clock};

    // A bitmap with a lit diagonal, written as the row's LD0 variant.
    render::Bitmap writeLd0(const std::string& base) {
        render::Bitmap bitmap(96, 16);
        for (int i = 0; i < 16; ++i)
            bitmap.setPixel(3 * i, i, {255, 0, 0});
        EXPECT_TRUE(render::writeBmpFile(folder.path() / variantBitmapPath(base, "LD0"), bitmap,
                                         render::BmpDepth::FourBit16Colour)
                        .ok());
        return bitmap;
    }
    // Ticks both engines the same number of times and compares the pictures after each.
    void expectSameFor(int ticks) {
        ASSERT_EQ(shown.toText(), expected.toText());
        for (int i = 0; i < ticks; ++i) {
            const auto interval = engine.nextIntervalMs();
            ASSERT_EQ(interval, reference.nextIntervalMs());
            if (!interval)
                return;
            clock.advance(*interval);
            engine.tick();
            reference.tick();
            ASSERT_EQ(shown.toText(), expected.toText()) << "after tick " << i + 1;
        }
    }
};

DisplayItem row(std::uint8_t code, int effect, int speed, int pause) {
    DisplayItem item;
    item.nameint = code;
    item.inmodeint = static_cast<std::uint8_t>(effect);
    item.inspeed = static_cast<std::uint8_t>(speed);
    item.stoptime = static_cast<std::uint8_t>(pause);
    return item;
}

TEST_F(RowPreviewTest, TextRowsPlayTheirLd0Bitmap) {
    // A TrueType row scrolls its bitmap, found from a base path relative to the program folder.
    DisplayItem text = row(kind_code::kText, 3, 1, 1);
    text.dirstr = "Texte.0_0.bmp";
    text.setInverse(true);
    const render::Bitmap bitmap = writeLd0(text.dirstr);
    EXPECT_FALSE(preview.start(text, '/').animationPicture);
    reference.setInverse(true);
    reference.startTextRowPreview(bitmap, 3, 1, 1);
    expectSameFor(40);

    // A five-by-seven row is shown as it stands, blinking with effect 2.
    DisplayItem lines = row(kind_code::kFiveBySeven, 2, 1, 1);
    lines.dirstr = (folder.path() / "Text2.1_1.bmp").string();
    lines.setCrossOption(true);
    const render::Bitmap five = writeLd0(lines.dirstr);
    preview.start(lines, '/');
    reference.setInverse(false);
    reference.setCrossOption(true);
    reference.showBitmap(five, 2, 1, 1);
    expectSameFor(4);
}

TEST_F(RowPreviewTest, ClockRowsPlayTheirFrameInTheirSize) {
    struct Case {
        std::uint8_t code;
        render::ClockFrameKind frame;
        int sizeCode;
        bool isStatic;
    } cases[] = {
        {kind_code::kTime, render::ClockFrameKind::Time, 0x30, false},
        {kind_code::kDate, render::ClockFrameKind::Date, 0x20, true},
        {kind_code::kTemperature, render::ClockFrameKind::Temperature, 0x40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        DisplayItem clockRow = row(c.code, 3, 1, 1);
        clockRow.showlab_1 = static_cast<std::uint8_t>(c.sizeCode);
        clockRow.Check_BB = c.isStatic ? 1 : 0;
        preview.start(clockRow, '-');
        reference.startClockFramePreview(c.frame, c.sizeCode, 3, 1, 1, c.isStatic, '-');
        expectSameFor(30);
    }
}

TEST_F(RowPreviewTest, AMissingBitmapKeepsTheCrossAndAnAnimationLeavesItDark) {
    DisplayItem time = row(kind_code::kTime, 1, 1, 1);
    time.showlab_1 = 0x30;
    preview.start(time, '/');
    const std::string before = shown.toText();
    ASSERT_NE(before.find('#'), std::string::npos);
    DisplayItem text = row(kind_code::kText, 1, 1, 1);
    text.dirstr = "never-rendered.bmp";
    preview.start(text, '/');
    EXPECT_EQ(shown.toText(), before);

    engine.stopAndClear();
    DisplayItem animation = row(5, 0, 3, 5);
    animation.setInverse(true);
    EXPECT_TRUE(preview.start(animation, '/').animationPicture);
    EXPECT_FALSE(engine.running());
    EXPECT_TRUE(engine.inverse()) << "the row's settings apply to the cross all the same";
}

TEST_F(RowPreviewTest, DuringTheProgramPreviewTheRowsPauseIsItsDisplayTime) {
    int shownRows = 0;
    engine.startProgramPreview([&] { ++shownRows; });
    preview.start(row(5, 0, 3, 3), '/'); // pause 3: six seconds
    for (int second = 1; second <= 5; ++second)
        engine.programPreviewTick();
    EXPECT_EQ(shownRows, 0);
    engine.programPreviewTick();
    EXPECT_EQ(shownRows, 1);
}

} // namespace
} // namespace halvane::program
