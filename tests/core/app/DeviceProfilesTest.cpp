/*
 * Checks DeviceProfiles against a temporary program folder whose Regedit subfolder holds one .ini
 * profile per serial. Each test builds its files through TempDir, calls list, readUsing,
 * writeUsing, add, remove and exists, and compares what they return with the bytes left on disk.
 */
#include "core/app/DeviceProfiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::app {
namespace {

using test::TempDir;

TEST(DeviceProfiles, ListsFirstTenCharactersSortedAndSkipsFolders) {
    TempDir dir;
    dir.write("Regedit/LD011-0001.ini", "");
    dir.write("Regedit/GB010-0001 old.INI", "[system]\nusing=1\n");
    dir.write("Regedit/AF123-4567.ini", "");
    dir.write("Regedit/notes.txt", "");
    std::filesystem::create_directories(dir / "Regedit/folder.ini");
    DeviceProfiles profiles(dir.path());
    EXPECT_EQ(profiles.list(),
              (std::vector<std::string>{"AF123-4567", "GB010-0001", "LD011-0001"}));
    EXPECT_TRUE(profiles.readUsing("GB010-0001")); // a longer file name still counts
    EXPECT_TRUE(profiles.anyFPProfile() == false);
    EXPECT_TRUE(DeviceProfiles(dir / "missing").list().empty());
}

TEST(DeviceProfiles, UsingFlagRoundTripsAndRemoveDeletes) {
    TempDir dir;
    DeviceProfiles profiles(dir.path());
    ASSERT_TRUE(profiles.add("LD010-0001"));
    EXPECT_FALSE(profiles.readUsing("LD010-0001"));
    ASSERT_TRUE(profiles.writeUsing("LD010-0001", true));
    EXPECT_TRUE(profiles.readUsing("LD010-0001"));
    // The profile is written with CRLF line ends under a [system] section, the layout the other
    // tests write by hand.
    EXPECT_EQ(dir.read("Regedit/LD010-0001.ini"), "[system]\r\nusing=1\r\n");
    EXPECT_FALSE(profiles.add("LD010-0001")); // exists already
    ASSERT_TRUE(profiles.remove("LD010-0001"));
    EXPECT_TRUE(profiles.list().empty());
    EXPECT_FALSE(profiles.remove("LD010-0001"));
    // A path-like name gets the same false as a profile that is already gone.
    EXPECT_FALSE(profiles.remove("../tiaoping"));
}

TEST(DeviceProfiles, OnlyAddCreatesAProfile) {
    TempDir dir;
    DeviceProfiles profiles(dir.path());
    const auto written = profiles.writeUsing("LD010-0001", true);
    ASSERT_FALSE(written);
    // Writing the flag for a serial that has no file fails with NotFound and creates nothing.
    EXPECT_EQ(written.error().kind, ErrorKind::NotFound);
    EXPECT_NE(written.error().message.find("no device profile for LD010-0001"), std::string::npos)
        << written.error().message;
    EXPECT_FALSE(profiles.exists("LD010-0001"));
    EXPECT_TRUE(profiles.list().empty());
    ASSERT_TRUE(profiles.add("LD010-0001"));
    EXPECT_TRUE(profiles.exists("LD010-0001"));
    EXPECT_FALSE(profiles.exists("LD010-000"));
}

TEST(DeviceProfiles, AddRefusesAnythingButAStrictSerialAndWritesNothing) {
    TempDir dir;
    DeviceProfiles profiles(dir.path());
    // Each bad string breaks the accepted shape by its length, its separator, a character that is
    // not an ASCII letter or digit, or by being empty. Every refusal is RefusedInput, and its
    // message shows the expected form through the example LD010-0001.
    for (const char* bad :
         {"LD010-001", "LD010-00011", "LD010_0001", "LD010 0001", "LD0/0-0001", "../..-0001",
          "..010-0001", "LD01--0001", "LD010-00\xC3\xA9", "LD010-000\\", ""}) {
        const auto added = profiles.add(bad);
        ASSERT_FALSE(added) << bad;
        EXPECT_EQ(added.error().kind, ErrorKind::RefusedInput) << bad;
        EXPECT_NE(added.error().message.find("LD010-0001"), std::string::npos)
            << added.error().message;
    }
    // Refusals happen before any file work, so not even the Regedit folder is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "Regedit"));
    EXPECT_TRUE(profiles.add("fp9Z0-a1B2"));
    EXPECT_TRUE(profiles.anyFPProfile() == false); // "fp" is not "FP"
    EXPECT_EQ(profiles.list(), (std::vector<std::string>{"fp9Z0-a1B2"}));
}

} // namespace
} // namespace halvane::app
