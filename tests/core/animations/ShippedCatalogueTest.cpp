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
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace halvane::animations {
namespace {

// The data folder in the source tree, supplied by the build; these tests read the settings file as
// it is shipped there.
const std::filesystem::path kShipped = HALVANE_SOURCE_DATA_DIR;

// The sizes are compared first, so the three-argument std::equal never reads past b. Each char
// goes through unsigned char because std::tolower on a negative char value is undefined.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

TEST(ShippedSettings, EveryInventoryKeyHasAnInstallationValue) {
    const app::Settings settings(kShipped);
    for (const app::SettingKey& key : app::settingsInventory()) {
        // The key is looked up without regard to case, so a key written in the file with other
        // capitals still counts as present.
        const app::IniEntries entries = settings.section(key.section);
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
            return sameIgnoringCase(e.first, key.key);
        });
        ASSERT_NE(found, entries.end())
            << "tiaoping.ini has no [" << key.section << "] " << key.key;
        // Keys whose reader default is a number must hold a number.
        if (app::parseIniInteger(key.defaultValue)) {
            EXPECT_TRUE(app::parseIniInteger(found->second))
                << "[" << key.section << "] " << key.key << "=" << found->second;
        }
    }
    // The shipped file selects FRANCAIS as its language.
    EXPECT_EQ(settings.getString("Language", "Language"), "FRANCAIS");
}

// The arguments of one sign family's GetAnimationList call, with a label for failure messages.
struct Family {
    int lgb_hdid;
    bool fpInUse;
    const char* label;
};

constexpr Family kFamilies[] = {
    {0, true, "FP signs"},
    {1, false, "GB signs"},
    {2, false, "listed models"},
    {3, false, "other models"},
};

// The language names passed to animationDeviceCode and animationPreviewPath; the flag test uses
// the same four.
constexpr const char* kLanguages[] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};

TEST(ShippedSettings, EveryFamilySendsTheAnimationItsCataloguePositionShows) {
    const app::Settings settings(kShipped);
    // The section name "Animination" is read as it is spelled in the file; every family's
    // catalogue is checked against this table.
    const std::vector<int> codeTable = animationCodeTable(settings.section("Animination"));
    ASSERT_FALSE(codeTable.empty());

    for (const Family& family : kFamilies) {
        AnimationCatalogue catalogue;
        ASSERT_TRUE(
            GetAnimationList(catalogue, settings, kShipped, family.lgb_hdid, family.fpInUse));
        SCOPED_TRACE(family.label);
        ASSERT_GT(catalogue.size(), 0);
        ASSERT_LE(catalogue.size(), kMaxCatalogueEntries);
        // Building a set drops duplicates, so a set smaller than the list means a number is
        // offered twice.
        EXPECT_EQ(std::set<int>(catalogue.numbers.begin(), catalogue.numbers.end()).size(),
                  catalogue.numbers.size())
            << "an animation is offered twice";

        // Rows made with the start-up catalogue (the code table) keep their meaning once the
        // family's catalogue replaces it.
        ASSERT_LE(catalogue.numbers.size(), codeTable.size());
        EXPECT_TRUE(
            std::equal(catalogue.numbers.begin(), catalogue.numbers.end(), codeTable.begin()))
            << "the family's catalogue is not the start of the code table";

        // Positions are one-based, so 1 to size covers every entry, and numberAt has a value for
        // each of them.
        for (int position = 1; position <= catalogue.size(); ++position) {
            const int number = *catalogue.numberAt(position);
            // Under FRANCAIS, with the family's own fpInUse flag, the device code must be the
            // catalogue number itself.
            EXPECT_EQ(
                link::animationDeviceCode(position, family.fpInUse, catalogue.numbers, "FRANCAIS"),
                number)
                << "position " << position;
            // An animation the sign swaps for another language has previews per language.
            for (const char* language : kLanguages) {
                // This check passes false for fpInUse for every family. A code that differs from
                // the number marks an animation the sign swaps in that language.
                const bool swapped = link::animationDeviceCode(position, false, catalogue.numbers,
                                                               language) != number;
                if (swapped) {
                    EXPECT_TRUE(catalogue.isLanguageSpecific(number))
                        << "animation " << number << " under " << language;
                }
            }
        }

        // Random groups only name animations the family offers.
        for (const std::string* group : {&catalogue.randomGroup, &catalogue.randomGroupFP}) {
            // A list that cannot be parsed yields no value, so the ASSERT stops the test before
            // its numbers are looked up.
            const auto numbers = parseAnimationNumberList(*group);
            ASSERT_TRUE(numbers) << *group;
            for (int number : *numbers)
                EXPECT_TRUE(catalogue.positionOf(number))
                    << "random group names animation " << number;
        }
        // Only randomGroup must be non-empty; randomGroupFP may be empty.
        EXPECT_FALSE(catalogue.randomGroup.empty());
    }

    // Language-specific animations are offered, and the GB list's two-digit copy matches.
    const auto languageAnimations =
        parseAnimationNumberList(settings.getString("GBAnimination", "LanguageAni"));
    ASSERT_TRUE(languageAnimations);
    for (int number : *languageAnimations)
        EXPECT_NE(std::find(codeTable.begin(), codeTable.end(), number), codeTable.end())
            << "LanguageAni names animation " << number;
    // Both lists are compared after parsing, so the two-digit spelling of one still matches the
    // other.
    EXPECT_EQ(parseAnimationNumberList(settings.getString("GBAnimination", "GB")).value(),
              parseAnimationNumberList(settings.getString("AnimationList", "GBList")).value());
    // The special program's limit may not exceed the normal one.
    EXPECT_LE(settings.getInt("system", "SpeAniTotal"), settings.getInt("system", "AniTotal"));
}

