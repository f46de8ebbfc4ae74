#pragma once
// TrueType text rows: the editor's text rendered once per model variant.
//
// Fitting the width limit is a result, not a side effect: when the text is too wide for the
// limiting variants, nothing is rendered and the result says the text must lose its last
// character. The caller (the editor) shortens its text and renders again. `fittingText`
// already names the text that repeated shortening reaches, so a caller may jump there at once.

#include "core/render/Bitmap.h"
#include "core/render/ModelVariant.h"
#include "core/render/TrueTypeRenderer.h"

#include <string>
#include <vector>

namespace halvane::render {

// `WidthLimit`: 720 px when a sign of a restricted family is in use, else 1080 px.
int widthLimit(bool restrictedFamilyInUse);
// The 16-row variants limit the text when a restricted family is in use, else the HD ones.
bool isLimitingVariant(ModelVariant variant, bool restrictedFamilyInUse);
// Top of the text cell in a row of height H for text height TH.
int verticalPosition(ModelVariant variant, int textHeight);
// One screen more than the whole screens the text covers.
int bitmapWidthFor(ModelVariant variant, int textWidth);

struct TrueTypeRowInput {
    std::string text; // the editor's text, UTF-8
    TextSizeClass size = TextSizeClass::Medium;
    TextStyle style; // the editor's font style
    bool restrictedFamilyInUse = false;
};

// The style the row records (`fontItalic`, low bits of `fontbold`, `fontunderline`) and the
// editor's font takes: the outline size forces bold.
TextStyle appliedStyle(const TrueTypeRowInput& input);

struct VariantBitmap {
    ModelVariant variant = ModelVariant::LD0;
    Bitmap bitmap;
    std::string drawnText; // the text drawn (a prefix of the row's text where it is clipped)
};

enum class PainBmpStatus {
    Rendered,
    // The variant limits the text and the whole text does not fit: nothing is drawn and the
    // text must lose its last character.
    MustShorten,
};

struct PainBmpResult {
    PainBmpStatus status = PainBmpStatus::Rendered;
    VariantBitmap rendering;
};

// One variant of a TrueType row, in memory.
PainBmpResult PainBmp(TrueTypeRenderer& renderer, const TrueTypeRowInput& input,
                      ModelVariant variant);

struct TrueTypeRowRendering {
    // True when the limiting variants do not fit: `variants` is then empty.
    bool mustShorten = false;
    // Longest prefix of the text that fits every limiting variant (the whole text when it
    // fits). Rendering this text never asks for shortening.
    std::string fittingText;
    TextStyle style;                     // what the row and the editor record
    std::vector<VariantBitmap> variants; // the ten variants in order
};

// All ten variants in order. Checks the limiting variants first, so a text that must be
// shortened renders (and later writes) nothing at all.
TrueTypeRowRendering renderTrueTypeRow(TrueTypeRenderer& renderer, const TrueTypeRowInput& input);

} // namespace halvane::render
