#pragma once
// Files the simulator writes: each replaced in one step, so a reader never sees half of one.

#include "sim/TextPicture.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::sim {

// Writes a temporary file beside the target and renames it over the target. Returns what went
// wrong, or nothing.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& file,
                                               std::string_view bytes);

// A 1-bit BMP of the picture: palette black and pure red, lit pixels red.
std::string redBmp(const TextPicture& picture);

} // namespace halvane::sim
