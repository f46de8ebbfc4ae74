#pragma once
// Writes pictures of the LED cross as GIF files with giflib: a single picture, or a looping
// animation whose frames after the first carry only the rectangle that changed, with unchanged
// pixels transparent, which keeps a preview of a few dozen frames within a few kilobytes.

#include "core/render/Bitmap.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane::tools {

// Frames share one size; delay in hundredths of a second. Every colour of the frames must be in
// the palette. Returns an error text or nothing.
std::optional<std::string> writeGif(const std::filesystem::path& file,
                                    const std::vector<render::Bitmap>& frames,
                                    const std::vector<render::Rgb>& palette, int delayCs);

} // namespace halvane::tools
