#pragma once
// What an animation of an upgrade package leaves in the program folder besides the sign: its
// names in the files of the known languages (the language table), the program's caption, and its
// preview movies.

#include "core/Result.h"
#include "core/link/upgrade/UpgradeOptions.h"
#include "core/link/upgrade/UpgradePackageFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace halvane::app {
class Settings;
}

namespace halvane::link::upgrade {

// Key of animation n's name in section Translations of a language file.
std::string animationNameKey(int number);

// Writes the names, the caption "ORVENNA <release>" and the two preview movies
// (video/<n>.swf, video/Ani_Static/<n>.swf). Returns what could not be written; a movie the
// package does not bring is not a problem.
std::vector<Error> installAnimationExtras(const std::filesystem::path& programFolder,
                                          app::Settings& settings,
                                          const PackageAnimation& animation,
                                          const TAnmiConfigIniOptions& options,
                                          const std::string& upgradeText);

} // namespace halvane::link::upgrade
