/*
 * Exercises the SQLite history store end to end. recordEntry writes a List row, per-kind rows in
 * the side tables and, for programs, a copy of the program table under temp/. GetdateFromAccess
 * reads them back into a replay record. A second raw connection inspects and damages the file
 * directly, so the tests check stored columns by position, the errors for missing, damaged, locked
 * and read-only data, and the cleanup of temp/. A VirtualClock fixes each entry's stamp, which
 * lets ordering by time be tested apart from insertion order.
 */
#include "core/program/HistoryStore.h"
#include "support/ResultText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>

namespace halvane::test {
// The Bianhao of a recorded entry.
inline std::int64_t valueOf(const Result<program::RecordedEntry>& result) {
    // Used on recordEntry results to get the entry number that keys every side-table row and names
    // the program copy.
    return result.value().id;
}
} // namespace halvane::test
using halvane::test::errorText;
using halvane::test::valueOf;

namespace halvane::program {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Three serials; the second is checked by position in the Sn table, and the total must come back
// as 3.
const std::vector<std::string> kSigns = {"LD010-0001", "HD020-0002", "GB030-0003"};

// Builds n rows that differ only by index and caption, so a program copy read back can be compared
// with a fresh call.
std::vector<ProjectRecord> programRows(int n) {
    std::vector<ProjectRecord> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& r = rows[static_cast<std::size_t>(i)];
        r.index = std::to_string(i);
        r.caption = "Animation " + std::to_string(i);
        r.name = "7";
        r.time = "0";
        r.pictures.fill({'B', 'M', 0, 0});
    }
    return rows;
}

// Fills every field any kind could use, so each test shows which fields a kind actually stores.
// The name's apostrophe is dropped on storage, as the List check expects.
HistoryEntryInput input(HistoryEntryType type) {
    HistoryEntryInput in;
    in.type = type;
    in.name = "Programme d'ouverture";
    in.signs = kSigns;
    in.isyesorno = true;
    in.bright = 3;
    in.brightAuto = 1;
    in.normalSchedule = "08001200NORMAL";
    in.specialSchedule = "01-02-2024SPECIAL";
    // Only program kinds carry rows, so only they produce a program copy in temp/.
    if (type == HistoryEntryType::NormalProgram || type == HistoryEntryType::SpecialProgram)
        in.program = programRows(3);
    return in;
}

