// The settings file installed with the program: every known key has a value, and the animation
// lists of every sign family describe the same animations, so the number the upload sends for a
// row is the animation whose name and preview the user chose.

#include "core/animations/AnimationCatalogue.h"
#include "core/app/IniFile.h"
#include "core/app/Settings.h"
#include "core/link/ItemFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace halvane {
namespace {

const std::filesystem::path kShipped = HALVANE_SOURCE_DATA_DIR;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

TEST(ShippedSettings, EveryInventoryKeyHasAnInstallationValue) {
    const Settings settings(kShipped);
    for (const SettingKey &key : settingsInventory()) {
        const IniEntries entries = settings.section(key.section);
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto &e) {
            return sameIgnoringCase(e.first, key.key);
        });
        ASSERT_NE(found, entries.end())
            << "tiaoping.ini has no [" << key.section << "] " << key.key;
        // Keys whose reader default is a number must hold a number.
        if (parseIniInteger(key.defaultValue))
            EXPECT_TRUE(parseIniInteger(found->second))
                << "[" << key.section << "] " << key.key << "=" << found->second;
    }
    EXPECT_EQ(settings.getString("Language", "Language"), "FRANCAIS");
}

struct Family {
    int lgb_hdid;
    bool fpInUse;
    const char *label;
};

constexpr Family kFamilies[] = {
    {0, true, "FP signs"},
    {1, false, "GB signs"},
    {2, false, "listed models"},
    {3, false, "other models"},
};

constexpr const char *kLanguages[] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};

TEST(ShippedSettings, EveryFamilySendsTheAnimationItsCataloguePositionShows) {
    const Settings settings(kShipped);
    const std::vector<int> codeTable = animationCodeTable(settings.section("Animination"));
    ASSERT_FALSE(codeTable.empty());

    for (const Family &family : kFamilies) {
        AnimationCatalogue catalogue;
        GetAnimationList(catalogue, settings, kShipped, family.lgb_hdid, family.fpInUse);
        SCOPED_TRACE(family.label);
        ASSERT_GT(catalogue.size(), 0);
        ASSERT_LE(catalogue.size(), kMaxCatalogueEntries);
        EXPECT_EQ(std::set<int>(catalogue.numbers.begin(), catalogue.numbers.end()).size(),
                  catalogue.numbers.size())
            << "an animation is offered twice";

        // Rows made with the start-up catalogue (the code table) keep their meaning once the
        // family's catalogue replaces it.
        ASSERT_LE(catalogue.numbers.size(), codeTable.size());
        EXPECT_TRUE(std::equal(catalogue.numbers.begin(), catalogue.numbers.end(),
                               codeTable.begin()))
            << "the family's catalogue is not the start of the code table";

        for (int position = 1; position <= catalogue.size(); ++position) {
            const int number = *catalogue.numberAt(position);
            EXPECT_EQ(link::animationDeviceCode(position, family.fpInUse, catalogue.numbers,
                                                "FRANCAIS"),
                      number)
                << "position " << position;
            // An animation the sign swaps for another language has previews per language.
            for (const char *language : kLanguages) {
                const bool swapped = link::animationDeviceCode(position, false, catalogue.numbers,
                                                               language) != number;
                if (swapped) {
                    EXPECT_TRUE(catalogue.isLanguageSpecific(number))
                        << "animation " << number << " under " << language;
                }
            }
        }

        // Random groups only name animations the family offers.
        for (const std::string *group : {&catalogue.randomGroup, &catalogue.randomGroupFP})
            for (int number : parseAnimationNumberList(*group))
                EXPECT_TRUE(catalogue.positionOf(number))
                    << "random group names animation " << number;
        EXPECT_FALSE(catalogue.randomGroup.empty());
    }

    // Language-specific animations are offered, and the GB list's two-digit copy matches.
    for (int number : parseAnimationNumberList(settings.getString("GBAnimination", "LanguageAni")))
        EXPECT_NE(std::find(codeTable.begin(), codeTable.end(), number), codeTable.end())
            << "LanguageAni names animation " << number;
    EXPECT_EQ(parseAnimationNumberList(settings.getString("GBAnimination", "GB")),
              parseAnimationNumberList(settings.getString("AnimationList", "GBList")));
    EXPECT_LE(settings.getInt("system", "SpeAniTotal"), settings.getInt("system", "AniTotal"));
}

} // namespace
} // namespace halvane
