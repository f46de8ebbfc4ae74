/*
 * Tests that replaying a recorded history entry restores settings only from that entry, even when
 * the stored entry is cut short or damaged. EntryFolder builds a program folder whose settings
 * hold the "before" values and records one entry in history.db. It keeps copies of the settings
 * bytes and the database so that every replay starts from the same state. reset brings both back
 * and runs one damaging SQL statement, and replay reads the entry with GetdateFromAccess and hands
 * the result to restoreHistorySettings. The checks compare snapshots of the time, bright and
 * system sections.
 */
#include "core/schedule/HistoryRestore.h"
#include "core/program/SqliteDatabase.h"
#include "core/schedule/BrightnessProfile.h"
#include "core/schedule/SpecialPeriodsSettings.h"
#include "core/schedule/WeekScheduleSettings.h"

#include "ScheduleTestSupport.h"

#include "support/ResultText.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace halvane::test {
// The Bianhao of a recorded entry.
inline std::int64_t valueOf(const Result<program::RecordedEntry>& result) {
    return result.value().id;
}
} // namespace halvane::test
using halvane::test::errorText;
using halvane::test::valueOf;

namespace halvane::schedule {
namespace {

namespace fs = std::filesystem;
using test::ScheduleFixtureContext;

// Joins times copies of text; zero or fewer copies give an empty string.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// What the settings hold before a replay, and what the entries hold: every value differs.
const std::string kBeforeWeek = repeated("0900170009001700", 7) + "0000000" + "0" + "1800" + "0900";
// A week text has 128 characters: seven days of four HHMM times (7 × 16 = 112), seven single
// digits (119), one digit (120) and two more HHMM times (128). The NormalTimePeriod damages cut it
// at 60, change character 21 inside the second day's times, or put a 2 at character 113, the first
// of the seven digits.
const std::string kEntryWeek = repeated("0800120014001900", 7) + "1010101" + "1" + "2000" + "0700";
// A special-period text has 87 characters: six dd-mm-yyyy dates (60), three HHMM pairs (84) and
// three digits. The damages cut it at 70, give it the impossible date 31-02-2030, remove its
// twelve dashes, or turn the 87th character into y.
const std::string kBeforeSpecial = "01-02-203102-02-203103-02-203104-02-203105-02-203106-02-2031"
                                   "000023550000235500002355"
                                   "000";
const std::string kEntrySpecial = "10-03-203011-03-203012-03-203013-03-203014-03-203015-03-2030"
                                  "080020000800200008002000"
                                  "010";

using Key = std::pair<std::string, std::string>; // section, key
using Values = std::map<Key, std::string>;

// A later triple with the same section and key overwrites an earlier one.
Values toValues(const std::vector<std::tuple<std::string, std::string, std::string>>& triples) {
    Values v;
    for (const auto& [section, key, value] : triples)
        v[{section, key}] = value;
    return v;
}

// Gives the setting triples for a week text, as a map keyed by section and key.
Values weekValues(const std::string& text) {
    return toValues(weekScheduleSettingValues(WeekSchedule::fromText(text)));
}

Values specialValues(const std::string& text) {
    // std::get throws if the text was refused, so these texts must parse.
    return toValues(
        specialPeriodSettingValues(std::get<SpecialPeriods>(readSpecialPeriodText(text))));
}

// Holds the entry's level 3 and automatic flag 1 under the program's own pair of keys.
Values brightnessValues(bool special) {
    const int program = special ? program::kSpecialProgram : program::kNormalProgram;
    return {{{"bright", brightnessAutomaticKey(program)}, "1"},
            {{"bright", brightnessLevelKey(program)}, "3"}};
}

// insert skips keys already present, so for a shared key the earlier part wins.
Values merged(std::initializer_list<Values> parts) {
    Values all;
    for (const Values& p : parts)
        all.insert(p.begin(), p.end());
    return all;
}

// Only the time, bright and system sections are compared; a key missing from the file is missing
// from the map.
Values settingsNow(const services::AppContext& context) {
    Values v;
    for (const char* section : {"time", "bright", "system"})
        for (const auto& [key, value] : context.settings.section(section))
            v[{section, key}] = value;
    return v;
}

// A program folder whose settings hold the "before" values, with one entry in its history.
struct EntryFolder {
    ScheduleFixtureContext f;
    std::int64_t id = 0;
    std::string pristineSettings;
    Values before;

