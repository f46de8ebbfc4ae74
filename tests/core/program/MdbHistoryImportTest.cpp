/*
 * Tests the import of an old Access history. parseMdbExportCsv turns each table's CSV text, as
 * mdb-export prints it, into an MdbTable, and tablesOf gathers these into MdbHistoryTables.
 * importHistoryTables then records the entries in a HistoryStore under a home folder and copies
 * each entry's program files from the old temp folder. importMdbHistory does the same, but first
 * runs an export tool on a file to get the tables. Each Fixture gives a fresh home folder, a fresh
 * old folder and a fixed clock, so the new numbers, the notices and the copied files can be
 * checked after every import.
 */
#include "core/program/MdbHistoryImport.h"
#include "core/platform/ProcessLaunch.h"
#include "core/program/HistoryStore.h"
#include "support/ResultText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace halvane::test {
// The Bianhao of a recorded entry.
inline std::int64_t valueOf(const Result<program::RecordedEntry>& result) {
    return result.value().id;
}
} // namespace halvane::test
using halvane::test::errorText;
using halvane::test::valueOf;

namespace halvane::program {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The tables of an old history.mdb as `mdb-export FILE TABLE` prints them: three entries
// (a normal program, a special program, a clock setting), child rows in file order, entry 7
// with an apostrophe-free name and a row of an entry that no longer exists (ID 99).
const std::map<std::string, std::string> kOldHistoryCsv = {
    {"List", "ID,Datatime,Name,Bianhao\n"
             "\"4\",\"2019-03-04 10:22:05\",\"Programme normal\",7\n"
             "\"5\",\"2019-03-05 18:00:00\",\"Programme de garde, \"\"nuit\"\"\",8\n"
             "\"0\",\"2019-03-06 09:00:00\",\"REGLER L'HEURE\",9\n"},
    {"Bright", "ID,Bright,Brightauto\n7,\"2\",\"0\"\n"},
    {"Bright2", "ID,Bright,Brightauto\n8,\"3\",\"1\"\n"},
    {"NormalTimePeriod", "ID,time1\n7,\"08001200NORMAL\"\n"},
    {"SpecialTimePeriod", "Num,ID,time1\n1,8,\"01-02-2024SPECIAL\nsecond line\"\n2,99,\"x\"\n"},
    {"Sn", "Num,ID,Sn,SnSelect,Master\n1,7,\"LD010-0001\",1,0\n2,8,\"LD010-0001\",1,1\n"
           "3,8,\"HD020-0002\",1,0\n4,9,\"GB030-0003\",1,0\n"},
    {"SYNtime", "Num,ID,Datatimes\n1,7,\"2019-03-04 10:22:05\"\n2,8,\"05/03/2019 18:00:00\"\n"
                "3,9,\"2019-03-06 09:00:00\"\n"},
    {"Program", "Num,ID,Path\n1,7,\"C:\\Orvenna\\temp\\7.db\"\n2,8,\"C:\\Orvenna\\temp\\8.db\"\n"},
};

// Parses every CSV text and stores it under its table name. A parse failure is reported with the
// table's name but does not stop the test: valueOr stores an empty table, so the import still runs
// and can report its own error.
MdbHistoryTables tablesOf(const std::map<std::string, std::string>& csv) {
    MdbHistoryTables tables;
    for (const auto& [name, text] : csv) {
        auto table = parseMdbExportCsv(text);
        EXPECT_TRUE(table.ok()) << name << ": " << errorText(table);
        tables[name] = table.valueOr({});
    }
    return tables;
}

// The real tool counts as missing only when it cannot be started at all, which is when startError
// is set; its version output is not looked at.
bool mdbExportMissing() {
    return platform::runProgramCapturingOutput("mdb-export", {"--version"}).startError.has_value();
}

// The constructor writes program copies only for entries 7 and 8, and only entry 7 has an .mb file
// beside its .db. Entry 9, the clock setting, has no Program row in kOldHistoryCsv.
struct Fixture {
    TempDir home;
    TempDir old; // the Windows installation: its temp\ with the program copies
    // A fixed time, so that every store opened in one test sees the same clock.
    app::VirtualClock clock{app::LocalTime{2026, 12, 17, 8, 0, 0, 4}};