// A second connection, as another program would hold it.
class RawDb {
  public:
    // sqlite3_open creates an empty database if the file is missing, so the tests open it only
    // after the store has created it.
    explicit RawDb(const fs::path& path) { sqlite3_open(path.string().c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    // Returns the raw SQLite result code, which the callers compare with SQLITE_OK.
    int exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Every row of a query as texts, by column position.
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        // NULL columns become empty text; a failed prepare leaves s null, and the loop then
        // returns an empty list.
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto* t = sqlite3_column_text(s, c);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Each fixture has its own folder, so history.db and temp/ start empty for every test and for
// every case.
struct Fixture {
    TempDir dir;
    // recordEntry stamps entries with this fixed local time, as the expected List timestamp shows.
    app::VirtualClock clock{app::LocalTime{2024, 3, 5, 14, 30, 7, 2}};
    std::unique_ptr<HistoryStore> store;

    explicit Fixture(HistoryOpenOptions options = {}) {
        auto opened = HistoryStore::open(dir.path(), clock, options);
        EXPECT_TRUE(opened.ok()) << errorText(opened);
        store = std::move(opened.value());
    }
};

TEST(HistoryStore, RecordsEachEntryTypeWithItsRowsAndReplaysIt) {
    struct Case {
        HistoryEntryType type;
        std::map<std::string, int> rowsPerTable;
    };
    // Tables absent from a case's map must stay empty. Program kinds fill the most tables, and
    // special programs use Bright2 and SpecialTimePeriod instead of Bright and NormalTimePeriod.
    const std::vector<Case> cases = {
        {HistoryEntryType::Clock, {{"SYNtime", 1}, {"Sn", 3}}},
        {HistoryEntryType::Brightness, {{"Bright", 1}, {"Sn", 3}}},
        {HistoryEntryType::Schedule, {{"NormalTimePeriod", 1}, {"Sn", 3}}},
        {HistoryEntryType::NormalProgram,
         {{"NormalTimePeriod", 1}, {"Bright", 1}, {"Sn", 3}, {"SYNtime", 1}, {"Program", 1}}},
        {HistoryEntryType::SpecialProgram,
         {{"SpecialTimePeriod", 1}, {"Bright2", 1}, {"Sn", 3}, {"SYNtime", 1}, {"Program", 1}}},
    };
    for (const auto& c : cases) {
        Fixture f;
        const auto id = f.store->recordEntry(input(c.type));
        ASSERT_TRUE(id.ok()) << errorText(id);
        const std::string type = historyTypeText(c.type);

        RawDb raw(f.dir / "history.db");
        const auto list = raw.rows("SELECT * FROM List");
        ASSERT_EQ(list.size(), 1u);
        // The List columns, in order, are the kind text, the clock's timestamp, the name without
        // its apostrophe, and the entry number last.
        EXPECT_EQ(list[0],
                  (std::vector<std::string>{type, "2024-03-05 14:30:07", "Programme douverture",
                                            std::to_string(valueOf(id))}));
        for (const char* table : {"Bright", "Bright2", "NormalTimePeriod", "SpecialTimePeriod",
                                  "Sn", "SYNtime", "Program"}) {
            const auto it = c.rowsPerTable.find(table);
            EXPECT_EQ(raw.rows(std::string("SELECT * FROM ") + table).size(),
                      static_cast<std::size_t>(it == c.rowsPerTable.end() ? 0 : it->second))
                << "type " << type << ", table " << table;
        }
        const auto sn = raw.rows("SELECT * FROM Sn");
        ASSERT_EQ(sn.size(), 3u);
        // The columns are read by position, and booleans are stored as -1 for true.
        EXPECT_EQ(sn[1][1], std::to_string(valueOf(id))); // ID in column 2
        EXPECT_EQ(sn[1][2], "HD020-0002");                // Sn in column 3
        EXPECT_EQ(sn[1][3], "-1");                        // SnSelect, always true
        EXPECT_EQ(sn[1][4], "-1");                        // Master = synchronisation choice

        // Replay takes the entry number together with its kind text. Because the input set
        // isyesorno, all three signs come back as masters.
        const HistoryReplay r = f.store->GetdateFromAccess(valueOf(id), type);
        ASSERT_TRUE(r.ok()) << errorText(r);
        EXPECT_TRUE(r.record.openFlog);
        EXPECT_EQ(r.record.Style, static_cast<int>(c.type));
        EXPECT_EQ(r.record.SnOfLed.Sn, kSigns);
        EXPECT_EQ(r.record.SnOfLed.total, 3);
        EXPECT_EQ(r.record.SnOfLed.Master, (std::vector<bool>{true, true, true}));
        // Only clock and program entries write SYNtime, so the other kinds leave the replayed time
        // at 0.
        const bool hasTime = c.type == HistoryEntryType::Clock ||
                             c.type == HistoryEntryType::NormalProgram ||
                             c.type == HistoryEntryType::SpecialProgram;
        EXPECT_EQ(r.record.TimeofLed.hour, hasTime ? 14 : 0) << type;
        EXPECT_EQ(r.record.TimeofLed.second, hasTime ? 7 : 0) << type;
        // Special programs keep their brightness in Bright2, yet the replay still fills Bright and
        // BrightAuto from it.
        const bool hasBright =
            c.type == HistoryEntryType::Brightness || c.rowsPerTable.count("Program");
        EXPECT_EQ(r.record.Bright, hasBright ? 3 : 0) << type;
        EXPECT_EQ(r.record.BrightAuto, hasBright ? 1 : 0) << type;
        const bool normalSchedule = c.rowsPerTable.count("NormalTimePeriod") > 0;
        EXPECT_EQ(r.record.NormalPeriod.time1, normalSchedule ? "08001200NORMAL" : "") << type;
        EXPECT_EQ(r.record.SpecilPeriod,
                  c.type == HistoryEntryType::SpecialProgram ? "01-02-2024SPECIAL" : "");
        // The copy is named after the entry number under temp/, and both Path and programTable
        // point at it.
        if (c.rowsPerTable.count("Program")) {
            const fs::path table = f.dir / "temp" / (std::to_string(valueOf(id)) + ".db");
            EXPECT_EQ(r.record.Path, table.string());
            EXPECT_EQ(r.programTable, table);
            const auto program = readProjectTable(r.programTable);
            ASSERT_TRUE(program.ok()) << errorText(program);
            EXPECT_EQ(valueOf(program), programRows(3));
        } else {
            EXPECT_TRUE(r.programTable.empty());
        }
    }
}

// Where one ID has several rows, GetBright and GetSpecialTimePeriod return the first and
// GetNormalTimePeriod the last. GetSn on an unknown ID returns an empty list, while single-value
// getters report NotFound naming their table.
TEST(HistoryStore, SingleOperationsReadByColumnPosition) {
    Fixture f;
    auto& s = *f.store;
    const auto id = s.InsertList("1", "2024-01-01 10:00:00", "it's");
    ASSERT_TRUE(id.ok()) << errorText(id);
    ASSERT_TRUE(s.InsertBright(valueOf(id), 3, 1).ok());
    ASSERT_TRUE(s.InsertBright(valueOf(id), 9, 0).ok());
    EXPECT_EQ(s.GetBright(valueOf(id)).value(), "3,1"); // the first row
    ASSERT_TRUE(s.InsertNormalTimePeriod(valueOf(id), "first").ok());
    ASSERT_TRUE(s.InsertNormalTimePeriod(valueOf(id), "last").ok());
    EXPECT_EQ(s.GetNormalTimePeriod(valueOf(id)).value().time1, "last"); // the last row
    ASSERT_TRUE(s.InsertSpecialTimePeriod(valueOf(id), "one").ok());
    ASSERT_TRUE(s.InsertSpecialTimePeriod(valueOf(id), "two").ok());
    EXPECT_EQ(s.GetSpecialTimePeriod(valueOf(id)).value(), "one");
    ASSERT_TRUE(s.InsertSn(valueOf(id), "A", true, false).ok());
    EXPECT_EQ(s.GetSn(valueOf(id)).value().Master, std::vector<bool>{false});
    EXPECT_EQ(s.GetSn(valueOf(id) + 1).value().total, 0);
    const auto missing = s.GetBright2(valueOf(id));
    EXPECT_NE(errorText(missing).find("has no row in Bright2"), std::string::npos)
        << errorText(missing);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(missing.error().file, "Bright2");

    // A value that looks like SQL stays a value.
    const auto tricky = s.InsertList("2", "x", "'); DROP TABLE List; --");
    // Text that looks like SQL is stored as given apart from its apostrophes, and List still holds
    // both rows afterwards.
    ASSERT_TRUE(tricky.ok()) << errorText(tricky);
    const auto list = s.ShowAllList();
    ASSERT_TRUE(list.ok()) << errorText(list);
    ASSERT_EQ(valueOf(list).size(), 2u);
    // ShowAllList orders the newest entry first.
    EXPECT_EQ(valueOf(list)[0].Bianhao, valueOf(tricky)); // newest first
    EXPECT_EQ(valueOf(list)[0].Name, "); DROP TABLE List; --");
    EXPECT_EQ(valueOf(list)[1].Name, "its");

    // Each table has its own delete; after removing the List and Bright rows, the list shrinks and
    // GetBright fails.
    ASSERT_TRUE(s.DeleteList(valueOf(id)).ok());
    ASSERT_TRUE(s.DeleteBright(valueOf(id)).ok());
    EXPECT_EQ(s.ShowAllList().value().size(), 1u);
    EXPECT_FALSE(s.GetBright(valueOf(id)).ok());
}

// at() sets the stamp before each record. The normal program at minute 20 must win over the one at
// 10, and the clock entry at 40 is not a program, so it is ignored.
TEST(HistoryStore, RestoresTheNewestProgramsByTime) {
    Fixture f;
    const auto at = [&](int minute) {
        f.clock.setLocal(app::LocalTime{2024, 3, 5, 9, minute, 0, 2});
    };
    at(10);
    const auto oldNormal = f.store->recordEntry(input(HistoryEntryType::NormalProgram));
    at(30);
    const auto special = f.store->recordEntry(input(HistoryEntryType::SpecialProgram));
    at(20);
    const auto newNormal = f.store->recordEntry(input(HistoryEntryType::NormalProgram));
    at(40);
    ASSERT_TRUE(f.store->recordEntry(input(HistoryEntryType::Clock)).ok());
    ASSERT_TRUE(oldNormal.ok() && special.ok() && newNormal.ok());

    const auto current = f.store->findCurrentPrograms();
    ASSERT_TRUE(current.ok()) << errorText(current);
    ASSERT_TRUE(valueOf(current).normal && valueOf(current).special);
    EXPECT_EQ(valueOf(current).normal->Bianhao, valueOf(newNormal));
    EXPECT_EQ(valueOf(current).special->Bianhao, valueOf(special));

    struct Case {
        HistoryRestore which;
        std::vector<int> styles;
    };
    // Restore returns one replay per chosen kind, normal before special, and Style holds the kind
    // as a number.
    for (const auto& c :
         {Case{HistoryRestore::BothPrograms, {4, 5}}, Case{HistoryRestore::NormalProgram, {4}},
          Case{HistoryRestore::SpecialProgram, {5}}}) {
        const auto restored = f.store->restoreCurrentPrograms(c.which);
        ASSERT_TRUE(restored.ok()) << errorText(restored);
        std::vector<int> styles;
        for (const auto& r : valueOf(restored)) {
            EXPECT_TRUE(r.ok()) << errorText(r);
            styles.push_back(r.record.Style);
        }
        EXPECT_EQ(styles, c.styles);
    }
    // The restored normal program points at its own copy under temp/.
    EXPECT_EQ(f.store->restoreCurrentPrograms(HistoryRestore::BothPrograms).value()[0].programTable,
              f.dir / "temp" / (std::to_string(valueOf(newNormal)) + ".db"));

    // With no program entries at all, restoring gives an empty list rather than an error.
    Fixture empty;
    EXPECT_TRUE(empty.store->restoreCurrentPrograms(HistoryRestore::BothPrograms).value().empty());
}

// Replay reads signs, clock and brightness before the schedule and the program, and it stops at
// the first failure. The read flags and the filled fields show which parts were done before that
// failure.
TEST(HistoryStore, ReplayKeepsWhatWasRestoredBeforeAFailure) {
    Fixture f;
    const auto id = f.store->recordEntry(input(HistoryEntryType::NormalProgram));
    ASSERT_TRUE(id.ok()) << errorText(id);
    ASSERT_TRUE(f.store->DeleteNormalTimePeriod(valueOf(id)).ok());
    const HistoryReplay r = f.store->GetdateFromAccess(valueOf(id), "4");
    EXPECT_NE(errorText(r).find("has no row in NormalTimePeriod"), std::string::npos)
        << errorText(r);
    EXPECT_EQ(r.record.SnOfLed.Sn, kSigns);
    EXPECT_EQ(r.record.Bright, 3);
    EXPECT_TRUE(r.record.Path.empty());
    EXPECT_TRUE(r.read.signs && r.read.clock && r.read.brightness);
    EXPECT_FALSE(r.read.weekSchedule || r.read.program);

    // A deleted program copy is the caller's business: the path is still given, the table
    // reader then reports it missing and the caller leaves the program empty.
    const auto other = f.store->recordEntry(input(HistoryEntryType::NormalProgram));
    fs::remove(f.dir / "temp" / (std::to_string(valueOf(other)) + ".db"));
    const HistoryReplay r2 = f.store->GetdateFromAccess(valueOf(other), "4");
    ASSERT_TRUE(r2.ok()) << errorText(r2);
    EXPECT_FALSE(readProjectTable(r2.programTable).ok());

    // The kind text must match the stored kind, and an unknown entry number fails.
    EXPECT_FALSE(f.store->GetdateFromAccess(valueOf(id), "3").ok());
    EXPECT_FALSE(f.store->GetdateFromAccess(999, "0").ok());

    // A stored path from another installation only lends its file name.
    ASSERT_TRUE(f.store->DeleteProgram(valueOf(other)).ok());
    // A stored absolute path is reduced to its file name and resolved under this store's temp/, so
    // the folder parts in the stored text play no part.
    ASSERT_TRUE(f.store->InsertProgram(valueOf(other), "C:\\Halvane\\temp\\..\\x\\7.db").ok());
    EXPECT_EQ(f.store->GetdateFromAccess(valueOf(other), "4").programTable,
              f.dir / "temp" / "7.db");
}

// A stored value that is not what the history wrote names the entry, its table and the value.
TEST(HistoryStore, DamagedValuesNameTheEntryTheTableAndTheValue) {
    struct Case {
        const char* damage; // $ID is the entry's number
        const char* table;
        const char* key;
        std::vector<std::string> argsAfterId;
        const char* english;
    };
    // Each damage writes a value the history would not write. The args carry the entry number
    // first, then the table and the bad value; the time and path cases carry only the value.
    const std::vector<Case> cases = {
        {"UPDATE Bright SET Bright = 'x' WHERE ID = $ID",
         "Bright",
         "HistoryEntryBrightnessNotNumber",
         {"Bright", "x"},
         ": the brightness in Bright \"x\""},
        {"UPDATE Bright SET Bright = '300' WHERE ID = $ID",
         "Bright",
         "HistoryEntryBrightnessOutOfRange",
         {"Bright", "300"},
         "Bright 300 is out of range"},
        {"UPDATE Bright SET Brightauto = '' WHERE ID = $ID",
         "Bright",
         "HistoryEntryAutoFlagNotNumber",
         {"Bright", ""},
         "the automatic flag in Bright \"\""},
        {"UPDATE Bright SET Brightauto = '-1' WHERE ID = $ID",
         "Bright",
         "HistoryEntryAutoFlagOutOfRange",
         {"Bright", "-1"},
         "flag in Bright -1 is out of range"},
        {"UPDATE SYNtime SET Datatimes = 'yesterday' WHERE ID = $ID",
         "SYNtime",
         "HistoryEntryTimeNotForm",
         {"yesterday"},
         "the time \"yesterday\" in SYNtime"},
        {"UPDATE Program SET Path = 'C:\\temp\\' WHERE ID = $ID",
         "Program",
         "HistoryEntryProgramPathNoFile",
         {"C:\\temp\\"},
         "names no file"},
    };
    for (const Case& c : cases) {
        Fixture f;
        const auto id = f.store->recordEntry(input(HistoryEntryType::NormalProgram));
        ASSERT_TRUE(id.ok()) << errorText(id);
        const std::string number = std::to_string(valueOf(id));
        std::string sql = c.damage;
        // $ID is replaced with the entry number before the damage runs on a separate connection.
        sql.replace(sql.find("$ID"), 3, number);
        ASSERT_EQ(RawDb(f.dir / "history.db").exec(sql), SQLITE_OK) << sql;

        const HistoryReplay r = f.store->GetdateFromAccess(valueOf(id), "4");
        ASSERT_FALSE(r.ok()) << c.key;
        EXPECT_EQ(r.error->kind, ErrorKind::Damaged) << c.key;
        EXPECT_EQ(r.error->file, c.table) << c.key;
        EXPECT_EQ(r.error->key, c.key);
        std::vector<std::string> args{number};
        args.insert(args.end(), c.argsAfterId.begin(), c.argsAfterId.end());
        EXPECT_EQ(r.error->args, args) << c.key;
        // The message starts with "history entry" and the number, and it contains the English
        // wording for the key.
        EXPECT_EQ(errorText(r).rfind("history entry " + number, 0), 0u) << errorText(r);
        EXPECT_NE(errorText(r).find(c.english), std::string::npos) << errorText(r);
    }
}

// temp/ gets a nested regular file plus a file link and a folder link that point outside it.
// Deleting must remove regular files at any depth, but neither the links nor what they point to.
TEST(HistoryStore, DeleteAllEmptiesTheTablesAndOnlyRegularFilesInsideTemp) {
    Fixture f;
    ASSERT_TRUE(f.store->recordEntry(input(HistoryEntryType::NormalProgram)).ok());
    ASSERT_TRUE(f.store->recordEntry(input(HistoryEntryType::SpecialProgram)).ok());
    TempDir outside;
    outside.write("keep.txt", "precious");
    outside.write("folder/keep2.txt", "precious too");
    f.dir.write("temp/sub/old.db", "x");
    fs::create_symlink(outside / "keep.txt", f.dir / "temp" / "file-link");
    fs::create_directory_symlink(outside / "folder", f.dir / "temp" / "folder-link");

    const auto status = f.store->deleteAllHistory();
    ASSERT_TRUE(status.ok()) << errorText(status);
    EXPECT_TRUE(f.store->ShowAllList().value().empty());
    RawDb raw(f.dir / "history.db");
    for (const char* table :
         {"Bright", "Bright2", "NormalTimePeriod", "SpecialTimePeriod", "Sn", "SYNtime", "Program"})
        EXPECT_TRUE(raw.rows(std::string("SELECT * FROM ") + table).empty()) << table;
    std::vector<std::string> left;
    // symlink_status looks at links themselves, so both links count as left over, and the folder
    // link is not entered.
    for (const auto& e : fs::recursive_directory_iterator(f.dir / "temp"))
        if (!fs::is_directory(e.symlink_status()))
            left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"file-link", "folder-link"}));
    EXPECT_EQ(outside.read("keep.txt"), "precious");
    EXPECT_EQ(outside.read("folder/keep2.txt"), "precious too");

