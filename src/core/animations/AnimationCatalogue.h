#pragma once
// The animations offered for the signs in use: sign animation numbers in catalogue order,
// their display names, and the random groups. Animation rows store 1-based catalogue
// positions, so the catalogue is built before rows are created, previewed or sent.

#include "core/app/IniFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::app {
class Settings;
}

namespace halvane::animations {

inline constexpr int kMaxCatalogueEntries = 200;

struct AnimationCatalogue {
    std::vector<int> numbers;       // sign animation numbers, catalogue order
    std::vector<std::string> names; // one per catalogue position
    std::string randomGroup;        // RandomList or RandomList_GB
    std::string randomGroupFP;      // RandomList_FP, read when a class-0 sign is in use
    std::string languageAnimations; // LanguageAni

    int size() const { return static_cast<int>(numbers.size()); }
    // The animation number at a 1-based position; nothing outside the catalogue.
    std::optional<int> numberAt(int position) const;
    // The display name at a 1-based position (empty outside the catalogue).
    std::string nameAt(int position) const;
    // The 1-based position of an animation number; nothing when it is not offered.
    std::optional<int> positionOf(int number) const;

    // Membership in the random group: the number as "%.3d" occurs in the group text (the
    // dialog lists such animations under "Classic").
    bool isRandom(int number) const;
    // The random prompt's test: the number as "%.2d" occurs in the group text.
    bool isRandomTwoDigit(int number) const;
    // Whether the animation has previews of its own per language: "%.3d" in LanguageAni.
    bool isLanguageSpecific(int number) const;
};

// Splits a settings list on commas and blanks, double quotes grouping, and converts every
// piece to an integer. Empty pieces are skipped. A piece that is not a number fails as Damaged
// naming the piece.
Result<std::vector<int>> parseAnimationNumberList(std::string_view text);

// The number written with at least `digits` digits and leading zeros ("%.3d", "%.2d").
std::string zeroPadded(int number, int digits);

// The code table of section Animination: the first line ("total") is skipped, every further
// line whose value ends in "1" contributes the number written in its key from the 10th
// character on ("Animation12=1" gives 12), in file order. Lines whose key carries no number
// there are left out.
std::vector<int> animationCodeTable(const app::IniEntries& animinationSection);

// The catalogue read at start-up: the code table, each entry named "Animination " followed by
// its position.
AnimationCatalogue initialCatalogue(const app::IniEntries& animinationSection);

// GetAnimationList: rebuilds the catalogue, random groups and names for the sign family class
// lgb_hdid (SignTypeId) and whether a class-0 sign is in use. The catalogue is replaced only
// when the rebuild succeeds; a list piece that is not a number fails as Damaged, naming the
// settings file and key, and leaves `catalogue` as it was.
Result<void> GetAnimationList(AnimationCatalogue& catalogue, const app::Settings& settings,
                              const std::filesystem::path& programFolder, int lgb_hdid,
                              bool lFPIsExist);

// Relative path (from the program folder) of the preview of the animation at a 1-based
// catalogue position, for the language; nothing for a language-specific animation under a
// language without its own previews, or outside the catalogue. `extension` is "gif" or "swf".
std::optional<std::filesystem::path> animationPreviewPath(const AnimationCatalogue& catalogue,
                                                          int position, bool isStatic,
                                                          std::string_view language,
                                                          std::string_view extension = "gif");

} // namespace halvane::animations