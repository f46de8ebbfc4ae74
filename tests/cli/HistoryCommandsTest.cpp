/*
 * Tests the history commands by writing entries straight into the folder's history store under a
 * fixed VirtualClock, sometimes damaging their rows with raw SQL. It then runs list, show, replay
 * and delete-all through the CLI. Results are checked in exit codes, stdout and stderr, in
 * tiaoping.ini read back through IniFile, and in project tables read from the replayed database.
 * writeSettings seeds settings that differ from every recorded entry, so whatever a replay
 * restores or leaves alone can be seen. Section snapshots compare a whole ini section before and
 * after.
 */
#include "CliRunner.h"

#include "core/app/IniFile.h"
#include "core/program/HistoryStore.h"
#include "core/program/SqliteDatabase.h"
#include "core/schedule/SpecialPeriodsSettings.h"
#include "core/schedule/WeekScheduleSettings.h"

#include "support/ResultText.h"
#include <gtest/gtest.h>

#include <filesystem>

namespace halvane::test {
// The Bianhao of a recorded entry.
inline std::int64_t valueOf(const Result<program::RecordedEntry>& result) {
    // Used after the caller has reported a failed result through errorText.
    return result.value().id;
}
} // namespace halvane::test
using halvane::test::errorText;
using halvane::test::valueOf;

