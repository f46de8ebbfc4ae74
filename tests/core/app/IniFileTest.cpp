/*
 * Tests IniFile reads and writes on files made with TempDir, and the Settings layer over it. Reads
 * match sections and keys in any case and fall back to the default for missing or malformed
 * values. Writes edit the file in place and keep its encoding, and a file that did not decode is
 * left untouched. The last test checks that Settings takes its defaults from its inventory.
 */
#include "core/app/IniFile.h"
#include "core/app/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace halvane::app {
namespace {

using test::TempDir;

// "12x" is not an integer, so the default 7 comes back, and readBool reads -4 as true. The comment
// line and the line without '=' are not entries, so System holds CommPort, bad and flag, with
// spaces around '=' trimmed.
TEST(IniFile, ReadsWithWindowsProfileRules) {
    TempDir dir;
    const auto path = dir.write("t.ini", "; comment\r\n[System]\r\nCommPort = 3\r\n"
                                         "bad=12x\r\nflag=-4\r\nlineWithoutEquals\r\n"
                                         "[other]\r\ncommport=9\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("system", "COMMPORT", 1), 3);
    EXPECT_EQ(ini.readInteger("system", "bad", 7), 7);
    EXPECT_TRUE(ini.readBool("SYSTEM", "flag", false));
    EXPECT_EQ(ini.readString("system", "missing", "dflt"), "dflt");
    const IniEntries entries = ini.readSection("system");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, "CommPort");
    EXPECT_EQ(entries[2].second, "-4");
}

// An existing value is replaced in place and a new key goes at the end of its section, before the
// blank line. A missing section is appended after a blank line, and the leading comment and
// section order survive.
TEST(IniFile, WriteKeepsOtherLinesAndOrder) {
    TempDir dir;
    const auto path = dir.write("t.ini", "; keep me\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("A", "X", "5"));
    ASSERT_TRUE(ini.writeString("a", "z", "new"));
    ASSERT_TRUE(ini.writeString("c", "w", "3"));
    EXPECT_EQ(dir.read("t.ini"),
              "; keep me\r\n[a]\r\nx=5\r\nz=new\r\n\r\n[b]\r\ny=2\r\n\r\n[c]\r\nw=3\r\n");
}

// Each case holds the same section and key in a different encoding. After a write, the file starts
// with its original leading bytes and the old value reads back as the same bytes.
TEST(IniFile, KeepsEncodingOnWrite) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expectedPrefix;
    };
    const Case cases[] = {
        {"utf16le", std::string("\xFF\xFE[\0a\0]\0\n\0k\0=\0\xE9\0\n\0", 18),
         std::string("\xFF\xFE", 2)},
        {"utf16be", std::string("\xFE\xFF\0[\0a\0]\0\n\0k\0=\0\xE9\0\n", 18),
         std::string("\xFE\xFF", 2)},
        {"cp1252", "[a]\nk=\xE9\n", "[a]"},
        {"utf8bom", "\xEF\xBB\xBF[a]\nk=\xC3\xA9\n", "\xEF\xBB\xBF"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto path = dir.write("t.ini", c.bytes);
        IniFile ini(path);
        EXPECT_EQ(ini.readString("a", "k", ""), "\xC3\xA9") << c.name;
        ASSERT_TRUE(ini.writeString("a", "n", "1")) << c.name;
        const std::string after = dir.read("t.ini");
        EXPECT_EQ(after.substr(0, c.expectedPrefix.size()), c.expectedPrefix) << c.name;
        EXPECT_EQ(ini.readString("a", "k", ""), "\xC3\xA9") << c.name;
        EXPECT_EQ(ini.readString("a", "n", ""), "1") << c.name;
    }
}

// Empty, undecodable and cut-off files all give the read default. readProblem reports a problem (a
// false result) for the undecodable, cut-off and missing files alike.
TEST(IniFile, BadFilesGiveDefaultsAndAProblem) {
    TempDir dir;
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", std::string("\x00\x01\x02\xFF\xFE\x00\x00", 7)},
        {"truncated-utf16", std::string("\xFF\xFE[\0a\0]\0\nk", 9)},
    };
    for (const auto& [name, bytes] : cases) {
        const auto path = dir.write(name, bytes);
        IniFile ini(path);
        EXPECT_EQ(ini.readInteger("a", "k", 42), 42) << name;
    }
    EXPECT_FALSE(IniFile(dir / "garbage").readProblem());
    EXPECT_FALSE(IniFile(dir / "truncated-utf16").readProblem());
    EXPECT_FALSE(IniFile(dir / "missing.ini").readProblem());
    EXPECT_EQ(IniFile(dir / "missing.ini").readInteger("a", "k", 5), 5);
}

// Every Settings writer, and writeMany on the underlying file, returns Damaged naming the settings
// path. Each leaves the bytes exactly as written, in both the marker-less UTF-16 case and the
// binary case.
TEST(IniFile, EveryWriterLeavesAFileThatDidNotDecodeUnchanged) {
    const std::pair<const char*, std::string> cases[] = {
        {"utf16le-without-bom", std::string("[\0b\0r\0i\0g\0h\0t\0]\0\r\0\n\0"
                                            "b\0r\0i\0g\0h\0t\0=\0\x33\0\r\0\n\0",
                                            38)},
        {"binary", std::string("\x00\x01\x02\xFF\xFE\x00\x00", 7)},
    };
    for (const auto& [name, bytes] : cases) {
        TempDir dir;
        dir.write("tiaoping.ini", bytes);
        Settings settings(dir.path());
        const std::vector<std::pair<const char*, Result<void>>> writes = {
            {"set", settings.set("bright", "bright", "2")},
            {"setInt", settings.setInt("bright", "brightauto", 2)},
            {"setBool", settings.setBool("time", "NormalCheck", true)},
            {"setIfWritable", settings.setIfWritable("system", "commport", "3")},
            {"writeMany", settings.file().writeMany({{"time", "SpecialTime1", "08"}})},
        };
        for (const auto& [writer, error] : writes) {
            ASSERT_FALSE(error) << name << " " << writer;
            EXPECT_EQ(error.error().kind, ErrorKind::Damaged) << name << " " << writer;
            EXPECT_EQ(error.error().file, settings.path().string()) << name << " " << writer;
            EXPECT_NE(error.error().message.find(
                          "tiaoping.ini is damaged (not text); it was left unchanged"),
                      std::string::npos)
                << error.error().message;
        }
        EXPECT_EQ(dir.read("tiaoping.ini"), bytes) << name;
    }
}

// Keys with no stored value come from the built-in inventory, and a key the inventory lacks throws
// logic_error. After a write, the stored value reads back under any case of section and key.
TEST(Settings, DefaultsComeFromTheInventory) {
    TempDir dir;
    Settings settings(dir.path());
    EXPECT_EQ(settings.getInt("system", "AniTotal"), 15);
    EXPECT_EQ(settings.language(), "Chinese");
    EXPECT_EQ(settings.getString("name", "n29"), "Animation 29");
    EXPECT_THROW(settings.getInt("system", "noSuchKey"), std::logic_error);
    ASSERT_TRUE(settings.setInt("system", "commport", 4));
    EXPECT_EQ(settings.getInt("SYSTEM", "CommPort"), 4);
}

} // namespace
} // namespace halvane::app
