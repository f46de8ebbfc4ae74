/*
 * Checks how Settings writes its ini file when the file or its folder is read-only, and how typed
 * values are read back. Each test works in its own TempDir, and makeReadOnly strips the write
 * bits. Plain writers such as setInt must then fail and leave the bytes untouched, while
 * setIfWritable first clears the read-only attribute and then writes. The typed accessors are
 * compared with the defaults of settingsInventory. The installed data file must hold only keys
 * that inventory knows, except in the mode and Animination sections.
 */
#include "core/app/AtomicFile.h"
#include "core/app/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::app {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Removes the owner, group and others write bits in one call and leaves the read and execute bits
// as they were; on a folder this stops new files from being created in it.
void makeReadOnly(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// The attribute is the owner write bit, so these hold for every user, root included.
TEST(ReadOnlySettings, PlainWritersLeaveAReadOnlyFileUnchanged) {
    TempDir dir;
    const auto path = dir.write("tiaoping.ini", "[system]\r\ncommport=1\r\n");
    makeReadOnly(path);
    Settings settings(dir.path());
    // setInt reports false instead of writing, and the file still reads as the exact original
    // text, CRLF endings included.
    EXPECT_FALSE(settings.setInt("system", "commport", 5));
    EXPECT_EQ(dir.read("tiaoping.ini"), "[system]\r\ncommport=1\r\n");
    EXPECT_TRUE(hasReadOnlyAttribute(path));
}

TEST(ReadOnlySettings, SkippingWritersClearTheAttributeFirst) {
    TempDir dir;
    const auto path = dir.write("tiaoping.ini", "[system]\r\ncommport=1\r\n");
    makeReadOnly(path);
    Settings settings(dir.path());
    // Unlike setInt, setIfWritable succeeds here, and the attribute is gone afterwards, so a later
    // plain writer would also succeed.
    EXPECT_TRUE(settings.setIfWritable("system", "commport", "5"));
    EXPECT_EQ(settings.getInt("system", "commport"), 5);
    EXPECT_FALSE(hasReadOnlyAttribute(path));
}

TEST(ReadOnlySettings, SkippingWritersSkipWhenTheFileCannotBeMadeWritable) {
    TempDir dir;
    // No folder to create the file in: the writer skips and nothing appears.
    Settings missingFolder(dir / "gone");
    // The folder named gone does not exist, so setIfWritable has nowhere to put the file, and it
    // must not create the folder either.
    EXPECT_FALSE(missingFolder.setIfWritable("system", "commport", "5"));
    EXPECT_FALSE(fs::exists(dir / "gone"));
    // A read-only folder without the file: the file cannot be created either.
    fs::create_directories(dir / "locked");
    makeReadOnly(dir / "locked");
    Settings locked(dir / "locked");
    EXPECT_FALSE(locked.setIfWritable("system", "commport", "5"));
    EXPECT_FALSE(fs::exists(dir / "locked" / "tiaoping.ini"));
}

TEST(Settings, ValuesStayOnOneLine) {
    TempDir dir;
    Settings settings(dir.path());
    // The CR and the LF in the value each become a space, as the expected Caption shows, so the
    // embedded section header and key never become lines of their own and commport still reads 1.
    ASSERT_TRUE(settings.set("system", "Caption", "A\r\n[system]\r\ncommport=9"));
    EXPECT_EQ(settings.getInt("system", "commport"), 1);
    EXPECT_EQ(settings.getString("system", "Caption"), "A  [system]  commport=9");
}

TEST(Settings, TypedAccessorsUseTheInventoryDefaults) {
    TempDir dir;
    dir.write("tiaoping.ini",
              "[system]\r\nAniTotal=abc\r\ncommport= 3 \r\n[mode]\r\nmode2=Blink\r\n");
    Settings settings(dir.path());
    EXPECT_EQ(settings.aniTotal(), 15); // not a number: the default
    EXPECT_EQ(settings.speAniTotal(), 2);
    // The stored value is " 3 ", so the spaces around the number are accepted and it reads as 3.
    EXPECT_EQ(settings.commPort(), 3);
    EXPECT_EQ(settings.effectCount(), 18);
    // mode2 is set in the file, so effect 2 takes that name; effect 3 is not in the file and takes
    // its default name, which differs between entry and exit.
    EXPECT_EQ(settings.effectName(2, EffectList::Entry), "Blink");
    EXPECT_EQ(settings.effectName(3, EffectList::Entry), "Arriv\xC3\xA9"
                                                         "e 3");
    EXPECT_EQ(settings.effectName(3, EffectList::Exit), "D\xC3\xA9part 3");
    EXPECT_EQ(settings.noExitEffectName(), "Non");
    EXPECT_EQ(settings.caption(), settingDefault("system", "Caption"));
    // A Settings over a folder that does not exist has no file, so every inventory key reads as
    // its own default value.
    const Settings fresh(dir / "fresh");
    for (const SettingKey& key : settingsInventory())
        EXPECT_EQ(fresh.getString(key.section, key.key), key.defaultValue) << key.key;
}

TEST(Settings, InstalledFileHoldsOnlyKnownKeysOfKnownSections) {
    const IniFile installed(fs::path(HALVANE_SOURCE_DATA_DIR) / "tiaoping.ini");
    ASSERT_TRUE(installed.readProblem());
    for (const std::string& section : installed.sectionNames()) {
        for (const auto& [key, value] : installed.readSection(section)) {
            // The mode and Animination sections hold numbered families of keys, so only the other
            // sections are checked key by key against the inventory.
            const bool family =
                equalsIgnoreCase(section, "mode") || equalsIgnoreCase(section, "Animination");
            if (!family) {
                EXPECT_TRUE(settingDefault(section, key)) << "[" << section << "] " << key;
            }
        }
    }
    EXPECT_EQ(Settings(fs::path(HALVANE_SOURCE_DATA_DIR)).language(), "FRANCAIS");
}

} // namespace
} // namespace halvane::app