// What an installation gathers in share/halvane (the build tree's copy): every file the windows
// open exists in every language, the previews of every family's catalogue included.
const std::filesystem::path kInstalled =
    std::filesystem::path(HALVANE_BINARY_DIR) / "share" / "halvane";

// Reads up to n bytes. Resizing to gcount shortens the string for a short file and empties it when
// the file cannot be opened, so a missing file fails the signature comparison instead of throwing.
std::string fileStart(const std::filesystem::path& file, std::size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

TEST(InstalledData, EveryPreviewOfEveryFamilyAndLanguageExists) {
    const app::Settings settings(kInstalled);
    ASSERT_TRUE(std::filesystem::exists(settings.path())) << kInstalled;
    std::uintmax_t previewBytes = 0;
    // recursive_directory_iterator throws filesystem_error if the video folder is missing, which
    // fails the test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kInstalled / "video"))
        if (entry.is_regular_file())
            previewBytes += entry.file_size();
    // The budget is 2 MiB, 2,097,152 bytes, summed over every regular file under video.
    EXPECT_LE(previewBytes, 2u * 1024 * 1024) << "the preview set outgrew its budget";

    for (const Family& family : kFamilies) {
        AnimationCatalogue catalogue;
        ASSERT_TRUE(
            GetAnimationList(catalogue, settings, kInstalled, family.lgb_hdid, family.fpInUse));
        for (const char* language : kLanguages)
            for (int position = 1; position <= catalogue.size(); ++position)
                for (bool still : {false, true}) {
                    const auto path = animationPreviewPath(catalogue, position, still, language);
                    ASSERT_TRUE(path) << family.label << " " << language << " " << position;
                    EXPECT_EQ(fileStart(kInstalled / *path, 6), "GIF89a")
                        << (kInstalled / *path) << " is missing or not a GIF";
                }
    }
    EXPECT_EQ(fileStart(kInstalled / "splash.gif", 6), "GIF89a");
}

TEST(InstalledData, DocumentsHelpPicturesAndFlagsExist) {
    for (const char* language : kLanguages)
        EXPECT_TRUE(std::filesystem::is_regular_file(kInstalled / "flags" /
                                                     (std::string(language) + ".svg")))
            << language;
    EXPECT_TRUE(std::filesystem::is_regular_file(kInstalled / "halvane.svg"));
#if HALVANE_WITH_DOCS
    // PDFs are recognised by their "%PDF-" signature and the help pictures by the first four bytes
    // of the PNG signature.
    for (const char* name : {"FAQ_fr.pdf", "FAQ_en.pdf", "FAQ_hol.pdf", "FAQ_it.pdf"})
        EXPECT_EQ(fileStart(kInstalled / "FAQ" / name, 5), "%PDF-") << name;
    for (const char* name : {"0.png", "1.png", "2.png"})
        EXPECT_EQ(fileStart(kInstalled / "FAQ" / "Help" / "Fr" / name, 4), "\x89PNG") << name;
#else
    // Without the docs build flag the test reports skipped instead of passed.
    GTEST_SKIP() << "the FAQ documents are written only in builds with the desktop program";
#endif
}

} // namespace
} // namespace halvane::animations
