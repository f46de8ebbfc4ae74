/*
 * Builds the per-variant file name of a text row and writes each variant's bitmap under that name,
 * stopping at the first write that fails.
 */
#include "core/render/VariantFiles.h"

#include <algorithm>
#include <cctype>

namespace halvane::render {

std::filesystem::path variantFilePath(const std::filesystem::path& rowBase, ModelVariant variant) {
    std::string name = rowBase.filename().string();
    // Only a lowercased copy of the last four characters is compared, so the rest of the name
    // keeps its case: "Row.BMP" becomes "Row_" plus the code plus ".bmp".
    if (name.size() >= 4) {
        std::string tail = name.substr(name.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (tail == ".bmp")
            name.resize(name.size() - 4);
    }
    name += "_";
    name += variantCode(variant);
    name += ".bmp";
    return rowBase.parent_path() / name;
}

VariantWriteReport writeVariantBitmaps(const std::filesystem::path& rowBase,
                                       const std::vector<VariantBitmap>& variants, BmpDepth depth) {
    VariantWriteReport report;
    // Writes in the vector's order; written counts the successful files before any failure.
    for (const VariantBitmap& v : variants) {
        if (auto written = writeBmpFile(variantFilePath(rowBase, v.variant), v.bitmap, depth);
            !written) {
            report.error = written.error();
            return report;
        }
        ++report.written;
    }
    return report;
}

} // namespace halvane::render