namespace halvane::test {
namespace {

namespace fs = std::filesystem;

// Two rows indexed 0 and 1, captioned Row 0 and Row 1, with every entry of pictures set to the two
// bytes B and M; built afresh both for recording and for comparing the restored table.
std::vector<program::ProjectRecord> twoRows() {
    std::vector<program::ProjectRecord> rows(2);
    for (int i = 0; i < 2; ++i) {
        rows[static_cast<std::size_t>(i)].index = std::to_string(i);
        rows[static_cast<std::size_t>(i)].caption = "Row " + std::to_string(i);
        rows[static_cast<std::size_t>(i)].pictures.fill({'B', 'M'});
    }
    return rows;
}

// A program folder with a brightness entry (id 1) and a special program entry (id 2).
std::int64_t record(const fs::path& home, program::HistoryEntryType type) {
    // The fixed clock gives every recorded entry the same timestamp, which is why the listed times
    // are identical.
    app::VirtualClock clock{app::LocalTime{2024, 3, 5, 14, 30, 0, 2}};
    auto store = program::HistoryStore::open(home, clock);
    EXPECT_TRUE(store.ok()) << errorText(store);
    program::HistoryEntryInput in;
    in.type = type;
    in.name = type == program::HistoryEntryType::Brightness ? "BRIGHTNESS" : "Programme special";
    in.signs = {"LD010-0001", "HD020-0002"};
    in.bright = 4;
    in.brightAuto = 0;
    // Six dates, twelve hour and minute fields, three row flags.
    in.specialSchedule = "01-02-203002-02-203003-02-203004-02-203005-02-203006-02-2030"
                         "080020000800200008002000000";
    in.program = twoRows();
    // recordEntry returns the new entry's id inside a Result, and valueOf unwraps it.
    const auto id = (*store)->recordEntry(in);
    EXPECT_TRUE(id.ok()) << errorText(id);
    return valueOf(id);
}

TEST(CliHistory, ListShowReplayAndDeleteAll) {
    TempDir home;
    EXPECT_EQ(runCli(home.path(), {"history", "list"}).out, ""); // no history yet
    const auto bright = record(home.path(), program::HistoryEntryType::Brightness);
    const auto special = record(home.path(), program::HistoryEntryType::SpecialProgram);

    const auto list = runCli(home.path(), {"history", "list"});
    // The special entry, recorded second, is listed first; the second field reads 5 for it and 1
    // for the brightness entry.
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // Entries recorded without the job's outcome (a job that never ended) say so.
    EXPECT_EQ(list.out,
              std::to_string(special) + "\t5\t2024-03-05 14:30:00\tProgramme special\tunknown\n" +
                  std::to_string(bright) + "\t1\t2024-03-05 14:30:00\tBRIGHTNESS\tunknown\n");

    const auto show = runCli(home.path(), {"history", "show", std::to_string(bright)});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    EXPECT_NE(show.out.find("signs=LD010-0001 HD020-0002\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("bright=4\nbrightauto=0\n"), std::string::npos) << show.out;

    // An entry that holds a program cannot be replayed without --out, and this is a usage error,
    // exit 2.
    const auto needsOut = runCli(home.path(), {"history", "replay", std::to_string(special)});
    EXPECT_EQ(needsOut.exitCode, 2);
    const auto replay = runCli(home.path(), {"history", "replay", std::to_string(special), "--out",
                                             (home / "restored.db").string()});
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    // The send that sends it again, as the history window offers it.
    EXPECT_NE(replay.out.find("resend=send " + (home / "restored.db").string() +
                              " --program special --sign LD010-0001 --sign HD020-0002\n"),
              std::string::npos)
        << replay.out;
    // The replayed database holds the same two rows that were recorded.
    const auto restored = program::readProjectTable(home / "restored.db");
    ASSERT_TRUE(restored.ok()) << errorText(restored);
    EXPECT_EQ(restored.value(), twoRows());
    app::IniFile ini(home / "tiaoping.ini");
    // A special program entry restores its brightness into the Sbright and Sbrightauto keys.
    EXPECT_EQ(ini.readInteger("bright", "Sbright", -1), 4);
    EXPECT_EQ(ini.readInteger("bright", "Sbrightauto", -1), 0);
    // The six dates go to SpecialTimeYear1 to 6. The fields after them start 08, 00, 20, so
    // SpecialTime2 and SpecialTime3 read 00 and 20.
    EXPECT_EQ(ini.readString("time", "SpecialTimeYear1", ""), "01-02-2030");
    EXPECT_EQ(ini.readString("time", "SpecialTimeYear6", ""), "06-02-2030");
    EXPECT_EQ(ini.readString("time", "SpecialTime2", ""), "00");
    EXPECT_EQ(ini.readString("time", "SpecialTime3", ""), "20");

    // An id with no entry is a failure, exit 1, not a usage error.
    EXPECT_EQ(runCli(home.path(), {"history", "show", "99"}).exitCode, 1);
    EXPECT_EQ(runCli(home.path(), {"history", "delete-all"}).exitCode, 0);
    EXPECT_EQ(runCli(home.path(), {"history", "list"}).out, "");
    EXPECT_TRUE(fs::is_empty(home / "temp"));
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Seven copies of a 16-character block, then 7, 1, 4 and 4 characters: 112 + 16 = 128, the length
// the show test names for a whole schedule.
const std::string kSettingsWeek =
    repeated("0900170009001700", 7) + "0000000" + "0" + "1800" + "0900";
// Same layout and length as kSettingsWeek, but every part differs, so a restored week is visible.
const std::string kEntryWeek = repeated("0800120014001900", 7) + "1010101" + "1" + "2000" + "0700";
// Six ten-character dates, then twelve two-character fields and three flags: 60 + 24 + 3 = 87
// characters.
const std::string kSettingsSpecial =
    "01-02-203102-02-203103-02-203104-02-203105-02-203106-02-2031000023550000235500002355000";
const std::string kEntrySpecial =
    "10-03-203011-03-203012-03-203013-03-203014-03-203015-03-2030080020000800200008002000010";

// A program folder whose settings hold a week schedule, special periods and both brightness
// pairs that differ from every entry's.
void writeSettings(const fs::path& home) {
    fs::create_directories(home);
    app::IniFile ini(home / "tiaoping.ini");
    auto values = weekScheduleSettingValues(schedule::WeekSchedule::fromText(kSettingsWeek));
    // readSpecialPeriodText yields a variant; std::get throws if it holds anything but
    // SpecialPeriods, so a malformed constant stops the test.
    const auto special = specialPeriodSettingValues(
        std::get<schedule::SpecialPeriods>(schedule::readSpecialPeriodText(kSettingsSpecial)));
    values.insert(values.end(), special.begin(), special.end());
    // Normal pair 2/3 and special pair 2/2, both unlike the 1/1 that every recorded entry carries.
    values.insert(values.end(), {{"bright", "brightauto", "2"},
                                 {"bright", "bright", "3"},
                                 {"bright", "Sbrightauto", "2"},
                                 {"bright", "Sbright", "2"}});
    // All values go to the file in one writeMany call.
    ASSERT_TRUE(ini.writeMany(values));
}

std::int64_t recordEntry(const fs::path& home, program::HistoryEntryType type,
                         bool specialProgram = false) {
    app::VirtualClock clock{app::LocalTime{2024, 3, 5, 14, 30, 0, 2}};
    auto store = program::HistoryStore::open(home, clock);
    EXPECT_TRUE(store.ok()) << errorText(store);
    program::HistoryEntryInput in;
    in.type = type;
    in.specialProgram = specialProgram;
    in.name = "entry";
    in.signs = {"LD010-0001"};
    in.bright = 1;
    in.brightAuto = 1;
    in.normalSchedule = kEntryWeek;
    in.specialSchedule = kEntrySpecial;
    // Only program sends carry project rows; the other types record none.
    if (type == program::HistoryEntryType::NormalProgram ||
        type == program::HistoryEntryType::SpecialProgram)
        in.program = twoRows();
    const auto id = (*store)->recordEntry(in);
    EXPECT_TRUE(id.ok()) << errorText(id);
    return valueOf(id);
}

void runSql(const fs::path& home, std::string statement, std::int64_t id) {
    // Every $ID is replaced. The search restarts from the beginning each time, and the loop ends
    // because the digits put in never form $ID.
    for (std::size_t at; (at = statement.find("$ID")) != std::string::npos;)
        statement.replace(at, 3, std::to_string(id));
    // Opens history.db directly, so rows can be changed without going through the store.
    program::sqlite::Database db(home / "history.db", false, false, 0);
    db.execute(statement);
}

// Turns a whole ini section into key=value lines, so a section can be compared before and after as
// one string.
std::string section(const fs::path& home, const char* name) {
    std::string text;
    for (const auto& [key, value] : app::IniFile(home / "tiaoping.ini").readSection(name))
        text += key + "=" + value + "\n";
    return text;
}

TEST(CliHistory, AReplayThatFailsWritesNothingItDidNotRead) {
    struct Case {
        const char* name;
        program::HistoryEntryType type;
        std::string damage;
        bool brightnessRestored; // the normal pair, read before the failure
    };
    // Only the first case fails after the normal brightness pair was already restored; in every
    // other case the bright section must stay as written.
    const Case cases[] = {
        {"program without its schedule row", program::HistoryEntryType::NormalProgram,
         "DELETE FROM NormalTimePeriod WHERE ID = $ID", true},
        {"program whose time is in another form", program::HistoryEntryType::NormalProgram,
         "UPDATE SYNtime SET Datatimes = '17/12/2026 01:46' WHERE ID = $ID", false},
        {"brightness without its row", program::HistoryEntryType::Brightness,
         "DELETE FROM Bright WHERE ID = $ID", false},
        {"special program with a damaged sign table", program::HistoryEntryType::SpecialProgram,
         "DROP TABLE Sn; CREATE TABLE Sn (Num INTEGER PRIMARY KEY, ID INTEGER);"
         "INSERT INTO Sn (ID) VALUES ($ID)",
         false},
        {"opening hours cut short", program::HistoryEntryType::Schedule,
         "UPDATE NormalTimePeriod SET time1 = substr(time1, 1, 60) WHERE ID = $ID", false},
    };
    for (const Case& c : cases) {
        TempDir home;
        writeSettings(home.path());
        const auto id = recordEntry(home.path(), c.type);
        // The damage runs after recording and before the snapshots, so the snapshots hold exactly
        // the settings from writeSettings.
        runSql(home.path(), c.damage, id);
        const std::string time = section(home.path(), "time");
        const std::string bright = section(home.path(), "bright");

        const auto r = runCli(home.path(), {"history", "replay", std::to_string(id), "--out",
                                            (home / "restored.db").string()});
        // Each case must fail with exit 1 and leave the time section as it was.
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.out << r.err;
        EXPECT_EQ(section(home.path(), "time"), time) << c.name;
        if (c.brightnessRestored) {
            app::IniFile ini(home / "tiaoping.ini");
            EXPECT_EQ(ini.readString("bright", "brightauto", ""), "1") << c.name;
            EXPECT_EQ(ini.readString("bright", "bright", ""), "1") << c.name;
            EXPECT_NE(r.err.find("restored before that: the brightness of the normal program"),
                      std::string::npos)
                << c.name << ": " << r.err;
        } else {
            EXPECT_EQ(section(home.path(), "bright"), bright) << c.name;
        }
        // No case may leave a restored database behind, even though --out was given.
        EXPECT_FALSE(fs::exists(home / "restored.db")) << c.name;
    }
}

TEST(CliHistory, SpecialProgramSendsReplayIntoTheSpecialProgram) {
    TempDir home;
    writeSettings(home.path());
    const std::string before = section(home.path(), "time");

    // Special periods sent alone: restored into the special periods, the week stays.
    const auto periods = recordEntry(home.path(), program::HistoryEntryType::Schedule, true);
    const auto shown = runCli(home.path(), {"history", "show", std::to_string(periods)});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // The specialProgram flag shows as program=special, and the schedule shown is the special
    // text, not the week.
    EXPECT_NE(shown.out.find("program=special\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("schedule=" + kEntrySpecial + "\n"), std::string::npos) << shown.out;
    const auto replayed = runCli(home.path(), {"history", "replay", std::to_string(periods)});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    app::IniFile ini(home / "tiaoping.ini");
    // kEntrySpecial's first date and first field land in SpecialTimeYear1 and SpecialTime1, and
    // its flags 010 make SpecialTimeCheck2 read 1.
    EXPECT_EQ(ini.readString("time", "SpecialTimeYear1", ""), "10-03-2030");
    EXPECT_EQ(ini.readString("time", "SpecialTime1", ""), "08");
    EXPECT_EQ(ini.readString("time", "SpecialTimeCheck2", ""), "1");
    // starth1.1 still holds 09 from the settings week, not the entry's 08, so a special periods
    // replay leaves the week alone.
    EXPECT_EQ(ini.readString("time", "starth1.1", ""), "09");
    EXPECT_EQ(ini.readString("time", "non-stop1", ""), "0");

    // The brightness of the special program sent alone: restored as Sbright/Sbrightauto.
    const auto brightness = recordEntry(home.path(), program::HistoryEntryType::Brightness, true);
    EXPECT_EQ(runCli(home.path(), {"history", "replay", std::to_string(brightness)}).exitCode, 0);
    // Only the special pair changes, to the entry's 1/1; the normal pair keeps 2 and 3.
    EXPECT_EQ(ini.readString("bright", "Sbrightauto", ""), "1");
    EXPECT_EQ(ini.readString("bright", "Sbright", ""), "1");
    EXPECT_EQ(ini.readString("bright", "brightauto", ""), "2");
    EXPECT_EQ(ini.readString("bright", "bright", ""), "3");

    // An opening-hours entry without a schedule text restores nothing.
    const std::string settings = home.read("tiaoping.ini");
    const auto empty = recordEntry(home.path(), program::HistoryEntryType::Schedule);
    // Empties the recorded schedule text so the replay has nothing to restore.
    runSql(home.path(), "UPDATE NormalTimePeriod SET time1 = '' WHERE ID = $ID", empty);
    const auto refused = runCli(home.path(), {"history", "replay", std::to_string(empty)});
    EXPECT_EQ(refused.exitCode, 1) << refused.out;
    EXPECT_NE(refused.err.find("schedule text in NormalTimePeriod is empty"), std::string::npos)
        << refused.err;
    EXPECT_EQ(home.read("tiaoping.ini"), settings);
}

TEST(CliHistory, AnEntryThatCannotBeReadShowsOnlyWhatWasRead) {
    TempDir home;
    writeSettings(home.path());
    // A Clock entry is recorded first, so the damaged entry is not the first row.
    recordEntry(home.path(), program::HistoryEntryType::Clock);
    const auto id = recordEntry(home.path(), program::HistoryEntryType::NormalProgram);
    // The time is rewritten in a form the show command cannot read.
    runSql(home.path(), "UPDATE SYNtime SET Datatimes = '17/12/2026 01:46' WHERE ID = $ID", id);

    const auto shown = runCli(home.path(), {"history", "show", std::to_string(id)});
    // show fails with exit 1 but still prints what it read before the bad time.
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_NE(shown.out.find("signs=LD010-0001\n"), std::string::npos) << shown.out;
    // No field read after the failure appears, not even with an empty value.
    for (const char* placeholder : {"clock=", "bright=", "brightauto=", "schedule=", "project="})
        EXPECT_EQ(shown.out.find(placeholder), std::string::npos) << placeholder << shown.out;
    EXPECT_NE(shown.err.find("17/12/2026 01:46"), std::string::npos) << shown.err;

    // A schedule text that is not whole is shown as stored, and said to be unusable.
    const auto cut = recordEntry(home.path(), program::HistoryEntryType::Schedule);
    // kEntryWeek cut to 60 of its 128 characters: shown as stored, exit 1, and both lengths named
    // on stderr.
    runSql(home.path(), "UPDATE NormalTimePeriod SET time1 = substr(time1, 1, 60) WHERE ID = $ID",
           cut);
    const auto shownCut = runCli(home.path(), {"history", "show", std::to_string(cut)});
    EXPECT_EQ(shownCut.exitCode, 1);
    EXPECT_NE(shownCut.out.find("schedule=" + kEntryWeek.substr(0, 60) + "\n"), std::string::npos)
        << shownCut.out;
    EXPECT_NE(shownCut.err.find("60 characters instead of 128"), std::string::npos) << shownCut.err;

    // The id names the entry; its type is said in words.
    const auto noOut = runCli(home.path(), {"history", "replay", std::to_string(id)});
    // Without --out, a normal program entry is a usage error whose message names the id and the
    // entry's type.
    EXPECT_EQ(noOut.exitCode, 2);
    EXPECT_NE(noOut.err.find("entry " + std::to_string(id) +
                             " (a normal program send) holds a "
                             "program: give --out FILE.db"),
              std::string::npos)
        << noOut.err;
}

} // namespace
} // namespace halvane::test
