#include "CliRunner.h"

#include "core/app/IniFile.h"
#include "core/program/HistoryStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace halvane::test {
namespace {

namespace fs = std::filesystem;

std::vector<ProjectRecord> twoRows() {
    std::vector<ProjectRecord> rows(2);
    for (int i = 0; i < 2; ++i) {
        rows[static_cast<std::size_t>(i)].index = std::to_string(i);
        rows[static_cast<std::size_t>(i)].caption = "Row " + std::to_string(i);
        rows[static_cast<std::size_t>(i)].pictures.fill({'B', 'M'});
    }
    return rows;
}

// A program folder with a brightness entry (id 1) and a special program entry (id 2).
std::int64_t record(const fs::path &home, HistoryEntryType type) {
    VirtualClock clock{LocalTime{2024, 3, 5, 14, 30, 0, 2}};
    auto store = HistoryStore::open(home, clock);
    EXPECT_TRUE(store.ok()) << store.error;
    HistoryEntryInput in;
    in.type = type;
    in.name = type == HistoryEntryType::Brightness ? "BRIGHTNESS" : "Programme special";
    in.signs = {"LD010-0001", "HD020-0002"};
    in.bright = 4;
    in.brightAuto = 0;
    // Six dates, twelve hour and minute fields, three row flags.
    in.specialSchedule = "01-02-203002-02-203003-02-203004-02-203005-02-203006-02-2030"
                         "080020000800200008002000000";
    in.program = twoRows();
    const auto id = store.value->recordEntry(in);
    EXPECT_TRUE(id.ok()) << id.error;
    return id.value;
}

TEST(CliHistory, ListShowReplayAndDeleteAll) {
    TempDir home;
    EXPECT_EQ(runCli(home.path(), {"history", "list"}).out, ""); // no history yet
    const auto bright = record(home.path(), HistoryEntryType::Brightness);
    const auto special = record(home.path(), HistoryEntryType::SpecialProgram);

    const auto list = runCli(home.path(), {"history", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, std::to_string(special) + "\t5\t2024-03-05 14:30:00\tProgramme special\n" +
                            std::to_string(bright) + "\t1\t2024-03-05 14:30:00\tBRIGHTNESS\n");

    const auto show = runCli(home.path(), {"history", "show", std::to_string(bright)});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    EXPECT_NE(show.out.find("signs=LD010-0001 HD020-0002\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("bright=4\nbrightauto=0\n"), std::string::npos) << show.out;

    const auto needsOut = runCli(home.path(), {"history", "replay", std::to_string(special)});
    EXPECT_EQ(needsOut.exitCode, 2);
    const auto replay = runCli(home.path(), {"history", "replay", std::to_string(special), "--out",
                                             (home / "restored.db").string()});
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    const auto restored = readProjectTable(home / "restored.db");
    ASSERT_TRUE(restored.ok()) << restored.error;
    EXPECT_EQ(restored.rows, twoRows());
    IniFile ini(home / "tiaoping.ini");
    EXPECT_EQ(ini.readInteger("bright", "Sbright", -1), 4);
    EXPECT_EQ(ini.readInteger("bright", "Sbrightauto", -1), 0);
    EXPECT_EQ(ini.readString("time", "SpecialTimeYear1", ""), "01-02-2030");
    EXPECT_EQ(ini.readString("time", "SpecialTimeYear6", ""), "06-02-2030");
    EXPECT_EQ(ini.readString("time", "SpecialTime2", ""), "00");
    EXPECT_EQ(ini.readString("time", "SpecialTime3", ""), "20");

    EXPECT_EQ(runCli(home.path(), {"history", "show", "99"}).exitCode, 1);
    EXPECT_EQ(runCli(home.path(), {"history", "delete-all"}).exitCode, 0);
    EXPECT_EQ(runCli(home.path(), {"history", "list"}).out, "");
    EXPECT_TRUE(fs::is_empty(home / "temp"));
}

} // namespace
} // namespace halvane::test
