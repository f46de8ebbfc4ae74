#pragma once
// The send history: an SQLite database "history.db" in the program folder, created with its
// tables on first use, plus the copies of sent programs as project tables in temp/<id>.db.
//
// Tables and column positions (1 = first column; reads take values by position):
//   List(ID, Datatime, Name, Bianhao)         Bianhao: the entry's key, automatic
//   Bright(ID, Bright, Brightauto)            Bright2(ID, Bright, Brightauto)
//   NormalTimePeriod(ID, time1)               SpecialTimePeriod(Num, ID, time1)
//   Sn(Num, ID, Sn, SnSelect, Master)         SYNtime(Num, ID, Datatimes)
//   Program(Num, ID, Path)
//   Outcome(Num, ID, Sn, Outcome, Step, Message)   how the send ended, per sign (added when
//                                                  the job ends; absent for older entries)
// In every table but List, ID is the Bianhao of the entry the row belongs to; Num is a row key
// nobody reads. Booleans are stored as -1 (true) and 0 (false). Every value reaches SQLite as a
// bound parameter.
//
// Errors are values, never exceptions or crashes: a locked, read-only or damaged database, a
// full disk or an unwritable temp/ folder gives an Error (Busy, ReadOnly, Damaged, NotFound or
// Io; the file or table concerned; what is wrong and what to do) and the caller carries on. In
// particular the send flow sends even when recordEntry() fails.
//
// Typical use:
//   auto opened = HistoryStore::open(ctx.programFolder, ctx.clock);
//   if (!opened.ok()) report(opened.error());            // then send anyway
//   else if (auto id = (*opened)->recordEntry(input); !id.ok()) report(id.error());
//
//   HistoryReplay r = store.GetdateFromAccess(entry.Bianhao, entry.ID);  // the stored type
//   // apply r.record to AppContext / settings (see HistoryReplay), even when !r.ok()
#include "core/Result.h"
#include "core/app/Clock.h"
#include "core/program/HistoryRecords.h"
#include "core/program/ProjectTable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::program {

namespace sqlite {
class Database;
}

// An entry recorded by HistoryStore::recordEntry.
struct RecordedEntry {
    std::int64_t id = 0; // its Bianhao
    // What the caller should tell the user (e.g. a program copy that had to take another name
    // so as not to overwrite an older one), each with its language key.
    std::vector<Error> notices;
};

inline constexpr const char* kHistoryFileName = "history.db";
inline constexpr const char* kHistoryTempFolder = "temp";

// What the send flow records for each entry. Which parts are stored depends on the type
// (historyEntryParts): 0 SYNtime + Sn; 1 Bright + Sn; 2 NormalTimePeriod + Sn; 4
// NormalTimePeriod, Bright, Sn, SYNtime, Program + the program copy; 5 SpecialTimePeriod,
// Bright2, Sn, SYNtime, Program + the program copy.
// A brightness or schedule send of the special program (types 1 and 2 with specialProgram)
// keeps its values where type 5 keeps them, in Bright2 and SpecialTimePeriod, so that its
// replay restores the special program's brightness or special periods.
struct HistoryEntryInput {
    HistoryEntryType type = HistoryEntryType::Clock;
    std::string name;                   // List.Name; single quotes are removed
    std::vector<std::string> signs;     // serial numbers in the order of the send list
    bool isyesorno = false;             // synchronisation as sent, stored as every sign's Master
    bool specialProgram = false;        // types 1, 2: the send was for the special program
    int bright = 0;                     // SaveHistory.Bright
    int brightAuto = 0;                 // SaveHistory.BrightAuto
    std::string normalSchedule;         // SaveHistory.NormalPeriod.time1 (types 2, 4)
    std::string specialSchedule;        // SaveHistory.SpecilPeriod (types 2 special, 5)
    std::vector<ProjectRecord> program; // types 4, 5: the rows of the sent program, row order
};

