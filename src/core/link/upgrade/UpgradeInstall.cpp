/*
 * Installs what an animation brings besides its image: its name in every language file, a new
 * window caption, and its movie files in the video folders. Each step adds its problems to a list
 * instead of stopping, so a failed language file does not keep the movies from being copied.
 */
#include "core/link/upgrade/UpgradeInstall.h"
#include "core/link/upgrade/UpgradeMessages.h"

#include "core/app/AtomicFile.h"
#include "core/app/IniFile.h"
#include "core/app/Languages.h"
#include "core/app/Settings.h"

namespace halvane::link::upgrade {
namespace fs = std::filesystem;

namespace {

// A missing source movie is skipped silently, and a read failure keeps the kind of the read error.
// The copy is written atomically.
void copyMovie(const fs::path& from, const fs::path& to, std::vector<Error>& problems) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec))
        return;
    const auto bytes = app::readWholeFile(from);
    if (!bytes) {
        problems.push_back(keyedError(bytes.error().kind, from.string(),
                                      messages::kUpgradeCannotRead, {from.string()}));
        return;
    }
    fs::create_directories(to.parent_path(), ec);
    if (auto written = app::writeFileAtomically(to, *bytes); !written)
        problems.push_back(written.error());
}

} // namespace

std::string animationNameKey(int number) {
    // Animation numbers start at 1 while the keys start at 0, so animation 3 writes the key ending
    // in Items.2.
    return "filetypeForm.ComboBox2Items." + std::to_string(number - 1);
}

std::vector<Error> installAnimationExtras(const fs::path& programFolder, app::Settings& settings,
                                          const PackageAnimation& animation,
                                          const TAnmiConfigIniOptions& options,
                                          const std::string& upgradeText) {
    std::vector<Error> problems;
    const fs::path languageFolder = programFolder / "language";
    std::error_code ec;
    fs::create_directories(languageFolder, ec);
    for (const app::Language& language : app::languages()) {
        const std::string fileName = std::string(language.name) + ".ini";
        // An existing file whose name differs only in case is reused; otherwise the exact name in
        // the language folder is used.
        const fs::path file =
            findIgnoringCase(languageFolder, fileName).value_or(languageFolder / fileName);
        app::IniFile ini(file);
        if (auto written = ini.writeString("Translations", animationNameKey(animation.number),
                                           options.countryName(language.upgradeCountryKey));
            !written)
            problems.push_back(written.error());
    }
    // The caption is set once for each animation, with the same text each time.
    if (auto written = settings.set("system", "Caption", "ORVENNA " + upgradeText); !written)
        problems.push_back(written.error());
    const std::string movieName = std::to_string(animation.number) + ".swf";
    copyMovie(animation.movie, programFolder / "video" / movieName, problems);
    copyMovie(animation.staticMovie, programFolder / "video" / "Ani_Static" / movieName, problems);
    return problems;
}

} // namespace halvane::link::upgrade