    // A temp folder that is itself a link is not entered.
    fs::rename(f.dir / "temp", f.dir / "temp-old");
    // With temp/ itself a link to another folder, DeleteProgramALL refuses and leaves that
    // folder's files alone.
    fs::create_directory_symlink(outside.path(), f.dir / "temp");
    const auto refused = f.store->DeleteProgramALL();
    EXPECT_NE(errorText(refused).find("is a link"), std::string::npos) << errorText(refused);
    EXPECT_EQ(outside.read("keep.txt"), "precious");
}

TEST(HistoryStore, LockedReadOnlyAndDamagedDatabasesGiveClearErrors) {
    {
        // A first option of false gives a writable store, and the other connection's exclusive
        // transaction blocks its write.
        Fixture f(HistoryOpenOptions{false, 0});
        RawDb other(f.dir / "history.db");
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        const auto id = f.store->recordEntry(input(HistoryEntryType::NormalProgram));
        EXPECT_NE(errorText(id).find("is locked by another program"), std::string::npos)
            << errorText(id);
        ASSERT_FALSE(id.ok());
        EXPECT_EQ(id.error().kind, ErrorKind::Busy);
        EXPECT_EQ(id.error().file, (f.dir / "history.db").string());
        EXPECT_EQ(id.error().key, "HistoryDatabaseLocked");
        ASSERT_EQ(id.error().args.size(), 2u);
        // args hold the database path and a second value that the message shows in parentheses.
        EXPECT_EQ(id.error().args[0], (f.dir / "history.db").string());
        EXPECT_NE(errorText(id).find("(" + id.error().args[1] + ")"), std::string::npos);
        // A failed recording leaves no program copy behind in temp/.
        EXPECT_TRUE(!fs::exists(f.dir / "temp") || fs::is_empty(f.dir / "temp"));
        other.exec("COMMIT");
        // Once the other connection commits, the same store records normally again.
        EXPECT_TRUE(f.store->recordEntry(input(HistoryEntryType::NormalProgram)).ok());
    }
    {
        Fixture f;
        ASSERT_TRUE(f.store->recordEntry(input(HistoryEntryType::Clock)).ok());
        // A second store opened read-only on the same folder can list entries but can neither
        // record nor delete, and the first store keeps its entry.
        auto readOnly = HistoryStore::open(f.dir.path(), f.clock, HistoryOpenOptions{true, 0});
        ASSERT_TRUE(readOnly.ok()) << errorText(readOnly);
        EXPECT_EQ((*readOnly)->ShowAllList().value().size(), 1u);
        const auto id = (*readOnly)->recordEntry(input(HistoryEntryType::Clock));
        EXPECT_NE(errorText(id).find("is read-only"), std::string::npos) << errorText(id);
        ASSERT_FALSE(id.ok());
        EXPECT_EQ(id.error().kind, ErrorKind::ReadOnly);
        EXPECT_EQ(id.error().key, "HistoryDatabaseReadOnly");
        const auto del = (*readOnly)->deleteAllHistory();
        EXPECT_NE(errorText(del).find("is read-only"), std::string::npos) << errorText(del);
        ASSERT_FALSE(del.ok());
        EXPECT_EQ(del.error().kind, ErrorKind::ReadOnly);
        EXPECT_EQ(f.store->ShowAllList().value().size(), 1u);
    }
    {
        TempDir dir;
        app::VirtualClock clock;
        // Five thousand bytes that are not a SQLite database: opening reports Damaged and leaves
        // the file byte for byte unchanged.
        const std::string garbage(5000, 'Z');
        dir.write("history.db", garbage);
        const auto opened = HistoryStore::open(dir.path(), clock);
        EXPECT_FALSE(opened.ok());
        EXPECT_NE(errorText(opened).find("is damaged"), std::string::npos) << errorText(opened);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().kind, ErrorKind::Damaged);
        EXPECT_EQ(opened.error().key, "HistoryDatabaseDamaged");
        ASSERT_FALSE(opened.error().args.empty());
        EXPECT_EQ(opened.error().args[0], (dir / "history.db").string());
        EXPECT_NE(errorText(opened).find((dir / "history.db").string()), std::string::npos);
        EXPECT_EQ(dir.read("history.db"), garbage);

        // Opening read-only in a folder without history.db reports NotFound with the expected
        // path.
        const auto none = HistoryStore::open(dir / "nowhere", clock, HistoryOpenOptions{true, 0});
        EXPECT_NE(errorText(none).find("no history yet"), std::string::npos) << errorText(none);
        ASSERT_FALSE(none.ok());
        EXPECT_EQ(none.error().kind, ErrorKind::NotFound);
        EXPECT_EQ(none.error().key, "HistoryFileMissing");
        EXPECT_EQ(none.error().args,
                  std::vector<std::string>{(dir / "nowhere" / "history.db").string()});
    }
}

