/*
 * Renders a text row into its ten variant bitmap files, by the five-by-seven path or the TrueType
 * path. Clock rows get no files. The TrueType renderer is opened from the Arial faces of the
 * program folder when the first TrueType row arrives and is kept for later rows. Failures to
 * locate, open or write are thrown as ErrorException. A text too long for the limiting variants
 * returns MustShorten and writes nothing.
 */
#include "core/program/VariantTextRenderer.h"

#include "core/program/KindCodes.h"

#include "core/render/FiveBySeven.h"
#include "core/render/FontLocator.h"
#include "core/render/TextRendering.h"
#include "core/render/TrueTypeRenderer.h"
#include "core/render/VariantFiles.h"

#include <stdexcept>

namespace halvane::program {

VariantTextRenderer::VariantTextRenderer(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)) {}

VariantTextRenderer::~VariantTextRenderer() = default;

TextRenderOutcome VariantTextRenderer::renderTextRow(DisplayItem& row,
                                                     const TextEditorStyle& style) {
    // Rows the sign draws itself get no bitmaps.
    if (isClockCode(row.nameint))
        return {};
    if (row.Font5x7 != 0) {
        // The five-by-seven path never asks to shorten; the row keeps only the text the rendering
        // reports as kept.
        const render::FiveBySevenRowRendering rendering =
            render::renderFiveBySevenRow(row.datastring);
        row.datastring = rendering.keptText;
        const auto report = render::writeVariantBitmaps(row.dirstr, rendering.variants,
                                                        render::BmpDepth::OneBitRed);
        if (!report.ok())
            throw ErrorException(*report.error);
        return {};
    }

    if (!trueType_) {
        // If locating or opening fails, trueType_ stays empty and the next TrueType row tries
        // again; programs without TrueType rows never need the font files.
        const auto faces = render::locateArialFaces(programFolder_);
        if (!faces)
            throw ErrorException(faces.error());
        auto opened = render::TrueTypeRenderer::open(*faces);
        if (!opened)
            throw ErrorException(opened.error());
        trueType_ = std::move(opened).value();
    }
    render::TrueTypeRowInput input;
    input.text = row.datastring;
    // A row without a size entry (font size class 8) draws as the small size.
    input.size =
        render::textSizeClassFromFontSize(row.fontsize).value_or(render::TextSizeClass::Small);
    input.style = {style.bold, style.italic, style.underline};
    // The flag set by setRestrictedFamilyInUse decides whether the 16-row variants limit the
    // width.
    input.restrictedFamilyInUse = restricted_;
    const render::TrueTypeRowRendering rendering = render::renderTrueTypeRow(*trueType_, input);
    if (rendering.mustShorten)
        return {TextRenderStatus::MustShorten, rendering.fittingText};

    // The row records the style the rendering reports, not the requested one.
    row.setBold(rendering.style.bold);
    row.fontItalic = rendering.style.italic ? 1 : 0;
    row.fontunderline = rendering.style.underline ? 1 : 0;
    const auto report = render::writeVariantBitmaps(row.dirstr, rendering.variants,
                                                    render::BmpDepth::FourBit16Colour);
    if (!report.ok())
        throw ErrorException(*report.error);
    return {};
}

} // namespace halvane::program
