/*
 * Tests how the program folder is chosen, seeded with default files and opened.
 * chooseProgramFolder picks a path from ProgramFolderInputs by precedence and reports its origin.
 * seedProgramFolder copies missing defaults into a home without overwriting anything.
 * openProgramFolder opens a given home and seeds it when its settings file is missing.
 */
#include "core/app/ProgramFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::app {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

TEST(ProgramFolder, ChoiceFollowsTheOrderOfPrecedence) {
    TempDir dir;
    const fs::path portable = dir / "portable";
    dir.write("portable/tiaoping.ini", "[system]\r\n");
    dir.write("readonly/tiaoping.ini", "[system]\r\n");
    // Only this copy loses its owner write bit, so the portable folder stays writable and the
    // read-only one does not count as portable.
    fs::permissions(dir / "readonly/tiaoping.ini", fs::perms::owner_write,
                    fs::perm_options::remove);
    const fs::path plain = dir / "plain";
    fs::create_directories(plain);

    // Precedence runs: home option, environment, a portable folder with writable settings, an
    // absolute XDG data home plus "halvane", then the home's .local/share/halvane. Empty or
    // relative values count as unset.
    const struct {
        const char* name;
        ProgramFolderInputs in;
        fs::path expected;
        ProgramFolderOrigin origin;
    } cases[] = {
        {"home option wins",
         {fs::path("/h"), "/env", portable, "/xdg", "/home/u"},
         "/h",
         ProgramFolderOrigin::HomeOption},
        {"environment next",
         {std::nullopt, "/env", portable, "/xdg", "/home/u"},
         "/env",
         ProgramFolderOrigin::Environment},
        {"empty values are ignored",
         {fs::path(), "", portable, "", "/home/u"},
         portable,
         ProgramFolderOrigin::Portable},
        {"portable install",
         {std::nullopt, std::nullopt, portable, "/xdg", "/home/u"},
         portable,
         ProgramFolderOrigin::Portable},
        {"read-only settings are not portable",
         {std::nullopt, std::nullopt, dir / "readonly", "/xdg", "/home/u"},
         "/xdg/halvane",
         ProgramFolderOrigin::UserData},
        {"xdg data home",
         {std::nullopt, std::nullopt, plain, "/xdg", "/home/u"},
         "/xdg/halvane",
         ProgramFolderOrigin::UserData},
        {"relative xdg is ignored",
         {std::nullopt, std::nullopt, plain, "rel", "/home/u"},
         "/home/u/.local/share/halvane",
         ProgramFolderOrigin::UserData},
        {"home fallback",
         {std::nullopt, std::nullopt, plain, std::nullopt, "/home/u"},
         "/home/u/.local/share/halvane",
         ProgramFolderOrigin::UserData},
    };
    for (const auto& c : cases) {
        const ProgramFolder chosen = chooseProgramFolder(c.in);
        EXPECT_EQ(chosen.path, c.expected) << c.name;
        EXPECT_EQ(chosen.origin, c.origin) << c.name;
    }
}

// Files already in the home keep their content, so only the missing ENGLISH.ini is copied. Every
// entry of programSubfolders exists as a folder afterwards.
TEST(ProgramFolder, SeedingCopiesMissingFilesAndNeverOverwrites) {
    TempDir defaults;
    defaults.write("tiaoping.ini", "[system]\r\ncommport=1\r\n");
    defaults.write("language/FRANCAIS.ini", "[Message]\r\nSending=Envoi\r\n");
    defaults.write("language/ENGLISH.ini", "[Message]\r\nSending=Sending\r\n");
    TempDir home;
    home.write("tiaoping.ini", "[system]\r\ncommport=7\r\n");
    home.write("language/FRANCAIS.ini", "mine");

    ASSERT_TRUE(seedProgramFolder(home.path(), defaults.path()));
    EXPECT_EQ(home.read("tiaoping.ini"), "[system]\r\ncommport=7\r\n");
    EXPECT_EQ(home.read("language/FRANCAIS.ini"), "mine");
    EXPECT_EQ(home.read("language/ENGLISH.ini"), "[Message]\r\nSending=Sending\r\n");
    for (const std::string& sub : programSubfolders())
        EXPECT_TRUE(fs::is_directory(home / sub)) << sub;
}

// A file where the defaults have a folder makes seeding fail without leaving the settings file.
// Once the file is removed, a second run copies all three defaults.
TEST(ProgramFolder, ASeedingStoppedHalfWayIsDoneAgain) {
    TempDir defaults;
    defaults.write("tiaoping.ini", "[system]\r\ncommport=1\r\n");
    defaults.write("extra/a.txt", "a");
    defaults.write("language/ENGLISH.ini", "[Message]\r\nSending=Sending\r\n");
    TempDir home;
    home.write("extra", "a file where the defaults have a folder");
    EXPECT_FALSE(seedProgramFolder(home.path(), defaults.path()));
    // Without its settings the folder does not count as seeded, so the next start seeds again.
    EXPECT_FALSE(fs::exists(home / "tiaoping.ini"));
    fs::remove(home / "extra");
    ASSERT_TRUE(seedProgramFolder(home.path(), defaults.path()));
    EXPECT_EQ(home.read("tiaoping.ini"), "[system]\r\ncommport=1\r\n");
    EXPECT_EQ(home.read("extra/a.txt"), "a");
    EXPECT_EQ(home.read("language/ENGLISH.ini"), "[Message]\r\nSending=Sending\r\n");
}

TEST(ProgramFolder, OpeningAHomeSeedsItFromTheInstalledDefaultsOnce) {
    TempDir home;
    // An empty second argument still seeds the new home, and .value() fails the test if opening
    // returns an error.
    const ProgramFolder folder = openProgramFolder(home / "new", fs::path()).value();
    EXPECT_EQ(folder.origin, ProgramFolderOrigin::HomeOption);
    EXPECT_TRUE(fs::exists(home / "new/tiaoping.ini"));
    EXPECT_TRUE(fs::exists(home / "new/language/ENGLISH.ini"));

    // A folder that has its settings is left as the user keeps it.
    fs::remove(home / "new/language/ENGLISH.ini");
    ASSERT_TRUE(openProgramFolder(home / "new", fs::path()));
    EXPECT_FALSE(fs::exists(home / "new/language/ENGLISH.ini"));
}

TEST(ProgramFolder, AHomeThatIsAFileIsAClearError) {
    TempDir dir;
    dir.write("file", "x");
    // A path that is a regular file cannot be opened as a home, and the message names it.
    const auto opened = openProgramFolder(dir / "file", fs::path());
    ASSERT_FALSE(opened) << "expected an error";
    EXPECT_NE(opened.error().message.find("file"), std::string::npos) << opened.error().message;
}

} // namespace
} // namespace halvane::app
