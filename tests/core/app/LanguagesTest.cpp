#include "core/app/Languages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace halvane::app {
namespace {

namespace fs = std::filesystem;

TEST(Languages, WhatEachNameBrings) {
    const struct {
        const char* name;
        bool known;
        const char* faqFile;
        const char* previews;
        const char* staticPreviews;
        bool namesByNumber;
        int codeAdjustment;
        const char* upgradeKey;
        int helpPage;
        int brightnessPage;
        bool yesNoCaptions;
        int okFontSize;
    } cases[] = {
        {"FRANCAIS", true, "FAQ_fr.pdf", "video", "video/Ani_Static", true, 0, "FRANCAIS", 0, 0,
         true, 8},
        {"ENGLISH", true, "FAQ_en.pdf", "video/SAnimination/English",
         "video/SAnimination/English/S", false, 2, "ENGLISH", 1, 1, true, 8},
        {"NEDERLANDS", true, "FAQ_hol.pdf", "video/SAnimination/Belgium",
         "video/SAnimination/Belgium/S", false, 3, "NEDERLANDS", 2, 3, true, 8},
        {"ITALIANO", true, "FAQ_it.pdf", "video/SAnimination/Italian",
         "video/SAnimination/Italian/S", false, 1, "ITALIANO", 3, 2, true, 7},
        // Every other name, including other spellings of the known ones, shares one set of
        // traits: the sign's default code adjustment 1, no pages, no document, no previews.
        {"Chinese", false, "", "", "", false, 1, "", -1, -1, false, 8},
        {"GERMAN", false, "", "", "", false, 1, "", -1, -1, false, 8},
        {"francais", false, "", "", "", false, 1, "", -1, -1, false, 8},
        {"ENGLISH ", false, "", "", "", false, 1, "", -1, -1, false, 8},
        {"", false, "", "", "", false, 1, "", -1, -1, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("language \"") + c.name + '"');
        EXPECT_EQ(knownLanguage(c.name) != nullptr, c.known);
        const Language& language = languageOrOther(c.name);
        EXPECT_EQ(language.name, c.known ? c.name : "");
        EXPECT_EQ(language.faqFile, c.faqFile);
        EXPECT_EQ(language.animationPreviews, c.previews);
        EXPECT_EQ(language.staticAnimationPreviews, c.staticPreviews);
        EXPECT_EQ(language.animationNamesByNumber, c.namesByNumber);
        EXPECT_EQ(language.animationCodeAdjustment, c.codeAdjustment);
        EXPECT_EQ(language.upgradeCountryKey, c.upgradeKey);
        EXPECT_EQ(language.helpPage, c.helpPage);
        EXPECT_EQ(language.brightnessPage, c.brightnessPage);
        EXPECT_EQ(language.setsYesNoCaptions, c.yesNoCaptions);
        EXPECT_EQ(language.okButtonFontSize, c.okFontSize);
    }
    EXPECT_EQ(proposedLanguage(), "FRANCAIS");
}

// Two rows sharing a name, a key or a page would make one of them unreachable or show two
// languages on one page.
TEST(Languages, RowsDoNotShareANameAKeyOrAPage) {
    std::set<std::string_view> names, upgradeKeys, faqFiles;
    std::set<int> helpPages, brightnessPages;
    for (const Language& language : languages()) {
        SCOPED_TRACE(std::string(language.name));
        EXPECT_FALSE(language.name.empty());
        EXPECT_TRUE(names.insert(language.name).second);
        EXPECT_TRUE(upgradeKeys.insert(language.upgradeCountryKey).second);
        if (!language.faqFile.empty()) {
            EXPECT_TRUE(faqFiles.insert(language.faqFile).second);
        }
        if (language.helpPage >= 0) {
            EXPECT_TRUE(helpPages.insert(language.helpPage).second);
        }
        if (language.brightnessPage >= 0) {
            EXPECT_TRUE(brightnessPages.insert(language.brightnessPage).second);
        }
        // Moving and static previews come together or not at all.
        EXPECT_EQ(language.animationPreviews.empty(), language.staticAnimationPreviews.empty());
        EXPECT_EQ(knownLanguage(language.name), &language);
    }
    EXPECT_TRUE(knownLanguage(proposedLanguage()));
}

// A row without its language file, or naming a document no source is written for, would offer
// a language the installed program cannot show.
TEST(Languages, EveryRowShipsItsLanguageFileAndDocument) {
    const fs::path data(HALVANE_SOURCE_DATA_DIR);
    const fs::path faqSources = data.parent_path() / "docs" / "faq";
    std::set<std::string> shippedFiles;
    for (const auto& entry : fs::directory_iterator(data / "language"))
        shippedFiles.insert(entry.path().filename().string());
    for (const Language& language : languages()) {
        SCOPED_TRACE(std::string(language.name));
        EXPECT_TRUE(shippedFiles.count(std::string(language.name) + ".ini"));
        if (!language.faqFile.empty()) {
            EXPECT_TRUE(fs::is_regular_file(faqSources /
                                            fs::path(language.faqFile).replace_extension(".txt")));
        }
    }
}

} // namespace
} // namespace halvane::app