// The parts of an entry a replay has read, in the order it reads them. A part is set only once
// its row was read and its value checked; the fields of the record behind an unset part hold
// nothing of the entry.
struct HistoryReadParts {
    bool signs = false;             // SnOfLed
    bool clock = false;             // TimeofLed
    bool brightness = false;        // Bright, BrightAuto
    bool specialBrightness = false; // ... of the special program (read from Bright2)
    bool weekSchedule = false;      // NormalPeriod.time1, never empty
    bool specialPeriods = false;    // SpecilPeriod, never empty
    bool program = false;           // Path and programTable
};

// The result of replaying an entry. `record`: openFlog set, Style = type, SnOfLed always, then
// by type (historyEntryParts)
//   0: TimeofLed
//   1: Bright, BrightAuto      -> caller stores them as bright / brightauto, or as Sbright /
//                                 Sbrightauto when they came from Bright2
//   2: NormalPeriod.time1      -> caller hands it to the opening-hours dialog (Writeini), or
//      SpecilPeriod (from SpecialTimePeriod) -> to the special-period dialog
//   4: TimeofLed, Bright, BrightAuto (bright / brightauto), NormalPeriod.time1, Path
//      -> caller makes the normal program active, clears it, opens programTable
//   5: TimeofLed, Bright, BrightAuto (Sbright / Sbrightauto), SpecilPeriod (special-period
//      dialog), Path -> the same with the special program
// When `error` is set (kind, table concerned, message) the replay stopped there: the parts `read`
// lists are valid and the caller restores them (a replay restores everything up to the failure) and
// nothing else.
struct HistoryReplay {
    openHistory record;
    HistoryReadParts read;
    std::filesystem::path programTable; // temp/<file name of Path>; types 4 and 5
    std::optional<Error> error;
    bool ok() const { return !error.has_value(); }
};

// How a send ended for one sign: outcome "succeeded", "failed" or "stopped"; step and message
// say where and why it failed. Sign "*" stands for the steps sent to every sign at once.
struct HistoryOutcome {
    std::string sign;
    std::string outcome;
    std::string step;
    std::string message;
};

// Which of the most recent programs a restore brings back ("ProgramShow", "CurrenShow" 0/1).
enum class HistoryRestore {
    BothPrograms,   // newest type 4 entry, then newest type 5 entry
    NormalProgram,  // newest type 4 entry (caller clears the special program first)
    SpecialProgram, // newest type 5 entry (caller clears the normal program first)
};

struct HistoryOpenOptions {
    bool readOnly = false;    // never create nor change anything (listing, showing)
    int busyTimeoutMs = 1000; // how long to wait for another program's lock
};

class HistoryStore {
  public:
    // Opens programFolder/history.db, creating it and its tables on first use (not when
    // readOnly). A file that is not a database is reported as damaged and left as it is.
    static Result<std::unique_ptr<HistoryStore>> open(const std::filesystem::path& programFolder,
                                                      app::Clock& clock,
                                                      HistoryOpenOptions options = {});
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    const std::filesystem::path& databasePath() const;
    std::filesystem::path tempFolder() const;

    // Records a whole entry in one transaction together with its program copy (types 4, 5):
    // either everything is stored or nothing is. Returns the entry's Bianhao. The copy is
    // temp/<Bianhao>.db; an older file of that name (left by a history that was moved away) is
    // never overwritten: the copy then takes the first free name <Bianhao>-<n>.db, the Program
    // row names it, and a notice says so.
    Result<RecordedEntry> recordEntry(const HistoryEntryInput& input);

    // Replays entry `bianhao` of its type: its signs, then the parts historyEntryParts names.
    HistoryReplay GetdateFromAccess(std::int64_t bianhao, HistoryEntryType type);
    // The same for the type as stored in the list ("0".."5"); a text that names no type is
    // reported as a damaged entry.
    HistoryReplay GetdateFromAccess(std::int64_t bianhao, std::string_view type);

