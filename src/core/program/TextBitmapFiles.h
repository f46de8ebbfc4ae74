#pragma once
// File names of the bitmaps that carry a text row to the signs: one base file per row and ten
// variant files beside it, one per model variant.

#include "core/Result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::program {

// The ten model variant codes in upload and project-picture order.
inline constexpr std::array<std::string_view, 10> kTextBitmapVariantCodes{
    "LD0", "LD1", "GB0", "GB1", "HD1", "HD2", "HD3", "HD4", "CF0", "FP0"};

// "<folder>/<label>_<counter>.bmp", e.g. Texte.3_17.bmp.
std::filesystem::path textBitmapBasePath(const std::filesystem::path& folder,
                                         std::string_view label, int counter);

// The variant file of a base path: the base without its last 4 characters, "_", the code and
// ".bmp" (Texte.3_17.bmp -> Texte.3_17_LD0.bmp).
std::string variantBitmapPath(std::string_view basePath, std::string_view variantCode);

// Writes the 48 x 16 black bitmap a new text row starts with, or the 1 x 1 placeholder of
// rows without bitmaps. Fails as render::writeBmpFile does, naming the file.
Result<void> writeBlackBitmap(const std::filesystem::path& path, int width, int height);

// "1.bmp" in the program folder: the picture saved for rows without bitmaps of their own.
inline std::filesystem::path placeholderBitmapPath(const std::filesystem::path& programFolder) {
    return programFolder / "1.bmp";
}

// Removes the bitmaps of the program folder itself ("*.bmp" in any case, not in its
// subfolders): the text rows' files and "1.bmp" last only as long as the run that made them.
// A file that cannot be removed stays.
void removeRunBitmaps(const std::filesystem::path& programFolder);

} // namespace halvane::program