    Fixture() {
        old.write("temp/7.db", "normal program table");
        old.write("temp/7.mb", "normal program blobs");
        old.write("temp/8.db", "special program table");
    }
    // The old temp folder is where program copies are looked up, and "history.mdb" is the file
    // name that notices and errors quote.
    Result<MdbImport> import(const MdbHistoryTables& tables) {
        return importHistoryTables(home.path(), clock, tables, old / "temp", "history.mdb");
    }
    // Opens the store afresh on each call, so it sees only what an import has left on disk.
    std::vector<HistoryListEntry> entries() {
        auto opened = HistoryStore::open(home.path(), clock);
        EXPECT_TRUE(opened.ok()) << errorText(opened);
        return (*opened)->ShowAllList().value();
    }
};

TEST(MdbExportCsv, ReadsQuotedCommasQuotesAndLineBreaksAndRefusesBrokenText) {
    // The header ends in \r\n. The first row holds a quoted comma with doubled quotes and a value
    // that spans two lines, and "3," gives an empty last value, so exactly two rows are expected.
    const auto parsed = parseMdbExportCsv("A,B\r\n\"x, \"\"y\"\"\",\"l1\nl2\"\n3,\n");
    ASSERT_TRUE(parsed.ok()) << errorText(parsed);
    const MdbTable& table = *parsed;
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0][0], "x, \"y\"");
    EXPECT_EQ(table.rows[0][1], "l1\nl2");
    EXPECT_EQ(table.rows[1][1], "");

    // In order: an unclosed quote, a row wider than its header, text after a closing quote, and no
    // text at all. Each is Damaged.
    for (const char* broken : {"A,B\n\"open,1\n", "A,B\n1,2,3\n", "A\n\"a\"b\n", ""})
        EXPECT_EQ(parseMdbExportCsv(broken).error().kind, ErrorKind::Damaged) << broken;

    // Each fault has its sentence, with the line or row and the counts as values.
    struct Case {
        const char* text;
        const char* key;
        std::vector<std::string> args;
        const char* english;
    };
    const std::vector<Case> cases = {
        {"A,B\n1,2\n\"open,1", "ImportCsvQuoteNotClosed", {"3"}, "line 3: a quote is never closed"},
        {"A,B\n1,2,3\n", "ImportCsvRowWidth", {"1", "3", "2"}, "row 1 has 3 values for 2 columns"},
        {"A\n\"a\"b\n", "ImportCsvTextAfterQuote", {"2"}, "line 2: text after a closing quote"},
        {"", "ImportCsvNoHeader", {}, "no header row"},
    };
    for (const Case& c : cases) {
        const auto parsed = parseMdbExportCsv(c.text);
        ASSERT_FALSE(parsed.ok()) << c.key;
        EXPECT_EQ(parsed.error().key, c.key);
        EXPECT_EQ(parsed.error().args, c.args) << c.key;
        EXPECT_EQ(parsed.error().message, c.english);
    }
}

