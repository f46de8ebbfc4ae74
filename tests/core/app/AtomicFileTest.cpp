// Saving user files: concurrent writers, symbolic links, what a killed writer leaves behind,
// and reads that see other programs' changes.
#include "core/app/AtomicFile.h"
#include "core/app/DeviceProfiles.h"
#include "core/app/IniFile.h"
#include "core/app/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace halvane::app {
namespace {

using test::folderListing;
using test::TempDir;
namespace fs = std::filesystem;

TEST(AtomicFile, ConcurrentWritersOfDifferentKeysLoseNoUpdate) {
    // Each writer uses its own IniFile, as separate windows and processes do.
    TempDir dir;
    // The key outside the "parallel" section must survive every writer's read-modify-write.
    dir.write("tiaoping.ini", "[system]\r\ncommport=1\r\n");
    constexpr int kWriters = 20;
    constexpr int kRounds = 5;
    std::vector<std::thread> writers;
    // 20 threads each write their own key five times. A write that replaced the file from a stale
    // read would drop another thread's key.
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&dir, w] {
            Settings settings(dir.path());
            for (int round = 0; round < kRounds; ++round)
                EXPECT_TRUE(
                    settings.set("parallel", "key" + std::to_string(w), std::to_string(round)));
        });
    for (auto& t : writers)
        t.join();
    const Settings settings(dir.path());
    EXPECT_EQ(settings.section("parallel").size(), static_cast<std::size_t>(kWriters));
    // "lost" is the fallback, so a dropped key shows up as lost; each key must end with its last
    // round's value, 4.
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(settings.getString("parallel", "key" + std::to_string(w), "lost"),
                  std::to_string(kRounds - 1))
            << "key" << w;
    EXPECT_EQ(settings.getInt("system", "commport"), 1);
    // Neither temporary files nor lock files stay behind.
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"tiaoping.ini"});
}

