#pragma once
// Where the "Arial" of text rows comes from: the font file aa.ttf of the program folder when
// present (one file for every style; bold and italic are then synthesised), else the four
// Liberation Sans files (metric-compatible with Arial) found through fontconfig or at the
// paths Debian and Fedora install them to.

#include "core/Result.h"

#include <array>
#include <filesystem>

namespace halvane::render {

enum class FontFace { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

struct ArialFaces {
    std::array<std::filesystem::path, 4> files; // by FontFace
    bool synthesiseStyles = false;              // true when all four are the same aa.ttf
};

// aa.ttf (any case) in the program folder, else Liberation Sans. Fails as NotFound with a
// message that says what to install.
Result<ArialFaces> locateArialFaces(const std::filesystem::path& programFolder);
// Liberation Sans only; fails as NotFound.
Result<ArialFaces> locateLiberationSans();

} // namespace halvane::render
