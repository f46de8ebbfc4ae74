/*
 * Renders a TrueType text row for each model variant. The UTF-8 text is decoded, its running
 * widths are measured in each variant's font and checked against the width limit, and the text is
 * drawn in red into a bitmap sized in whole screens and centred vertically. renderTrueTypeRow
 * checks every limiting variant first and only then calls PainBmp for each variant.
 */
#include "core/render/TextRendering.h"

#include "core/render/Utf8Text.h"

#include <algorithm>
#include <cstdlib>

namespace halvane::render {

int widthLimit(bool restrictedFamilyInUse) {
    return restrictedFamilyInUse ? 720 : 1080;
}

bool isLimitingVariant(ModelVariant variant, bool restrictedFamilyInUse) {
    return isHd(variant) != restrictedFamilyInUse;
}

int verticalPosition(ModelVariant variant, int textHeight) {
    const int h = rowHeight(variant);
    switch (variant) {
    case ModelVariant::GB1:
    case ModelVariant::LD1:
    case ModelVariant::FP0:
    case ModelVariant::HD1:
        // A row height of 16 with text height 19 gives -1 here, because the division truncates
        // toward zero.
        return (h - textHeight) / 2; // C++ division rounds toward zero
    default: {
        // The default case rounds half the difference away from zero: a row height of 16 gives 2
        // for text height 13 and -2 for text height 19.
        const int half = (std::abs(h - textHeight) + 1) / 2;
        return textHeight > h ? -half : half;
    }
    }
}

int bitmapWidthFor(ModelVariant variant, int textWidth) {
    const int s = screenWidth(variant);
    // A 100 px text on a 96 px screen gives (100 / 96) * 96 + 96 = 192; a text of exactly 96 px
    // also gets 192, one empty screen more.
    return (textWidth / s) * s + s;
}

TextStyle appliedStyle(const TrueTypeRowInput& input) {
    TextStyle style = input.style;
    if (input.size == TextSizeClass::Outline)
        style.bold = true;
    return style;
}

namespace {

FontRequest fontFor(const TrueTypeRowInput& input, ModelVariant variant) {
    FontRequest font;
    font.style = appliedStyle(input);
    font.pointSize = pointSize(variant, input.size);
    font.outline = input.size == TextSizeClass::Outline;
    return font;
}

// Number of leading characters whose width stays below the limit.
std::size_t fittingLength(const std::vector<int>& prefixWidths, int limit) {
    // prefixWidths[i] is used as the width of the first i characters, with index 0 the empty
    // prefix. For example, widths {0, 300, 700, 1100} with limit 1080 give 2.
    std::size_t n = 0;
    while (n + 1 < prefixWidths.size() && prefixWidths[n + 1] < limit)
        ++n;
    return n;
}

VariantBitmap draw(TrueTypeRenderer& renderer, const std::u32string& text, int textWidth,
                   const FontRequest& font, ModelVariant variant) {
    VariantBitmap out;
    out.variant = variant;
    out.drawnText = encodeUtf8(text);
    // The bitmap width comes from the width of the text actually drawn, not of the whole text; its
    // height is always the variant's row height.
    out.bitmap = Bitmap(bitmapWidthFor(variant, textWidth), rowHeight(variant));
    const int y = verticalPosition(variant, renderer.textHeight(font));
    renderer.drawText(out.bitmap, text, 0, y, font, kPureRed);
    return out;
}

} // namespace

PainBmpResult PainBmp(TrueTypeRenderer& renderer, const TrueTypeRowInput& input,
                      ModelVariant variant) {
    PainBmpResult result;
    const std::u32string text = decodeUtf8(input.text);
    const FontRequest font = fontFor(input, variant);
    const int limit = widthLimit(input.restrictedFamilyInUse);
    const std::vector<int> widths = renderer.prefixWidths(text, font);
    // Only a limiting variant refuses; a non-limiting variant that is too wide is clipped to the
    // longest prefix below the limit and drawn.
    if (widths.back() >= limit && isLimitingVariant(variant, input.restrictedFamilyInUse)) {
        result.status = PainBmpStatus::MustShorten;
        result.rendering.variant = variant;
        return result;
    }
    const std::size_t n = fittingLength(widths, limit);
    result.rendering = draw(renderer, text.substr(0, n), widths[n], font, variant);
    return result;
}

TrueTypeRowRendering renderTrueTypeRow(TrueTypeRenderer& renderer, const TrueTypeRowInput& input) {
    TrueTypeRowRendering result;
    result.style = appliedStyle(input);
    const std::u32string text = decodeUtf8(input.text);
    const int limit = widthLimit(input.restrictedFamilyInUse);

    // Takes the minimum over the limiting variants, since the text has to fit each of them;
    // non-limiting variants never shorten it.
    std::size_t fitting = text.size();
    for (ModelVariant v : kModelVariants) {
        if (!isLimitingVariant(v, input.restrictedFamilyInUse))
            continue;
        fitting =
            std::min(fitting, fittingLength(renderer.prefixWidths(text, fontFor(input, v)), limit));
    }
    result.fittingText = encodeUtf8(text.substr(0, fitting));
    if (fitting < text.size()) {
        result.mustShorten = true;
        return result;
    }
    result.variants.reserve(kModelVariants.size());
    // Every limiting variant fitted above, so in those variants the whole text is drawn;
    // non-limiting ones may still be clipped.
    for (ModelVariant v : kModelVariants)
        result.variants.push_back(PainBmp(renderer, input, v).rendering);
    return result;
}

} // namespace halvane::render