TEST(AtomicFile, WritesThroughSymbolicLinks) {
    struct Case {
        const char* name;
        bool relativeLink;
        bool throughIni; // IniFile's read-modify-write, else a whole-file write
    };
    const Case cases[] = {
        {"absolute link, settings write", false, true},
        {"relative link, settings write", true, true},
        {"absolute link, whole-file write", false, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path target = dir.write("shared/real.ini", "[system]\r\ncommport=1\r\n");
        fs::create_directories(dir / "home");
        const fs::path link = dir / "home" / "tiaoping.ini";
        // The relative target "../shared/real.ini" is resolved from the link's folder, home.
        fs::create_symlink(c.relativeLink ? fs::path("../shared/real.ini") : target, link);
        if (c.throughIni)
            ASSERT_TRUE(Settings(dir / "home").setInt("system", "commport", 7)) << c.name;
        else
            ASSERT_TRUE(writeFileAtomically(link, "[system]\r\ncommport=7\r\n")) << c.name;
        // The write must reach the link's target: the link stays a link, the target holds the new
        // content, and neither folder keeps a temporary file.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << c.name;
        EXPECT_EQ(dir.read("shared/real.ini"), "[system]\r\ncommport=7\r\n") << c.name;
        EXPECT_EQ(folderListing(dir / "home"), std::vector<std::string>{"tiaoping.ini"}) << c.name;
        EXPECT_EQ(folderListing(dir / "shared"), std::vector<std::string>{"real.ini"}) << c.name;
    }
}

TEST(AtomicFile, TheNextWriteRemovesWhatAKilledWriterLeft) {
    // What a writer killed in the middle of a save leaves: its temporary file and its lock file.
    TempDir dir;
    dir.write("tiaoping.ini", "[system]\r\ncommport=1\r\n");
    dir.write(".tiaoping.ini.tmp18c4f2a9b3d00e1-7f3a21c4-0", "[system]\r\ncomm");
    dir.write(".tiaoping.ini.tmp18c4f2a9b3d00e2-2b-3", "");
    dir.write(".tiaoping.ini.lock", "");
    // Files that only look alike are not touched.
    dir.write(".tiaoping.ini.tmp-notes.txt", "mine");
    dir.write(".other.ini.tmp18c4f2a9b3d00e1-1-0", "other file's");
    Settings settings(dir.path());
    // One setInt removes the two temporary files and the lock file left for tiaoping.ini, but
    // leaves the notes file and the other file's temporary file.
    ASSERT_TRUE(settings.setInt("system", "commport", 3));
    EXPECT_EQ(settings.getInt("system", "commport"), 3);
    EXPECT_EQ(folderListing(dir.path()),
              (std::vector<std::string>{".other.ini.tmp18c4f2a9b3d00e1-1-0",
                                        ".tiaoping.ini.tmp-notes.txt", "tiaoping.ini"}));
}

TEST(AtomicFile, ProfilesAndWholeFileWritesTakeTheSameCare) {
    TempDir dir;
    DeviceProfiles profiles(dir.path());
    // add creates the profile file under Regedit, and a killed writer's temporary file is then
    // placed next to it.
    ASSERT_TRUE(profiles.add("LD010-0001"));
    dir.write("Regedit/.LD010-0001.ini.tmp18c4f2a9b3d00e1-1-0", "[sys");
    std::vector<std::thread> writers;
    // Eight IniFile objects write different keys to the same profile at once. All eight keys must
    // land, and the leftover temporary file must be gone.
    for (int w = 0; w < 8; ++w)
        writers.emplace_back([&dir, w] {
            EXPECT_TRUE(IniFile(dir / "Regedit" / "LD010-0001.ini")
                            .writeString("extra", "k" + std::to_string(w), "1"));
        });
    for (auto& t : writers)
        t.join();
    EXPECT_EQ(IniFile(dir / "Regedit" / "LD010-0001.ini").readSection("extra").size(), 8u);
    EXPECT_FALSE(profiles.readUsing("LD010-0001"));
    EXPECT_EQ(folderListing(dir / "Regedit"), std::vector<std::string>{"LD010-0001.ini"});
}

TEST(IniFile, EveryReadSeesChangesMadeByOtherPrograms) {
    // The parsed file may be kept between reads, but never past a change of the file.
    struct Case {
        const char* name;
        void (*change)(const TempDir& dir);
    };
    // Two cases keep the file size, so a reader that watched only the size would miss them. One
    // replaces the file by rename, and the others rewrite it in place or remove it.
    const Case cases[] = {
        {"replaced by a rename, same size",
         [](const TempDir& dir) {
             dir.write("new.ini", "[system]\r\ncommport=2\r\n");
             fs::rename(dir / "new.ini", dir / "tiaoping.ini");
         }},
        {"rewritten in place, other size",
         [](const TempDir& dir) { dir.write("tiaoping.ini", "[system]\r\ncommport=22\r\n"); }},
        {"rewritten in place, same size",
         [](const TempDir& dir) { dir.write("tiaoping.ini", "[system]\r\ncommport=2\r\n"); }},
        {"removed", [](const TempDir& dir) { fs::remove(dir / "tiaoping.ini"); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path path = dir.write("tiaoping.ini", "[system]\r\ncommport=1\r\n");
        // A file last changed long ago, the case where what was parsed is kept.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
        fs::last_write_time(path, old);
        const Settings settings(dir.path());
        ASSERT_EQ(settings.getInt("system", "commport"), 1) << c.name;
        // The second read may be served from what the first one kept.
        ASSERT_EQ(settings.getInt("system", "commport"), 1) << c.name;
        c.change(dir);
        // The expected value per case: 22 for the other-size rewrite, 1 after removal, and 2
        // otherwise.
        const int expected = std::string(c.name).find("other size") != std::string::npos ? 22
                             : std::string(c.name) == "removed"                          ? 1
                                                                                         : 2;
        EXPECT_EQ(settings.getInt("system", "commport"), expected) << c.name;
        // load reads the file itself. After removal it has no key, so value_or gives "default",
        // while getInt above is still expected to return 1.
        EXPECT_EQ(settings.file().load().value("system", "commport").value_or("default"),
                  std::string(c.name) == "removed" ? "default" : std::to_string(expected))
            << c.name;
    }
}

} // namespace
} // namespace halvane::app