    // Caption=keep in [system] and brightness 2 under both programs' keys give values that differ
    // from the entry's 3 and 1.
    explicit EntryFolder(const program::HistoryEntryInput& input)
        : f("[system]\r\nCaption=keep\r\n[bright]\r\nbrightauto=2\r\nbright=2\r\n"
            "Sbrightauto=2\r\nSbright=2\r\n") {
        EXPECT_TRUE(saveWeekSchedule(f.context.settings, WeekSchedule::fromText(kBeforeWeek)));
        EXPECT_TRUE(saveSpecialPeriods(
            f.context.settings, std::get<SpecialPeriods>(readSpecialPeriodText(kBeforeSpecial))));
        // Both snapshots are taken before recordEntry runs.
        pristineSettings = f.settingsBytes();
        before = settingsNow(f.context);
        auto store = program::HistoryStore::open(f.folder.path(), f.clock);
        EXPECT_TRUE(store.ok()) << errorText(store);
        const auto recorded = (*store)->recordEntry(input);
        EXPECT_TRUE(recorded.ok()) << errorText(recorded);
        id = valueOf(recorded);
        // Without overwrite_existing, copy_file throws if pristine.db already exists.
        fs::copy_file(f.folder / "history.db", f.folder / "pristine.db");
    }

    // Back to the settings and history as recorded, then `sql` run on the history.
    void reset(const std::string& sql) {
        // The settings file is rewritten from the saved bytes, so every variant starts from the
        // before values.
        f.folder.write("tiaoping.ini", pristineSettings);
        fs::copy_file(f.folder / "pristine.db", f.folder / "history.db",
                      fs::copy_options::overwrite_existing);
        if (sql.empty())
            return;
        program::sqlite::Database db(f.folder / "history.db", false, false, 0);
        std::string statement = sql;
        // Every $ID is replaced, not only the first; the loop ends when find reports npos.
        for (std::size_t at; (at = statement.find("$ID")) != std::string::npos;)
            statement.replace(at, 3, std::to_string(id));
        db.execute(statement);
    }