TEST(MdbHistoryImport, WhatIsLeftOutIsToldWithItsKeyAndValues) {
    // The base List holds only entry 7. Rows that the other tables keep for entries 8, 9 and 99
    // must bring no notice, because each case below expects exactly one.
    const std::string list = "ID,Datatime,Name,Bianhao\n"
                             "\"4\",\"2019-03-04 10:22:05\",\"Programme normal\",7\n";
    struct Case {
        const char* label;
        std::map<std::string, std::string> changed; // tables replaced in the old history
        const char* key;
        std::vector<std::string> args;
        std::string english;
    };
    // Each case adds one faulty List row or replaces SYNtime. Args put the entry number first when
    // there is one, then the file name, then the offending text. "number twice" repeats entry 7,
    // so the appended row is the one left out.
    const std::vector<Case> cases = {
        {"no number",
         {{"List", list + "\"0\",\"2019-03-06 09:00:00\",\"X\",abc\n"}},
         "ImportEntryWithoutNumber",
         {"history.mdb", "abc"},
         "an entry of history.mdb without a number (\"abc\") was left out"},
        {"unknown type",
         {{"List", list + "\"zz\",\"2019-03-06 09:00:00\",\"X\",9\n"}},
         "ImportEntryUnknownType",
         {"9", "history.mdb", "zz"},
         "entry 9 of history.mdb has the unknown type \"zz\" and was left out"},
        {"unreadable date",
         {{"List", list + "\"0\",\"someday\",\"X\",9\n"}},
         "ImportEntryUnreadableDate",
         {"9", "history.mdb", "someday"},
         "entry 9 of history.mdb has the unreadable date \"someday\" and was left out"},
        {"number twice",
         {{"List", list + "\"0\",\"2019-03-06 09:00:00\",\"X\",7\n"}},
         "ImportEntryTwice",
         {"7", "history.mdb"},
         "entry number 7 appears twice in history.mdb; the second was left out"},
        {"clock time",
         {{"List", list}, {"SYNtime", "Num,ID,Datatimes\n1,7,\"noon\"\n"}},
         "ImportClockTimeUnreadable",
         {"7", "history.mdb", "noon"},
         "entry 7 of history.mdb: the clock time \"noon\" is unreadable; the entry's date is "
         "used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fixture f;
        auto csv = kOldHistoryCsv;
        for (const auto& [name, text] : c.changed)
            csv[name] = text;
        // The import still succeeds: a bad row becomes a notice, not an error.
        const auto result = f.import(tablesOf(csv));
        ASSERT_TRUE(result.ok()) << errorText(result);
        ASSERT_EQ(result->notices.size(), 1u);
        const Error& notice = result->notices.front();
        EXPECT_EQ(notice.key, c.key);
        EXPECT_EQ(notice.args, c.args);
        EXPECT_EQ(notice.message, c.english);
    }

    // A program copy that is not in the old temp folder: the entry comes without it.
    Fixture f;
    auto csv = kOldHistoryCsv;
    csv["Program"] = "Num,ID,Path\n1,7,\"C:\\Orvenna\\temp\\7.db\"\n2,8,\"C:\\Orvenna\\temp\\"
                     "x8.db\"\n";
    fs::remove(f.old / "temp" / "8.db");
    const auto result = f.import(tablesOf(csv));
    ASSERT_TRUE(result.ok()) << errorText(result);
    ASSERT_EQ(result->notices.size(), 1u);
    const std::string missing = (f.old / "temp" / "x8.db").string();
    EXPECT_EQ(result->notices.front().key, "ImportProgramCopyMissing");
    EXPECT_EQ(result->notices.front().args,
              (std::vector<std::string>{"8", "history.mdb", missing}));
    EXPECT_EQ(result->notices.front().message,
              "entry 8 of history.mdb: its program copy " + missing +
                  " is missing; replaying it gives an empty program");
}

TEST(MdbHistoryImport, AddsEveryEntryWithItsRowsUnderNewNumbersAndReplaysIt) {
    Fixture f;
    // An entry already recorded here keeps its number; the imported ones follow it.
    {
        auto store = HistoryStore::open(f.home.path(), f.clock).value();
        HistoryEntryInput clockEntry;
        clockEntry.name = "SET TIME";
        clockEntry.signs = {"LD010-0001"};
        ASSERT_TRUE(store->recordEntry(clockEntry).ok());
    }
    const auto result = f.import(tablesOf(kOldHistoryCsv));
    ASSERT_TRUE(result.ok()) << errorText(result);
    // The entry recorded above is number 1, so List's entries 7, 8 and 9 become 2, 3 and 4 in file
    // order.
    ASSERT_EQ(result->added, (std::vector<std::int64_t>{2, 3, 4}));

    auto store = HistoryStore::open(f.home.path(), f.clock).value();
    const auto list = store->ShowAllList().value();
    ASSERT_EQ(list.size(), 4u);
    // Entry 9 became 4 and kept type "0". Its name lost the apostrophe: "REGLER L'HEURE" became
    // "REGLER LHEURE".
    EXPECT_EQ(list[0], (HistoryListEntry{"0", "2019-03-06 09:00:00", "REGLER LHEURE", 4}));
    EXPECT_EQ(list[1].Name, "Programme de garde, \"nuit\"");

    // The special program: its periods, its brightness from Bright2, both signs with the
    // master flag of the first, the clock time read in the day-first system form, and its
    // program copy under the new number.
    const HistoryReplay special = store->GetdateFromAccess(3, "5");
    ASSERT_TRUE(special.ok()) << errorText(special);
    EXPECT_EQ(special.record.SpecilPeriod, "01-02-2024SPECIAL\nsecond line");
    EXPECT_EQ(special.record.Bright, 3);
    EXPECT_EQ(special.record.BrightAuto, 1);
    EXPECT_EQ(special.record.SnOfLed.Sn, (std::vector<std::string>{"LD010-0001", "HD020-0002"}));
    EXPECT_EQ(special.record.SnOfLed.Master, (std::vector<bool>{true, false}));
    EXPECT_EQ(formatHistoryTime(special.record.TimeofLed), "2019-03-05 18:00:00");
    EXPECT_EQ(special.programTable, f.home / "temp" / "3.db");
    EXPECT_EQ(f.home.read("temp/3.db"), "special program table");

    // Entry 7 (type 4) became 2, and both its .db and its .mb were copied under that number.
    const HistoryReplay normal = store->GetdateFromAccess(2, "4");
    ASSERT_TRUE(normal.ok()) << errorText(normal);
    EXPECT_EQ(normal.record.NormalPeriod.time1, "08001200NORMAL");
    EXPECT_EQ(f.home.read("temp/2.db"), "normal program table");
    EXPECT_EQ(f.home.read("temp/2.mb"), "normal program blobs");
    EXPECT_EQ(store->GetSn(4).value().Sn, (std::vector<std::string>{"GB030-0003"}));
}

TEST(MdbHistoryImport, ImportingTheSameFileAgainAddsNothing) {
    Fixture f;
    // The first import adds all three entries; the second finds each one already present and adds
    // nothing.
    ASSERT_EQ(f.import(tablesOf(kOldHistoryCsv))->added.size(), 3u);
    const auto again = f.import(tablesOf(kOldHistoryCsv));
    ASSERT_TRUE(again.ok()) << errorText(again);
    EXPECT_TRUE(again->added.empty());
    EXPECT_EQ(again->alreadyPresent, 3);
    EXPECT_EQ(f.entries().size(), 3u);

    // The same send to other signs is another entry.
    auto other = kOldHistoryCsv;
    // Only entry 7's sign changes, so the signs are part of what makes an entry the same: that one
    // entry is added again, and the other two count as present.
    other["Sn"] = "Num,ID,Sn,SnSelect,Master\n1,7,\"LD010-0009\",1,0\n2,8,\"LD010-0001\",1,1\n"
                  "3,8,\"HD020-0002\",1,0\n4,9,\"GB030-0003\",1,0\n";
    const auto changed = f.import(tablesOf(other));
    EXPECT_EQ(changed->added.size(), 1u);
    EXPECT_EQ(changed->alreadyPresent, 2);
}

TEST(MdbHistoryImport, AFileWithAWrongTableIsRefusedWithItsNameAndAddsNothing) {
    struct Case {
        const char* table;
        const char* csv;
        const char* key;
        const char* firstValue;
    };
    // Sn keeps only Num and ID, and List lacks its Bianhao column. Either one makes the whole file
    // refused, and args[0] names the table.
    const Case cases[] = {
        {"Sn", "Num,ID\n1,7\n", "ImportTableTooFewColumns", "Sn"}, // columns missing
        {"List", "ID,Datatime\n\"4\",\"2019-03-04\"\n", "ImportTableTooFewColumns",
         "List"}, // List without its key
    };
    for (const auto& c : cases) {
        Fixture f;
        auto csv = kOldHistoryCsv;
        csv[c.table] = c.csv;
        const auto result = f.import(tablesOf(csv));
        ASSERT_FALSE(result.ok()) << c.table;
        EXPECT_EQ(result.error().kind, ErrorKind::Damaged) << c.table;
        EXPECT_EQ(result.error().file, "history.mdb") << c.table;
        EXPECT_NE(errorText(result).find("history.mdb"), std::string::npos) << errorText(result);
        EXPECT_NE(errorText(result).find(c.table), std::string::npos) << errorText(result);
        EXPECT_EQ(result.error().key, c.key);
        ASSERT_FALSE(result.error().args.empty());
        EXPECT_EQ(result.error().args[0], c.firstValue);
        // A refused file leaves nothing behind: no entries, and no program copy under the first
        // new number.
        EXPECT_TRUE(f.entries().empty());
        EXPECT_FALSE(fs::exists(f.home / "temp" / "1.db"));
    }
}

TEST(MdbHistoryImport, ReadsEveryTableThroughMdbExportAndFindsTheProgramCopiesBesideTheFile) {
    // A stand-in for mdb-export that prints the fixture's tables, checks how it is called, and
    // answers as mdb-export does for a table the file does not have (here Bright2).
    Fixture f;
    // The folder gets a different case, so the import must still find the program copies beside
    // the file when the folder is named Temp.
    fs::rename(f.old / "temp", f.old / "Temp"); // as copied from a Windows folder
    const fs::path mdb = f.old.write("history.mdb", "Standard Jet DB");
    // The script exits 9 unless its first three arguments are "-D %Y-%m-%d -T" and the fifth is
    // the .mdb path. The sixth argument picks the table.
    std::string script = "#!/bin/sh\n"
                         "[ \"$1 $2 $3\" = \"-D %Y-%m-%d -T\" ] || exit 9\n"
                         "[ \"$5\" = \"" +
                         mdb.string() +
                         "\" ] || exit 9\n"
                         "case \"$6\" in\n";
    // Bright2 gets no case, so the script answers as the tool does for a table the file lacks. The
    // import reports this in its first notice and goes on.
    for (const auto& [name, csv] : kOldHistoryCsv) {
        if (name == "Bright2")
            continue;
        f.old.write("csv/" + name + ".csv", csv);
        script += "  " + name + ") cat '" + (f.old / "csv" / (name + ".csv")).string() + "';;\n";
    }
    script += "  *) echo \"Error: Table $6 does not exist in this database.\" >&2; exit 1;;\n"
              "esac\n";
    const fs::path tool = f.old.write("mdb-export", script);
    // Only the owner's exec bit is added, which is enough for the test process to run the script.
    fs::permissions(tool, fs::perms::owner_exec, fs::perm_options::add);

    const auto result = importMdbHistory(f.home.path(), f.clock, mdb, tool.string());
    ASSERT_TRUE(result.ok()) << errorText(result);
    EXPECT_EQ(result->added.size(), 3u);
    ASSERT_FALSE(result->notices.empty());
    EXPECT_NE(result->notices.front().message.find("Bright2"), std::string::npos);
    EXPECT_EQ(result->notices.front().key, "ImportTableMissing");
    // The home starts empty, so entries 7 and 8 become 1 and 2 here.
    EXPECT_EQ(f.home.read("temp/1.db"), "normal program table");
    EXPECT_EQ(f.home.read("temp/2.db"), "special program table");
}

TEST(MdbHistoryImport, ANonAccessFileIsRefusedByMdbExportWithItsName) {
    Fixture f;
    // A tool name that cannot be started gives NotFound. The error names the tool and mentions
    // mdbtools.
    const auto noTool = importMdbHistory(f.home.path(), f.clock, f.old / "temp" / "7.db",
                                         "halvane-no-such-mdb-export");
    EXPECT_NE(errorText(noTool).find("mdbtools"), std::string::npos) << errorText(noTool);
    ASSERT_FALSE(noTool.ok());
    EXPECT_EQ(noTool.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(noTool.error().file, "halvane-no-such-mdb-export");
    if (mdbExportMissing())
        GTEST_SKIP() << "mdb-export (package mdbtools) is not installed";
    // 4096 bytes of 'x' are not an Access file. The real tool refuses them, and the error is
    // Damaged and names the file.
    const fs::path fake = f.old.write("history.mdb", std::string(4096, 'x'));
    const auto result = importMdbHistory(f.home.path(), f.clock, fake);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::Damaged);
    EXPECT_EQ(result.error().file, fake.string());
    EXPECT_NE(errorText(result).find(fake.string()), std::string::npos) << errorText(result);
    EXPECT_TRUE(f.entries().empty());

    // A file that does not exist gives NotFound, and its name appears in the text.
    const auto missing = importMdbHistory(f.home.path(), f.clock, f.old / "nothing.mdb");
    EXPECT_NE(errorText(missing).find("nothing.mdb"), std::string::npos) << errorText(missing);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
}

} // namespace
} // namespace halvane::program
