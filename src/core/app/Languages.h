#pragma once
// What each interface language the program knows brings besides its texts, in one table: its
// question-and-answer document, where the previews of its language-specific animations lie, how
// its language file names the animations, the adjustment of the animation codes sent to the
// sign, its key in an upgrade package's animation names, its page in the windows that carry one
// page per language, and the extras applied with it to the main window. The shell, the link,
// the upgrade, the animation catalogue, the schedule dialogs, the translation and the windows
// read this table; a new language is one more row here plus its language file (and, when it has
// them, the source of its document and the words of its animation previews).
//
// It sits with the application shell because the shell's own rules (the FAQ document) read it,
// and every layer that needs a language's traits stands above the shell.

#include <span>
#include <string_view>

namespace halvane::app {

struct Language {
    // The language's name: its language file (language/<name>.ini, any case) and the value of
    // key Language in section [Language] of the settings file; compared as written.
    std::string_view name;
    // The question-and-answer document under FAQ/; empty when the language has none.
    std::string_view faqFile;
    // The folders, relative to the program folder, of the moving and the static previews of the
    // animations whose picture shows words in the language; empty when it has none.
    std::string_view animationPreviews;
    std::string_view staticAnimationPreviews;
    // True when the language file names the animations by their number ("…ComboBox2Items.<n-1>"),
    // false when by their catalogue position.
    bool animationNamesByNumber = false;
    // Added to the device code of a language-specific animation so that the sign plays the
    // picture in this language (the L of the code adjustment).
    int animationCodeAdjustment = 1;
    // Key of the animation's name in section [Country] of an upgrade package's Config.ini.
    std::string_view upgradeCountryKey;
    // The page of the help, error and contact windows written in this language; -1 for none,
    // and those windows then show every page.
    int helpPage = -1;
    // The page of the brightness information written in this language; -1 for none.
    int brightnessPage = -1;
    // Whether the main window's yes/no choices take their captions from the YES_NO text.
    bool setsYesNoCaptions = false;
    // Point size of the main window's "OK" button.
    int okButtonFontSize = 8;
};

// Every language the program knows; the first is the one the language window proposes.
std::span<const Language> languages();

// The row of a language name (compared as written); nullptr for a name outside the table.
const Language* knownLanguage(std::string_view name);

// The row of a language name, or for any other name the traits every other language shares
// (no document, no previews, code adjustment 1, no page, the OK button's usual size).
const Language& languageOrOther(std::string_view name);

// The language the language window selects when it opens.
std::string_view proposedLanguage();

} // namespace halvane::app