    struct Outcome {
        program::HistoryReplay replay;
        HistorySettingsRestore restore;
    };
    // Opens the store anew, after reset has replaced the database file.
    Outcome replay(program::HistoryEntryType type) {
        auto store = program::HistoryStore::open(f.folder.path(), f.clock);
        EXPECT_TRUE(store.ok()) << errorText(store);
        // The entry is fetched by its id and by the text form of its type.
        Outcome o{(*store)->GetdateFromAccess(id, historyTypeText(type)), {}};
        o.restore = restoreHistorySettings(f.context, o.replay);
        return o;
    }
};

// The ways a row of each table is lost or damaged ($ID is the entry's key).
const std::map<std::string, std::vector<std::string>> kDamages = {
    {"Sn",
     {"ALTER TABLE Sn RENAME TO SnOld; CREATE TABLE Sn (Num INTEGER PRIMARY KEY, ID INTEGER);"
      "INSERT INTO Sn (ID) VALUES ($ID)"}},
    {"SYNtime",
     {"UPDATE SYNtime SET Datatimes = '17/12/2026 01:46' WHERE ID = $ID",
      "UPDATE SYNtime SET Datatimes = '' WHERE ID = $ID"}},
    {"Bright",
     {"UPDATE Bright SET Bright = 'x' WHERE ID = $ID",
      "UPDATE Bright SET Brightauto = '300' WHERE ID = $ID"}},
    {"Bright2",
     {"UPDATE Bright2 SET Bright = '' WHERE ID = $ID",
      "UPDATE Bright2 SET Brightauto = '-1' WHERE ID = $ID"}},
    {"NormalTimePeriod",
     {"UPDATE NormalTimePeriod SET time1 = '' WHERE ID = $ID",
      "UPDATE NormalTimePeriod SET time1 = substr(time1, 1, 60) WHERE ID = $ID",
      "UPDATE NormalTimePeriod SET time1 = substr(time1, 1, 20) || 'x' || substr(time1, 22) "
      "WHERE ID = $ID",
      "UPDATE NormalTimePeriod SET time1 = substr(time1, 1, 112) || '2' || substr(time1, 114) "
      "WHERE ID = $ID"}},
    {"SpecialTimePeriod",
     {"UPDATE SpecialTimePeriod SET time1 = '' WHERE ID = $ID",
      "UPDATE SpecialTimePeriod SET time1 = substr(time1, 1, 70) WHERE ID = $ID",
      "UPDATE SpecialTimePeriod SET time1 = '31-02-2030' || substr(time1, 11) WHERE ID = $ID",
      "UPDATE SpecialTimePeriod SET time1 = replace(time1, '-', '') WHERE ID = $ID",
      "UPDATE SpecialTimePeriod SET time1 = substr(time1, 1, 86) || 'y' WHERE ID = $ID"}},
    {"Program",
     {"UPDATE Program SET Path = '' WHERE ID = $ID",
      "UPDATE Program SET Path = 'C:\\temp\\..' WHERE ID = $ID"}},
};

TEST(HistoryRestore, AReplayNeverLeavesASettingThatIsNotInTheEntry) {
    struct Case {
        const char* name;
        program::HistoryEntryType type;
        bool specialProgram;
        // For each table listed here, its row is deleted and then each damage listed for it in
        // kDamages is applied.
        std::vector<std::string> tables; // the entry's rows besides List
        Values entry;                    // what a whole replay restores
    };
    const Case cases[] = {
        {"clock", program::HistoryEntryType::Clock, false, {"SYNtime", "Sn"}, {}},
        {"brightness",
         program::HistoryEntryType::Brightness,
         false,
         {"Bright", "Sn"},
         brightnessValues(false)},
        {"special brightness",
         program::HistoryEntryType::Brightness,
         true,
         {"Bright2", "Sn"},
         brightnessValues(true)},
        {"opening hours",
         program::HistoryEntryType::Schedule,
         false,
         {"NormalTimePeriod", "Sn"},
         weekValues(kEntryWeek)},
        {"special periods",
         program::HistoryEntryType::Schedule,
         true,
         {"SpecialTimePeriod", "Sn"},
         specialValues(kEntrySpecial)},
        {"normal program",
         program::HistoryEntryType::NormalProgram,
         false,
         {"NormalTimePeriod", "Bright", "Sn", "SYNtime", "Program"},
         merged({brightnessValues(false), weekValues(kEntryWeek)})},
        {"special program",
         program::HistoryEntryType::SpecialProgram,
         false,
         {"SpecialTimePeriod", "Bright2", "Sn", "SYNtime", "Program"},
         merged({brightnessValues(true), specialValues(kEntrySpecial)})},
    };
    for (const Case& c : cases) {
        program::HistoryEntryInput input;
        input.type = c.type;
        input.specialProgram = c.specialProgram;
        input.name = c.name;
        input.signs = {"LD010-0001", "LD010-0002"};
        input.bright = 3;
        input.brightAuto = 1;
        input.normalSchedule = kEntryWeek;
        input.specialSchedule = kEntrySpecial;
        // Only the two program types get a program element, and only their table lists include
        // Program.
        if (c.type == program::HistoryEntryType::NormalProgram ||
            c.type == program::HistoryEntryType::SpecialProgram)
            input.program.resize(1);
        // Each case gets its own folder, so no case sees another case's entry.
        EntryFolder folder(input);

        // The whole entry restores exactly its values.
        folder.reset("");
        const auto whole = folder.replay(c.type);
        ASSERT_TRUE(whole.replay.ok()) << c.name << ": " << errorText(whole.replay);
        ASSERT_TRUE(whole.restore.ok()) << c.name << ": " << whole.restore.error->message;
        // The clock entry restores no setting, so its expected snapshot is the before one.
        Values expected = folder.before;
        for (const auto& [key, value] : c.entry)
            expected[key] = value;
        EXPECT_EQ(settingsNow(folder.f.context), expected) << c.name;

        // Each row removed or damaged in turn: every value is the one before or the entry's,
        // and the replay says it did not finish.
        std::vector<std::string> variants;
        for (const std::string& table : c.tables) {
            variants.push_back("DELETE FROM " + table + " WHERE ID = $ID");
            for (const std::string& damage : kDamages.at(table))
                variants.push_back(damage);
        }
        for (const std::string& variant : variants) {
            folder.reset(variant);
            const auto o = folder.replay(c.type);
            // A damaged row must make the replay or the restore report failure; either one is
            // enough.
            EXPECT_TRUE(!o.replay.ok() || !o.restore.ok()) << c.name << ": " << variant;
            const Values after = settingsNow(folder.f.context);
            for (const auto& [key, value] : after) {
                const auto was = folder.before.find(key);
                const auto held = c.entry.find(key);
                // A value passes if it equals the before value or the entry's value for that key;
                // a key found in neither always fails.
                const bool unchanged = was != folder.before.end() && was->second == value;
                const bool fromEntry = held != c.entry.end() && held->second == value;
                EXPECT_TRUE(unchanged || fromEntry)
                    << c.name << ", " << variant << ": [" << key.first << "] " << key.second << "="
                    << value;
            }
            // No before key may vanish from the settings.
            for (const auto& [key, value] : folder.before)
                EXPECT_TRUE(after.count(key)) << c.name << ", " << variant << ": " << key.second;
        }
    }
}

TEST(HistoryRestore, RestoresWhatWasReadBeforeTheFailureAndNothingElse) {
    program::HistoryEntryInput input;
    input.type = program::HistoryEntryType::NormalProgram;
    input.signs = {"LD010-0001"};
    input.bright = 3;
    input.brightAuto = 1;
    input.normalSchedule = kEntryWeek;
    input.program.resize(1);
    EntryFolder folder(input);

    // The schedule row is missing: the brightness read before it is restored, the week stays.
    folder.reset("DELETE FROM NormalTimePeriod WHERE ID = $ID");
    auto o = folder.replay(input.type);
    // The error text names the table whose row is missing.
    EXPECT_NE(errorText(o.replay).find("has no row in NormalTimePeriod"), std::string::npos)
        << errorText(o.replay);
    // restored lists each piece that was written, here only the normal program's brightness, with
    // an English message and a translation key.
    ASSERT_EQ(o.restore.restored.size(), 1u);
    EXPECT_EQ(o.restore.restored[0].message, "the brightness of the normal program");
    EXPECT_EQ(o.restore.restored[0].key, "RestoredBrightnessNormal");
    Values expected = folder.before;
    for (const auto& [key, value] : brightnessValues(false))
        expected[key] = value;
    EXPECT_EQ(settingsNow(folder.f.context), expected);

    // A schedule text that is not whole is read, but refused before anything of it is written.
    folder.reset("UPDATE NormalTimePeriod SET time1 = substr(time1, 1, 100) WHERE ID = $ID");
    o = folder.replay(input.type);
    // The replay reads the 100-character text, but restoreHistorySettings refuses it with kind
    // Damaged.
    ASSERT_FALSE(o.restore.ok());
    EXPECT_EQ(o.restore.error->kind, ErrorKind::Damaged);
    EXPECT_NE(o.restore.error->message.find("100 characters instead of 128"), std::string::npos)
        << o.restore.error->message;
    // Translated, the reason stays whole: it is the value of the outer sentence.
    EXPECT_EQ(o.restore.error->key, "RestoreWeekScheduleFailed");
    EXPECT_EQ(o.restore.error->args,
              std::vector<std::string>{"the week schedule text has 100 characters instead of 128"});
    // reset brought the before settings back, and this replay restored the brightness again; only
    // the week was refused.
    EXPECT_EQ(settingsNow(folder.f.context), expected);

    // A time the replay cannot read comes first: nothing is restored.
    folder.reset("UPDATE SYNtime SET Datatimes = '17/12/2026 01:46' WHERE ID = $ID");
    o = folder.replay(input.type);
    EXPECT_NE(errorText(o.replay).find("17/12/2026 01:46"), std::string::npos)
        << errorText(o.replay);
    EXPECT_TRUE(o.restore.restored.empty());
    // read.brightness stays empty, so the Bright row was never reached.
    EXPECT_FALSE(o.replay.read.brightness);
    // With nothing read, the settings keep every before value.
    EXPECT_EQ(settingsNow(folder.f.context), folder.before);
}

} // namespace
} // namespace halvane::schedule
