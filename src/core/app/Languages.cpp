#include "core/app/Languages.h"

namespace halvane::app {

namespace {

// clang-format off
constexpr Language kLanguages[] = {
    // name, FAQ file, animation previews, static animation previews, names by number,
    // code adjustment, upgrade key, help page, brightness page, yes/no captions, OK font size
    {"FRANCAIS", "FAQ_fr.pdf",
     "video", "video/Ani_Static", true,
     0, "FRANCAIS", 0, 0, true, 8},
    {"ENGLISH", "FAQ_en.pdf",
     "video/SAnimination/English", "video/SAnimination/English/S", false,
     2, "ENGLISH", 1, 1, true, 8},
    {"NEDERLANDS", "FAQ_hol.pdf",
     "video/SAnimination/Belgium", "video/SAnimination/Belgium/S", false,
     3, "NEDERLANDS", 2, 3, true, 8},
    {"ITALIANO", "FAQ_it.pdf",
     "video/SAnimination/Italian", "video/SAnimination/Italian/S", false,
     1, "ITALIANO", 3, 2, true, 7},
};
// clang-format on

constexpr Language kOtherLanguage{};

} // namespace

std::span<const Language> languages() {
    return kLanguages;
}

const Language* knownLanguage(std::string_view name) {
    for (const Language& language : kLanguages)
        if (language.name == name)
            return &language;
    return nullptr;
}

const Language& languageOrOther(std::string_view name) {
    const Language* known = knownLanguage(name);
    return known ? *known : kOtherLanguage;
}

std::string_view proposedLanguage() {
    return kLanguages[0].name;
}

} // namespace halvane::app
