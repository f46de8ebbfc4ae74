/*
 * Checks how a row of text is rendered with a TrueType font for every model variant. The tests
 * cover the bitmap width, rounded up to whole screens plus one blank screen, and the vertical
 * placement. They check the width limits (720 when restricted, 1080 otherwise), which variants
 * force the text to be shortened and which are clipped, the outline style, underline and control
 * characters. One renderer opened on Liberation Sans is shared by the whole fixture. The width
 * helper rebuilds the same font request the rendering uses, so measured widths match what is
 * drawn.
 */
#include "core/render/TextRendering.h"
#include "core/render/ModelVariant.h"
#include "core/render/Utf8Text.h"

#include <gtest/gtest.h>

#include <memory>

namespace halvane::render {
namespace {

class TextRendering : public ::testing::Test {
  protected:
    // Opening the font once per suite avoids reloading it for every test. TearDownTestSuite
    // releases it; the TextRenderingRules tests do not use it.
    static void SetUpTestSuite() {
        renderer_ = TrueTypeRenderer::open(locateLiberationSans().value()).value();
    }
    static void TearDownTestSuite() { renderer_.reset(); }
    static TrueTypeRenderer& renderer() { return *renderer_; }

    static int width(const std::string& text, ModelVariant v, TextSizeClass size,
                     TextStyle style = {}) {
        TrueTypeRowInput input{text, size, style, false};
        // Style, point size and outline flag are derived exactly as the row rendering derives
        // them, so widths measured here agree with the drawn bitmaps.
        FontRequest font{appliedStyle(input), pointSize(v, size), size == TextSizeClass::Outline};
        return renderer().textWidth(decodeUtf8(text), font);
    }
    // A text of repeated words at least `pixels` wide in the variant.
    static std::string textWiderThan(int pixels, ModelVariant v, TextSizeClass size) {
        std::string text;
        // The whole text is measured again after each word is added, until it is strictly wider
        // than pixels.
        while (width(text, v, size) <= pixels)
            text += "Pharmacie ";
        return text;
    }

