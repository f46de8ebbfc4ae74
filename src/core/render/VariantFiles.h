#pragma once
// The files of a text row: `<row base without .bmp>_<CODE>.bmp`, one per model variant, in the
// program folder. A write that fails ends the pass; the variants not yet written keep their
// previous files.

#include "core/render/BmpCodec.h"
#include "core/render/ModelVariant.h"
#include "core/render/TextRendering.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane::render {

// For a row base (`dirstr`) ".../Texte.3_17.bmp" and LD0: ".../Texte.3_17_LD0.bmp". A base
// that does not end in ".bmp" (any case) keeps its whole name.
std::filesystem::path variantFilePath(const std::filesystem::path& rowBase, ModelVariant variant);

struct VariantWriteReport {
    std::size_t written = 0;    // files written, in variant order
    std::optional<Error> error; // the first failure (which file, what went wrong)
    bool ok() const { return !error; }
};

// TrueType rows are written with 4 bits per pixel, five-by-seven rows with 1 bit.
VariantWriteReport writeVariantBitmaps(const std::filesystem::path& rowBase,
                                       const std::vector<VariantBitmap>& variants, BmpDepth depth);

} // namespace halvane::render