    // Newest type 4 and type 5 entries, by Datatime then Bianhao, newest first.
    struct CurrentPrograms {
        std::optional<HistoryListEntry> normal;
        std::optional<HistoryListEntry> special;
    };
    Result<CurrentPrograms> findCurrentPrograms();
    // Replays the entries the restore asks for, in order (none when there is no such entry).
    // Restoring never starts a send.
    Result<std::vector<HistoryReplay>> restoreCurrentPrograms(HistoryRestore which);

    // The delete-all button: every table emptied in one transaction, then every regular file
    // below temp/ removed (links are neither followed nor removed; a temp/ that is itself a
    // link is refused).
    Result<void> deleteAllHistory();

    // ---- the single operations on the tables ----
    Result<std::int64_t> InsertList(std::string_view ID, std::string_view Datatime,
                                    std::string_view Nam);
    Result<std::vector<HistoryListEntry>> ShowAllList(); // by Bianhao, newest first
    Result<void> DeleteList(std::int64_t ID);
    Result<void> DeleteAll();

    Result<void> InsertBright(std::int64_t ID, int Bright, int Brightauto);
    Result<void> InsertBright2(std::int64_t ID, int Bright, int Brightauto);
    Result<std::string> GetBright(std::int64_t ID); // "level,auto" of the first row
    Result<std::string> GetBright2(std::int64_t ID);
    Result<void> DeleteBright(std::int64_t ID);
    Result<void> DeleteBright2(std::int64_t ID);
    Result<void> DeleteBrightALL();
    Result<void> DeleteBright2ALL();

    Result<void> InsertNormalTimePeriod(std::int64_t ID, std::string_view time1);
    Result<TimePeriod> GetNormalTimePeriod(std::int64_t ID); // time1 of the last row
    Result<void> DeleteNormalTimePeriod(std::int64_t ID);
    Result<void> DeleteNormalTimePeriodALL();

    Result<void> InsertSpecialTimePeriod(std::int64_t ID, std::string_view time1);
    Result<std::string> GetSpecialTimePeriod(std::int64_t ID); // of the first row
    Result<void> DeleteSpecialTimePeriod(std::int64_t ID);
    Result<void> DeleteSpecialTimePeriodALL();

    // The outcome rows of an entry, replacing any it had (one transaction); in insertion
    // order. An older database without the table gives none.
    Result<void> InsertOutcomes(std::int64_t ID, const std::vector<HistoryOutcome>& outcomes);
    Result<std::vector<HistoryOutcome>> GetOutcomes(std::int64_t ID);

    Result<void> InsertSn(std::int64_t ID, std::string_view Sn, bool SnSelect, bool Master);
    Result<SnStruct> GetSn(std::int64_t ID); // every row, in insertion order
    Result<void> DeleteSn(std::int64_t ID);
    Result<void> DeleteSnALL();

    Result<void> InserttimeField(std::int64_t ID, const app::LocalTime& datetime);
    Result<app::LocalTime> GettimeField(std::int64_t ID); // of the first row
    Result<void> DeletetimeField(std::int64_t ID);
    Result<void> DeletetimeALL();

    Result<void> InsertProgram(std::int64_t ID, std::string_view Path);
    Result<std::string> GetProgram(std::int64_t ID); // of the first row
    Result<void> DeleteProgram(std::int64_t ID);
    // Empties Program, then removes every regular file below temp/ (see deleteAllHistory).
    Result<void> DeleteProgramALL();

  private:
    HistoryStore(std::filesystem::path programFolder, app::Clock& clock,
                 std::unique_ptr<sqlite::Database> db);

    std::filesystem::path programFolder_;
    app::Clock& clock_;
    std::unique_ptr<sqlite::Database> db_;
};

// Removes every regular file below `folder`, recursively, following no link. Fails naming the
// file or folder concerned. A missing folder is fine.
Result<void> deleteRegularFilesBelow(const std::filesystem::path& folder);

} // namespace halvane::program