TEST(HistoryStore, AProgramCopyNeverOverwritesAnOlderOne) {
    // A history moved away leaves its copies in temp/; the new history numbers from 1 again.
    Fixture f;
    f.dir.write("temp/1.db", "old table");
    f.dir.write("temp/1-2.MB", "old blob");
    // temp/1.db is taken and 1-2.MB already uses suffix 2, so the copy becomes 1-3.db. The older
    // files keep their contents, and one notice names the taken path, the entry number and the new
    // path.
    const auto id = f.store->recordEntry(input(HistoryEntryType::NormalProgram));
    ASSERT_TRUE(id.ok()) << errorText(id);
    ASSERT_EQ(valueOf(id), 1);
    ASSERT_EQ(id->notices.size(), 1u);
    const fs::path copy = f.dir / "temp" / "1-3.db";
    const Error& notice = id->notices[0];
    EXPECT_NE(notice.message.find((f.dir / "temp" / "1.db").string() + " already exists"),
              std::string::npos)
        << notice.message;
    EXPECT_NE(notice.message.find(copy.string()), std::string::npos) << notice.message;
    EXPECT_EQ(notice.key, "HistoryCopyNameTaken");
    EXPECT_EQ(notice.args,
              (std::vector<std::string>{(f.dir / "temp" / "1.db").string(), "1", copy.string()}));
    EXPECT_EQ(f.dir.read("temp/1.db"), "old table");
    EXPECT_EQ(f.dir.read("temp/1-2.MB"), "old blob");

    // Replay finds the renamed copy, so the stored path, not the entry number alone, decides which
    // file is read.
    const HistoryReplay r = f.store->GetdateFromAccess(valueOf(id), "4");
    ASSERT_TRUE(r.ok()) << errorText(r);
    EXPECT_EQ(r.programTable, copy);
    const auto program = readProjectTable(r.programTable);
    ASSERT_TRUE(program.ok()) << errorText(program);
    EXPECT_EQ(valueOf(program), programRows(3));

    // A free name needs no notice.
    const auto next = f.store->recordEntry(input(HistoryEntryType::SpecialProgram));
    ASSERT_TRUE(next.ok()) << errorText(next);
    EXPECT_TRUE(next->notices.empty());
    // Entry 2 finds 2.db free, so it uses the plain name.
    EXPECT_TRUE(fs::exists(f.dir / "temp" / "2.db"));
}