  private:
    // The static member is shared by every test of the fixture.
    static inline std::unique_ptr<TrueTypeRenderer> renderer_;
};

TEST_F(TextRendering, BitmapWidthIsOneScreenMoreThanWholeScreensCovered) {
    struct Case {
        ModelVariant variant;
        int textWidth, bitmapWidth;
    };
    // The width becomes (textWidth / screen + 1) * screen. For LD0 (48 wide), 47 gives 48 and 48
    // gives 96. HD1 and HD3 use 72, and FP0 with 1079 gives 23 * 48 = 1104.
    for (const Case& c : {Case{ModelVariant::LD0, 0, 48}, Case{ModelVariant::LD0, 47, 48},
                          Case{ModelVariant::LD0, 48, 96}, Case{ModelVariant::LD0, 96, 144},
                          Case{ModelVariant::HD1, 71, 72}, Case{ModelVariant::HD3, 72, 144},
                          Case{ModelVariant::FP0, 1079, 1104}})
        EXPECT_EQ(bitmapWidthFor(c.variant, c.textWidth), c.bitmapWidth);
}

TEST_F(TextRendering, EmptyTextIsOneBlackScreenPerVariant) {
    const TrueTypeRowRendering row =
        renderTrueTypeRow(renderer(), {"", TextSizeClass::Large, {}, true});
    ASSERT_FALSE(row.mustShorten);
    // There is one result per entry of kModelVariants, in that order, even for empty text.
    ASSERT_EQ(row.variants.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const ModelVariant v = kModelVariants[i];
        EXPECT_EQ(row.variants[i].variant, v);
        EXPECT_EQ(row.variants[i].bitmap, Bitmap(screenWidth(v), rowHeight(v)));
    }
}

TEST_F(TextRendering, TextOfExactlyTwoScreensGetsAThirdEmptyOne) {
    // Combine wide and narrow characters until LD0 measures exactly 96 px.
    std::string text;
    // The loop stops as soon as a mix of W and i measures exactly 96, and the assertion below
    // fails if no mix does.
    for (int wide = 0; wide <= 12 && text.empty(); ++wide)
        for (int narrow = 0; narrow <= 30 && text.empty(); ++narrow) {
            const std::string candidate = std::string(wide, 'W') + std::string(narrow, 'i');
            if (width(candidate, ModelVariant::LD0, TextSizeClass::Medium) == 96)
                text = candidate;
        }
    ASSERT_FALSE(text.empty());
    const auto result =
        PainBmp(renderer(), {text, TextSizeClass::Medium, {}, false}, ModelVariant::LD0);
    // A text width of exactly two screens still gets the extra blank screen, and columns 96 to 143
    // must stay dark.
    ASSERT_EQ(result.rendering.bitmap.width(), 144);
    int litInText = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 144; ++x) {
            if (x >= 96)
                EXPECT_FALSE(result.rendering.bitmap.isLit(x, y));
            else
                litInText += result.rendering.bitmap.isLit(x, y);
        }
    EXPECT_GT(litInText, 0);
}

TEST_F(TextRendering, VerticalPlacementRules) {
    struct Case {
        ModelVariant variant;
        int textHeight, y;
    };
    // For the same text height, LD0, GB0, CF0, HD2 and HD3 land one pixel further from zero than
    // LD1, GB1, FP0 and HD1. For example, at height 19, LD0 gets -2 and LD1 gets -1.
    const Case cases[]{
        {ModelVariant::LD0, 19, -2}, {ModelVariant::GB0, 19, -2}, {ModelVariant::CF0, 19, -2},
        {ModelVariant::LD1, 19, -1}, {ModelVariant::GB1, 19, -1}, {ModelVariant::FP0, 19, -1},
        {ModelVariant::LD0, 13, 2},  {ModelVariant::LD1, 13, 1},  {ModelVariant::HD1, 27, -1},
        {ModelVariant::HD3, 27, -2}, {ModelVariant::HD2, 21, 2},  {ModelVariant::HD1, 21, 1},
        {ModelVariant::HD4, 24, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verticalPosition(c.variant, c.textHeight), c.y)
            << variantCode(c.variant) << " TH " << c.textHeight;
}

TEST_F(TextRendering, RestrictedLimitShortensAndClipsTheHdVariants) {
    // Restricted rows are limited to 720 px, so the text is built wider than that in LD0.
    const std::string text = textWiderThan(720, ModelVariant::LD0, TextSizeClass::Medium);
    TrueTypeRowInput input{text, TextSizeClass::Medium, {}, true};
    const TrueTypeRowRendering first = renderTrueTypeRow(renderer(), input);
    // When a limiting variant overflows, the whole row is refused with no bitmaps and only the
    // fittingText is offered.
    ASSERT_TRUE(first.mustShorten);
    EXPECT_TRUE(first.variants.empty());
    // Taken one variant at a time, LD0 still has to shorten, while HD1 renders; it clips its text
    // further down.
    EXPECT_EQ(PainBmp(renderer(), input, ModelVariant::LD0).status, PainBmpStatus::MustShorten);
    EXPECT_EQ(PainBmp(renderer(), input, ModelVariant::HD1).status, PainBmpStatus::Rendered);

    // Repeated shortening by one character reaches the same text.
    std::string shortened = text;
    // Dropping one character at a time until the row fits must arrive at the same fittingText the
    // renderer proposed.
    while (renderTrueTypeRow(renderer(), {shortened, TextSizeClass::Medium, {}, true}).mustShorten)
        shortened = dropLastCharacter(shortened);
    EXPECT_EQ(shortened, first.fittingText);

    input.text = first.fittingText;
    const TrueTypeRowRendering second = renderTrueTypeRow(renderer(), input);
    ASSERT_FALSE(second.mustShorten);
    for (const VariantBitmap& v : second.variants) {
        SCOPED_TRACE(std::string(variantCode(v.variant)));
        const int drawn = width(v.drawnText, v.variant, TextSizeClass::Medium);
        EXPECT_LT(drawn, 720);
        // An HD variant that clipped must have stopped at the last character before reaching 720,
        // so one more character would reach it.
        if (isHd(v.variant) && v.drawnText != input.text) {
            // Clipped: the next character would reach the limit.
            const std::u32string all = decodeUtf8(input.text);
            const std::u32string part = decodeUtf8(v.drawnText);
            EXPECT_GE(
                width(encodeUtf8(all.substr(0, part.size() + 1)), v.variant, TextSizeClass::Medium),
                720);
        }
        // Non-HD variants are the limiting ones here, so the fitting text must be drawn whole.
        if (!isHd(v.variant)) {
            EXPECT_EQ(v.drawnText, input.text);
        }
    }
}

TEST_F(TextRendering, UnrestrictedHdVariantsLimitAt1080AndOthersAreClipped) {
    // Unrestricted rows are limited to 1080, and the HD variants are the limiting ones, so the
    // text is made too wide for HD3.
    const std::string text = textWiderThan(1080, ModelVariant::HD3, TextSizeClass::Small);
    const TrueTypeRowRendering row =
        renderTrueTypeRow(renderer(), {text, TextSizeClass::Small, {}, false});
    ASSERT_TRUE(row.mustShorten);
    const TrueTypeRowRendering fitted =
        renderTrueTypeRow(renderer(), {row.fittingText, TextSizeClass::Small, {}, false});
    ASSERT_FALSE(fitted.mustShorten);
    for (const VariantBitmap& v : fitted.variants) {
        EXPECT_LT(width(v.drawnText, v.variant, TextSizeClass::Small), 1080);
        // A clipped variant's bitmap is at most the limit plus the one extra screen.
        EXPECT_LE(v.bitmap.width(), 1080 + screenWidth(v.variant));
    }
}

TEST_F(TextRendering, MonochromeRedOnBlackAndOutlineForcesBoldStrokes) {
    const TrueTypeRowInput filled{"HI", TextSizeClass::Large, {}, false};
    const TrueTypeRowInput outline{"HI", TextSizeClass::Outline, {}, false};
    // The outline size forces bold, so the strokes are wide enough to hollow out.
    EXPECT_FALSE(appliedStyle(filled).bold);
    EXPECT_TRUE(appliedStyle(outline).bold);
    const Bitmap solid =
        PainBmp(renderer(), {"HI", TextSizeClass::Large, {true, false, false}, false},
                ModelVariant::HD3)
            .rendering.bitmap;
    const Bitmap stroked = PainBmp(renderer(), outline, ModelVariant::HD3).rendering.bitmap;
    // A hole is a pixel dark in the outline while it and both horizontal neighbours are lit in the
    // solid bold rendering.
    int solidLit = 0, strokedLit = 0, holes = 0;
    for (int y = 0; y < solid.height(); ++y)
        for (int x = 0; x < solid.width(); ++x) {
            solidLit += solid.isLit(x, y);
            strokedLit += stroked.isLit(x, y);
            // A pixel inside a solid stem that the outline leaves dark between lit borders.
            if (solid.isLit(x - 1, y) && solid.isLit(x, y) && solid.isLit(x + 1, y) &&
                !stroked.isLit(x, y))
                ++holes;
        }
    EXPECT_GT(solidLit, 0);
    EXPECT_GT(strokedLit, 0);
    EXPECT_GT(holes, 0) << "outline glyphs must be hollow";
    // The two sizes share their points here, so only the outline flag tells them apart: the
    // large size keeps its strokes filled.
    auto interior = [](const Bitmap& b) {
        int n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                n += b.isLit(x, y) && b.isLit(x - 1, y) && b.isLit(x + 1, y) && b.isLit(x, y - 1) &&
                     b.isLit(x, y + 1);
        return n;
    };
    // Large and Outline have the same point size for HD3, so any difference below comes from the
    // outline flag alone.
    ASSERT_EQ(pointSize(ModelVariant::HD3, TextSizeClass::Large),
              pointSize(ModelVariant::HD3, TextSizeClass::Outline));
    EXPECT_GT(interior(solid), interior(stroked)) << "large glyphs must stay filled";
    // Rendering is monochrome: every pixel is either black or pure red, with no smoothing shades.
    for (const Bitmap* b : {&solid, &stroked})
        for (const Rgb& p : b->pixels())
            EXPECT_TRUE(p == kBlack || p == kPureRed);
}

TEST_F(TextRendering, UnderlineAddsARowBelowTheBaseline) {
    const Bitmap plain =
        PainBmp(renderer(), {"ooo", TextSizeClass::Medium, {}, false}, ModelVariant::HD1)
            .rendering.bitmap;
    const Bitmap underlined =
        PainBmp(renderer(), {"ooo", TextSizeClass::Medium, {false, false, true}, false},
                ModelVariant::HD1)
            .rendering.bitmap;
    // A row counts when it is dark in the plain text and lit once underline is set; "ooo" has no
    // descenders to fill such a row.
    int rowsOnlyUnderlined = 0;
    for (int y = 0; y < plain.height(); ++y) {
        int a = 0, b = 0;
        for (int x = 0; x < plain.width(); ++x) {
            a += plain.isLit(x, y);
            b += underlined.isLit(x, y);
        }
        if (a == 0 && b > 0)
            ++rowsOnlyUnderlined;
    }
    EXPECT_GE(rowsOnlyUnderlined, 1);
}

TEST_F(TextRendering, ControlCharactersTakeNoRoom) {
    // The carriage return and line feed add no width and draw nothing, so both bitmaps are
    // identical.
    EXPECT_EQ(width("AB\r\nAB", ModelVariant::LD0, TextSizeClass::Medium),
              width("ABAB", ModelVariant::LD0, TextSizeClass::Medium));
    const auto withBreak =
        PainBmp(renderer(), {"AB\r\nAB", TextSizeClass::Medium, {}, false}, ModelVariant::LD0);
    const auto without =
        PainBmp(renderer(), {"ABAB", TextSizeClass::Medium, {}, false}, ModelVariant::LD0);
    EXPECT_EQ(withBreak.rendering.bitmap, without.rendering.bitmap);
}

// A stored font size names a size class only when it is one of the four designed sizes; any
// other value (a hand-edited or damaged table) is refused, not taken for its neighbour.
TEST(TextRenderingRules, OnlyTheFourDesignedFontSizesHaveASizeClass) {
    struct Case {
        int fontSize;
        TextSizeClass size;
        int sizeCode;
    };
    // Each designed font size maps to one size class, and each class to its own size code.
    const Case designed[] = {
        {9, TextSizeClass::Small, 96},
        {12, TextSizeClass::Medium, 128},
        {16, TextSizeClass::Large, 144},
        {17, TextSizeClass::Outline, 160},
    };
    for (const Case& c : designed) {
        EXPECT_EQ(textSizeClassFromFontSize(c.fontSize), c.size) << c.fontSize;
        EXPECT_EQ(sizeCodeOf(c.size), c.sizeCode) << c.fontSize;
    }
    // The size codes 96 and 128 are refused too: a size code is not a font size.
    for (int other : {-12, 0, 8, 10, 11, 13, 14, 15, 18, 24, 96, 128})
        EXPECT_EQ(textSizeClassFromFontSize(other), std::nullopt) << other;
}

TEST(TextRenderingRules, WidthLimitsAndLimitingVariants) {
    // The restricted flag chooses the limit: true gives 720 and false gives 1080.
    EXPECT_EQ(widthLimit(true), 720);
    EXPECT_EQ(widthLimit(false), 1080);
    // Restricted rows are limited by the non-HD variants, and unrestricted rows by the HD ones,
    // never both at once.
    for (ModelVariant v : kModelVariants) {
        EXPECT_EQ(isLimitingVariant(v, true), !isHd(v));
        EXPECT_EQ(isLimitingVariant(v, false), isHd(v));
    }
}

} // namespace
} // namespace halvane::render
