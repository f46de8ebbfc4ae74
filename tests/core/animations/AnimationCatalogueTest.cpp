/*
 * Tests how an animation catalogue is built from settings and how it answers lookups.
 * GetAnimationList fills numbers, names and random groups from the [AnimationList] lists for a
 * sign family and an FP flag. positionOf, isRandom and isLanguageSpecific query the catalogue, and
 * animationPreviewPath maps a position to a preview file by language. animationCodeTable and
 * initialCatalogue read the enabled animations from a settings section. Most fixtures come from a
 * temporary folder, while two tests read HALVANE_SOURCE_DATA_DIR to check that its lists agree
 * with each other and with what the upload sends.
 */
#include "core/animations/AnimationCatalogue.h"
#include "core/app/Settings.h"
#include "core/link/SendJob.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace halvane::animations {
namespace {

// Builds a temporary home whose tiaoping.ini selects the language and holds the given
// [AnimationList] lines. Its language file names combo items 0 to 29 as name0 to name29, so a test
// can tell which index each name came from.
class CatalogueFolder {
  public:
    CatalogueFolder(const std::string& language, const std::string& lists) {
        folder.write("tiaoping.ini",
                     "[Language]\r\nLanguage=" + language + "\r\n[AnimationList]\r\n" + lists);
        std::string names = "[Translations]\r\n";
        for (int k = 0; k < 30; ++k)
            names += "filetypeForm.ComboBox2Items." + std::to_string(k) + "=name" +
                     std::to_string(k) + "\r\n";
        folder.write("language/" + language + ".ini", names);
    }
    // A failed GetAnimationList is recorded as a test failure, and the catalogue is returned as it
    // stands.
    AnimationCatalogue build(int family, bool fpInUse) {
        app::Settings settings(folder.path());
        AnimationCatalogue catalogue;
        EXPECT_TRUE(GetAnimationList(catalogue, settings, folder.path(), family, fpInUse));
        return catalogue;
    }
    test::TempDir folder;
};

TEST(AnimationCatalogue, ListsByFamily) {
    CatalogueFolder f("ENGLISH", "LDList=3,7\r\nSpecilList=20\r\nGBList=1 2 \"4\"\r\n"
                                 "RandomList=007\r\nRandomList_GB=001\r\nRandomList_FP=002\r\n");
    struct Case {
        int family;
        bool fp;
        std::vector<int> numbers;
        const char* random;
        const char* randomFp;
    } cases[] = {
        {2, false, {20, 3, 7}, "007", ""},
        {3, true, {20, 3, 7}, "007", ""},
        {1, false, {20, 1, 2, 4}, "001", ""},
        {0, true, {1, 2, 4}, "001", "002"},
    };
    // Families 2 and 3 get SpecilList then LDList with RandomList, whatever the FP flag. Family 1
    // gets SpecilList then GBList with RandomList_GB. Family 0 with FP gets GBList alone,
    // RandomList_GB, and RandomList_FP as its FP group. GBList shows that spaces and quotes
    // separate numbers too.
    for (const Case& c : cases) {
        const AnimationCatalogue catalogue = f.build(c.family, c.fp);
        EXPECT_EQ(catalogue.numbers, c.numbers) << c.family;
        EXPECT_EQ(catalogue.randomGroup, c.random) << c.family;
        EXPECT_EQ(catalogue.randomGroupFP, c.randomFp) << c.family;
    }
    const AnimationCatalogue ld = f.build(2, false);
    // Positions count from 1 in the catalogue order {20, 3, 7}.
    EXPECT_EQ(ld.positionOf(7), 3) << "animation 7 is stored as position 3";
    EXPECT_TRUE(ld.isRandom(7));
    EXPECT_FALSE(ld.isRandom(20));
}

TEST(AnimationCatalogue, NamesByNumberInFrenchAndByPositionOtherwise) {
    const char* lists = "LDList=3,7\r\nSpecilList=20\r\n";
    CatalogueFolder french("FRANCAIS", lists);
    // In French the name is item number − 1, so animations 20, 3 and 7 get name19, name2 and
    // name6. Other languages take items by position, from name0.
    EXPECT_EQ(french.build(2, false).names, (std::vector<std::string>{"name19", "name2", "name6"}));
    for (const char* language : {"ENGLISH", "NEDERLANDS", "ITALIANO"}) {
        CatalogueFolder other(language, lists);
        EXPECT_EQ(other.build(2, false).names,
                  (std::vector<std::string>{"name0", "name1", "name2"}))
            << language;
    }
}

TEST(AnimationCatalogue, EmptyExtraListGivesTheMainList) {
    CatalogueFolder f("ENGLISH", "LDList=5,6\r\n");
    // With only LDList set the catalogue is that list; with no lists at all it is empty.
    EXPECT_EQ(f.build(2, false).numbers, (std::vector<int>{5, 6}));
    CatalogueFolder none("ENGLISH", "");
    EXPECT_EQ(none.build(2, false).size(), 0);
}

TEST(AnimationCatalogue, BadPieceNamesTheKeyAndKeepsThePreviousCatalogue) {
    // The piece "x7" is not a number, so building fails with a Damaged error naming the settings
    // file, the key and the piece, and the catalogue keeps its earlier {9}.
    CatalogueFolder f("ENGLISH", "LDList=3,x7\r\n");
    app::Settings settings(f.folder.path());
    AnimationCatalogue catalogue;
    catalogue.numbers = {9};
    const auto listed = GetAnimationList(catalogue, settings, f.folder.path(), 2, false);
    ASSERT_FALSE(listed) << "a list piece that is not a number must fail";
    EXPECT_EQ(listed.error().kind, ErrorKind::Damaged);
    EXPECT_EQ(listed.error().file, settings.path().string());
    EXPECT_NE(listed.error().message.find("LDList"), std::string::npos) << listed.error().message;
    EXPECT_NE(listed.error().message.find("x7"), std::string::npos) << listed.error().message;
    EXPECT_EQ(catalogue.numbers, (std::vector<int>{9}));
}

TEST(AnimationCatalogue, RandomTestsUseThreeAndTwoDigits) {
    AnimationCatalogue catalogue;
    // isRandom looks for the number written with three digits, and isRandomTwoDigit with two, as a
    // substring of the group text. So "014" is found and "005" is not, while "05", "14" and even
    // "01" are found.
    catalogue.randomGroup = "05,014";
    EXPECT_TRUE(catalogue.isRandom(14));
    EXPECT_FALSE(catalogue.isRandom(5)) << "005 does not occur";
    EXPECT_TRUE(catalogue.isRandomTwoDigit(5));
    EXPECT_TRUE(catalogue.isRandomTwoDigit(14));
    EXPECT_TRUE(catalogue.isRandomTwoDigit(1)) << "01 occurs inside 014";
}

TEST(AnimationCatalogue, PreviewPathsByLanguage) {
    AnimationCatalogue catalogue;
    catalogue.numbers = {14, 3};
    // "14,15" contains no "014", so animation 14 counts as language-specific only once the list
    // uses three digits.
    catalogue.languageAnimations = "14,15";
    EXPECT_FALSE(catalogue.isLanguageSpecific(14)) << "the default writes two digits";
    catalogue.languageAnimations = "014,015";
    EXPECT_TRUE(catalogue.isLanguageSpecific(14));
    // Position 1 is the language-specific animation 14: ENGLISH static goes under English/S,
    // NEDERLANDS under Belgium, ITALIANO under Italian, and FRANCAIS static under the shared
    // Ani_Static. Position 2 is animation 3, which is not language-specific: video/3.gif, or the
    // Ani_Static copy when static.
    struct Case {
        int position;
        bool isStatic;
        const char* language;
        const char* path;
    } cases[] = {
        {1, true, "ENGLISH", "video/SAnimination/English/S/14.gif"},
        {1, false, "NEDERLANDS", "video/SAnimination/Belgium/14.gif"},
        {1, false, "ITALIANO", "video/SAnimination/Italian/14.gif"},
        {1, true, "FRANCAIS", "video/Ani_Static/14.gif"},
        {2, false, "ENGLISH", "video/3.gif"},
        {2, true, "Chinese", "video/Ani_Static/3.gif"},
    };
    for (const Case& c : cases) {
        const auto path = animationPreviewPath(catalogue, c.position, c.isStatic, c.language);
        ASSERT_TRUE(path) << c.language;
        EXPECT_EQ(path->generic_string(), c.path);
    }
    // There is no path for language-specific 14 in Chinese, nor for position 3 in a two-entry
    // catalogue; a fifth argument replaces the gif extension.
    EXPECT_FALSE(animationPreviewPath(catalogue, 1, false, "Chinese"));
    EXPECT_FALSE(animationPreviewPath(catalogue, 3, false, "ENGLISH"));
    EXPECT_EQ(animationPreviewPath(catalogue, 2, false, "ENGLISH", "swf")->generic_string(),
              "video/3.swf");
}

TEST(AnimationCatalogue, InitialCatalogueFromTheAniminationSection) {
    // Numbers come from the code table in file order, skipping the first entry here, total. Names
    // follow position, not number: animations 1, 12 and 7 are named "Animination 1", "Animination
    // 2" and "Animination 3".
    const app::IniEntries section = {{"total", "50"},      {"Animation1", "1"}, {"Animation2", "0"},
                                     {"Animation12", "1"}, {"Animation7", "1"}, {"Other", "1"}};
    const AnimationCatalogue catalogue = initialCatalogue(section);
    EXPECT_EQ(catalogue.numbers, (std::vector<int>{1, 12, 7}));
    EXPECT_EQ(catalogue.names,
              (std::vector<std::string>{"Animination 1", "Animination 2", "Animination 3"}));
}

TEST(AnimationCatalogue, CodeTableReader) {
    struct Case {
        const char* what;
        app::IniEntries section;
        std::vector<int> table;
    };
    // Each case isolates one rule of the code table reader, named in its text. A value counts when
    // it ends in 1 (11, 01 and yes1 do, 10 and empty do not), and the first entry is skipped.
    const Case cases[] = {
        {"the first line is skipped even when it names an animation",
         {{"Animation1", "1"}, {"Animation2", "1"}, {"Animation3", "1"}},
         {2, 3}},
        {"only values ending in 1 count",
         {{"total", "50"},
          {"Animation1", "1"},
          {"Animation2", "0"},
          {"Animation3", "2"},
          {"Animation4", "11"},
          {"Animation5", "01"},
          {"Animation6", "10"},
          {"Animation7", ""},
          {"Animation8", "yes1"}},
         {1, 4, 5, 8}},
        {"file order, not number order",
         {{"total", "50"}, {"Animation12", "1"}, {"Animation3", "1"}, {"Animation7", "1"}},
         {12, 3, 7}},
        {"keys without a number from the 10th character on are left out",
         {{"total", "50"},
          {"Animation", "1"},
          {"AnimationX", "1"},
          {"Other", "1"},
          {"Animation9", "1"}},
         {9}},
        {"only the total line", {{"total", "50"}}, {}},
        {"empty section", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(animationCodeTable(c.section), c.table) << c.what;
}

// The installed settings: the code table, SpecilList, LDList and GBList describe the same
// animations. The LD catalogue is the code table itself, and no catalogue offers an animation
// the code table leaves out or offers one twice.
TEST(AnimationCatalogue, ShippedSettingsDescribeTheSameAnimations) {
    const std::filesystem::path data = HALVANE_SOURCE_DATA_DIR;
    const app::Settings settings(data);
    const std::vector<int> table = animationCodeTable(settings.section("Animination"));
    ASSERT_FALSE(table.empty());
    struct Case {
        int family;
        bool fpInUse;
    } cases[] = {{2, false}, {3, false}, {1, false}, {0, false}, {0, true}};
    for (const Case& c : cases) {
        AnimationCatalogue catalogue;
        ASSERT_TRUE(GetAnimationList(catalogue, settings, data, c.family, c.fpInUse));
        ASSERT_FALSE(catalogue.numbers.empty()) << c.family;
        // Only families above 1 must match the code table exactly; families 0 and 1 need only a
        // subset of it.
        if (c.family > 1) {
            EXPECT_EQ(catalogue.numbers, table) << c.family;
        }
        for (int number : catalogue.numbers) {
            EXPECT_NE(std::find(table.begin(), table.end(), number), table.end())
                << "family " << c.family << ": animation " << number << " is not enabled";
        }
        std::vector<int> sorted = catalogue.numbers;
        std::sort(sorted.begin(), sorted.end());
        // After sorting, adjacent_find returns the first repeated number, or end when every number
        // is unique.
        const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
        EXPECT_TRUE(twice == sorted.end())
            << "family " << c.family << " offers animation " << *twice << " twice";
    }
}

// The installed random groups: the dialog lists under "Classic" exactly the animations the
// upload sends as the random list (the "%.3d" test against the list parser), the random prompt's
// "%.2d" test agrees with them, and every listed animation is offered to the family that gets
// the list, the FP list included.
TEST(AnimationCatalogue, ShippedRandomGroupsAreTheListsTheUploadSends) {
    const std::filesystem::path data = HALVANE_SOURCE_DATA_DIR;
    const app::Settings settings(data);
    struct Case {
        int family;
        bool fpInUse;
        const char* key;
    } cases[] = {{2, false, "RandomList"},
                 {3, false, "RandomList"},
                 {1, false, "RandomList_GB"},
                 {0, true, "RandomList_GB"}};
    for (const Case& c : cases) {
        AnimationCatalogue catalogue;
        ASSERT_TRUE(GetAnimationList(catalogue, settings, data, c.family, c.fpInUse));
        // The catalogue keeps the raw settings string, which link::parseRandomList turns into the
        // bytes the upload sends.
        ASSERT_EQ(catalogue.randomGroup, settings.getString("AnimationList", c.key));
        const std::vector<std::uint8_t> sent = link::parseRandomList(catalogue.randomGroup);
        ASSERT_FALSE(sent.empty()) << c.key;
        const std::vector<int> listed(sent.begin(), sent.end());
        // The catalogue's own parser must read the same numbers the upload parser sends, and each
        // of them must be offered.
        EXPECT_EQ(parseAnimationNumberList(catalogue.randomGroup).value(), listed) << c.key;
        for (int number : listed)
            EXPECT_TRUE(catalogue.positionOf(number))
                << c.key << ": animation " << number << " is not offered to family " << c.family;
        for (int number : catalogue.numbers) {
            const bool inList = std::find(listed.begin(), listed.end(), number) != listed.end();
            // For every offered animation, both the three-digit and the two-digit substring tests
            // must agree with membership in the sent list.
            EXPECT_EQ(catalogue.isRandom(number), inList) << c.key << ": animation " << number;
            EXPECT_EQ(catalogue.isRandomTwoDigit(number), inList)
                << c.key << ": the random prompt for animation " << number;
        }
        // With FP in use, the FP group must parse the same way in both parsers, and each of its
        // numbers must be offered.
        if (c.fpInUse) {
            const std::vector<std::uint8_t> fp = link::parseRandomList(catalogue.randomGroupFP);
            ASSERT_FALSE(fp.empty());
            EXPECT_EQ(parseAnimationNumberList(catalogue.randomGroupFP).value(),
                      std::vector<int>(fp.begin(), fp.end()));
            for (int number : fp)
                EXPECT_TRUE(catalogue.positionOf(number))
                    << "RandomList_FP: animation " << number << " is not in GBList";
        }
    }
}

TEST(AnimationCatalogue, NumberListParsing) {
    // Commas, spaces and quotes all separate pieces, and empty pieces are skipped; an empty string
    // gives an empty list.
    EXPECT_EQ(parseAnimationNumberList(" 1, 2,,3 \"4\"").value(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(parseAnimationNumberList("").value(), std::vector<int>{});
    const auto refused = parseAnimationNumberList("1,2a");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::Damaged);
    // A piece with trailing letters is refused whole as Damaged, and the message quotes that
    // piece.
    EXPECT_EQ(refused.error().message, "'2a' is not a valid integer value");
}

} // namespace
} // namespace halvane::animations