// A special brightness send goes to Bright2 only, and a special schedule send goes to
// SpecialTimePeriod only. Replay sets the read flags that match.
TEST(HistoryStore, SpecialProgramBrightnessAndScheduleSendsAreKeptApart) {
    Fixture f;
    for (const HistoryEntryType type : {HistoryEntryType::Brightness, HistoryEntryType::Schedule}) {
        HistoryEntryInput in = input(type);
        in.specialProgram = true;
        const auto id = f.store->recordEntry(in);
        ASSERT_TRUE(id.ok()) << errorText(id);
        const HistoryReplay r = f.store->GetdateFromAccess(valueOf(id), historyTypeText(type));
        ASSERT_TRUE(r.ok()) << errorText(r);
        if (type == HistoryEntryType::Brightness) {
            EXPECT_TRUE(r.read.brightness && r.read.specialBrightness);
            EXPECT_FALSE(f.store->GetBright(valueOf(id)).ok());
            EXPECT_EQ(f.store->GetBright2(valueOf(id)).value(), "3,1");
        } else {
            EXPECT_TRUE(r.read.specialPeriods);
            EXPECT_FALSE(r.read.weekSchedule);
            EXPECT_EQ(r.record.SpecilPeriod, "01-02-2024SPECIAL");
            EXPECT_FALSE(f.store->GetNormalTimePeriod(valueOf(id)).ok());
        }
    }
}

// With a file named temp in place of the folder, the program copy fails and nothing is recorded:
// there is no List row and no Sn rows for entry 1.
TEST(HistoryStore, AFailedProgramCopyRecordsNothing) {
    Fixture f;
    f.dir.write("temp", "a file where the folder should be");
    const auto id = f.store->recordEntry(input(HistoryEntryType::SpecialProgram));
    EXPECT_FALSE(id.ok());
    EXPECT_NE(errorText(id).find("temp"), std::string::npos) << errorText(id);
    EXPECT_TRUE(f.store->ShowAllList().value().empty());
    EXPECT_FALSE(f.store->GetSn(1).value().total);
}

} // namespace
} // namespace halvane::program
