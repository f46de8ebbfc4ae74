/*
 * Keeps the send history in an SQLite file in the program folder. Each entry has one List row
 * keyed by its Bianhao, and side tables for signs, brightness, schedules, clock time, program path
 * and outcomes point at that key through their ID column. recordEntry writes one entry and its
 * program copy in a single transaction, and GetdateFromAccess reads an entry back part by part,
 * following historyEntryParts. Every public function runs its body inside guarded or
 * guardedStatus, which turn the Failure exceptions raised by the helpers and the SQLite layer into
 * a returned Error.
 */
#include "core/program/HistoryStore.h"

#include "core/program/FileErrorKinds.h"
#include "core/program/ProgramMessages.h"
#include "core/program/SqliteDatabase.h"
#include "core/program/paradox/ParadoxFiles.h"

#include <charconv>
#include <system_error>

namespace halvane::program {
namespace {

namespace fs = std::filesystem;
using sqlite::Database;
using sqlite::Statement;

// Column positions keep the layout every reader relies on; the Num columns are row keys only.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS List (ID TEXT, Datatime TEXT, Name TEXT,
                                 Bianhao INTEGER PRIMARY KEY AUTOINCREMENT);
CREATE TABLE IF NOT EXISTS Bright (ID INTEGER, Bright TEXT, Brightauto TEXT);
CREATE TABLE IF NOT EXISTS Bright2 (ID INTEGER, Bright TEXT, Brightauto TEXT);
CREATE TABLE IF NOT EXISTS NormalTimePeriod (ID INTEGER, time1 TEXT);
CREATE TABLE IF NOT EXISTS SpecialTimePeriod (Num INTEGER PRIMARY KEY AUTOINCREMENT,
                                              ID INTEGER, time1 TEXT);
CREATE TABLE IF NOT EXISTS Sn (Num INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT,
                               SnSelect INTEGER, Master INTEGER);
CREATE TABLE IF NOT EXISTS SYNtime (Num INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER,
                                    Datatimes TEXT);
CREATE TABLE IF NOT EXISTS Program (Num INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER,
                                    Path TEXT);
CREATE TABLE IF NOT EXISTS Outcome (Num INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER,
                                    Sn TEXT, Outcome TEXT, Step TEXT, Message TEXT);
)sql";

// Tables in the order the delete-all button empties them.
constexpr const char* kAllTables[] = {
    "List",    "Bright",  "Bright2", "NormalTimePeriod", "Sn", "SpecialTimePeriod",
    "SYNtime", "Program", "Outcome"};

// A failure found by this file's code, raised inside it and returned at its public functions.
class Failure : public ErrorException {
  public:
    using ErrorException::ErrorException;
    // Builds the keyed Error from a kind, the file or table it concerns, a sentence and its
    // arguments, so helpers can throw it directly.
    Failure(ErrorKind kind, std::string file, const MessageTemplate& sentence,
            std::vector<std::string> args)
        : ErrorException(keyedError(kind, std::move(file), sentence, std::move(args))) {}
};

// A value read from `table` that is not what the history wrote.
Failure damaged(const std::string& table, const MessageTemplate& sentence,
                std::vector<std::string> args) {
    // Damaged marks a stored value the history did not write in this form, as distinct from a
    // missing row, which is NotFound.
    return Failure(ErrorKind::Damaged, table, sentence, std::move(args));
}

// The table `table` has fewer columns than the history writes.
Failure tooFewColumns(const std::string& table, const Database& db, int columns) {
    // The arguments are the table, the database file and the number of columns found.
    return damaged(table, messages::kHistoryTableTooFewColumns,
                   {table, db.path().string(), std::to_string(columns)});
}

// The Error of whatever stopped `body`.
Error caughtError(const fs::path& database) {
    // Rethrows the exception in flight, so this may be called only from inside a catch block. An
    // ErrorException keeps its own Error, any other std::exception becomes an Io error on the
    // database path, and anything else escapes.
    try {
        throw;
    } catch (const ErrorException& e) { // this file's failures and the SQLite layer's
        return e.error();
    } catch (const std::exception& e) {
        return {ErrorKind::Io, database.string(), e.what()};
    }
}

// Runs body and returns its value as a Result, or the Error of whatever it threw; body must return
// a value.
template <class F> auto guarded(const fs::path& database, F&& body) -> Result<decltype(body())> {
    try {
        return body();
    } catch (...) {
        return caughtError(database);
    }
}

// The same for bodies that return nothing: an empty success, or the caught Error.
template <class F> Result<void> guardedStatus(const fs::path& database, F&& body) {
    try {
        body();
    } catch (...) {
        return caughtError(database);
    }
    return {};
}

// True is stored as -1 and false as 0; GetSn reads any non-zero value back as true.
std::int64_t boolValue(bool b) {
    return b ? -1 : 0;
}

// The rows of `table` that belong to entry `id`, in the order they were inserted.
Statement selectRows(Database& db, const std::string& table) {
    // The caller binds the entry's ID to ?1. Table names come from this file's literals and are
    // concatenated into the SQL, not bound.
    return Statement(db, "SELECT * FROM " + table + " WHERE ID = ?1 ORDER BY rowid");
}

// Column at 1-based `position` of the first row (or the last with `last`) of entry `id`.
std::string readColumn(Database& db, const std::string& table, std::int64_t id, int position,
                       bool last = false) {
    // Example: readColumn(db, "SYNtime", 7, 3) returns column 3 (Datatimes) of entry 7's first
    // SYNtime row. With last set it takes the newest row instead, which the week schedule relies
    // on.
    Statement s(db, "SELECT * FROM " + table + " WHERE ID = ?1 ORDER BY rowid" +
                        (last ? " DESC" : "") + " LIMIT 1");
    s.bind(1, id);
    // A missing row is NotFound, not Damaged, so callers can tell a missing part from a bad value.
    if (!s.step())
        throw Failure(ErrorKind::NotFound, table, messages::kHistoryEntryNoRow,
                      {std::to_string(id), table});
    // SELECT * returns the table's actual columns, so a table with fewer columns than the history
    // writes is caught here before text() reads past its end.
    if (s.columns() < position)
        throw tooFewColumns(table, db, s.columns());
    return s.text(position - 1);
}

// Replay uses this to find which program's table holds a brightness or schedule part.
bool hasRow(Database& db, const std::string& table, std::int64_t id) {
    Statement s(db, "SELECT 1 FROM " + table + " WHERE ID = ?1 LIMIT 1");
    s.bind(1, id);
    return s.step();
}

// True when `folder` holds <stem>.db or <stem>.mb in any case of letters: a program copy (or
// its BLOB file) of that name exists and must not be overwritten.
bool copyNameTaken(const fs::path& folder, const std::string& stem) {
    // ASCII-only lowering, enough to compare names made of digits, a dash and the two extensions.
    const auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    const std::string table = lower(stem + ".db");
    const std::string blob = lower(stem + ".mb");
    std::error_code ec;
    // Listing stops at the first error. A folder that cannot be listed throws, so a name that may
    // already be taken is never reused.
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = lower(it->path().filename().string());
        if (name == table || name == blob)
            return true;
    }
    if (ec)
        throw Failure(fileErrorKind(ec, false), folder.string(), messages::kHistoryFolderCannotList,
                      {folder.string(), ec.message()});
    return false;
}

void deleteById(Database& db, const std::string& table, std::int64_t id) {
    Statement(db, "DELETE FROM " + table + " WHERE ID = ?1").bind(1, id).run();
}

// Empties the table but keeps it; AUTOINCREMENT keys continue from where they were.
void deleteEvery(Database& db, const std::string& table) {
    Statement(db, "DELETE FROM " + table).run();
}

// A byte stored as text in `table` for history entry `id`; the sentences say what it is.
std::uint8_t parseByte(const std::string& text, std::int64_t id, const std::string& table,
                       const MessageTemplate& notNumber, const MessageTemplate& outOfRange) {
    int v = 0;
    const auto* end = text.data() + text.size();
    // from_chars rejects a plus sign and leading spaces, and ptr != end rejects trailing
    // characters. Example: "12 " fails as not a number, "300" as out of range.
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end)
        throw damaged(table, notNumber, {std::to_string(id), table, text});
    if (v < 0 || v > 255)
        throw damaged(table, outOfRange, {std::to_string(id), table, text});
    return static_cast<std::uint8_t>(v);
}

// File name part of a stored path, whichever separator it was written with.
std::string storedFileName(const std::string& path) {
    // Example: "temp\\7.db" and "temp/7.db" both give "7.db". A path ending in a separator gives
    // an empty name.
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

// Removes the regular files anywhere under folder and leaves its subfolders. It does nothing when
// folder does not exist or its status cannot be read. A symbolic link given as folder is refused,
// and links met inside are not followed, since only entries whose own status is a regular file are
// collected.
Result<void> deleteRegularFilesBelow(const fs::path& folder) {
    std::error_code ec;
    const auto status = fs::symlink_status(folder, ec);
    if (ec || !fs::exists(status))
        return {};
    if (fs::is_symlink(status))
        return keyedError(ErrorKind::RefusedInput, folder.string(), messages::kHistoryFolderIsLink,
                          {folder.string()});
    if (!fs::is_directory(status))
        return keyedError(ErrorKind::RefusedInput, folder.string(),
                          messages::kHistoryFolderNotFolder, {folder.string()});
    // All files are gathered before any is removed, so deleting does not disturb the running
    // iteration.
    std::vector<fs::path> files;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code statusError;
        if (fs::is_regular_file(it->symlink_status(statusError)) && !statusError)
            files.push_back(it->path());
    }
    if (ec)
        return keyedError(fileErrorKind(ec, false), folder.string(),
                          messages::kHistoryFolderCannotList, {folder.string(), ec.message()});
    for (const auto& file : files) {
        // remove returns false without an error when the file is already gone, which does not
        // count as a failure.
        if (!fs::remove(file, ec) && ec)
            return keyedError(fileErrorKind(ec, true), file.string(),
                              messages::kHistoryFileCannotDelete, {file.string(), ec.message()});
    }
    return {};
}

HistoryStore::HistoryStore(fs::path programFolder, app::Clock& clock,
                           std::unique_ptr<sqlite::Database> db)
    : programFolder_(std::move(programFolder)), clock_(clock), db_(std::move(db)) {}

HistoryStore::~HistoryStore() = default;

// A read-only open requires an existing file and probes sqlite_master, so a file that is not a
// usable database fails here rather than at the first query. A writable open creates any missing
// tables in one transaction.
Result<std::unique_ptr<HistoryStore>>
HistoryStore::open(const fs::path& programFolder, app::Clock& clock, HistoryOpenOptions options) {
    const fs::path path = programFolder / kHistoryFileName;
    return guarded(path, [&] {
        std::error_code ec;
        // Checked before the Database is constructed, so a missing file gets its own NotFound
        // message.
        if (options.readOnly && !fs::exists(path, ec))
            throw Failure(ErrorKind::NotFound, path.string(), messages::kHistoryFileMissing,
                          {path.string()});
        auto db = std::make_unique<Database>(path, true, options.readOnly, options.busyTimeoutMs);
        if (options.readOnly) {
            Statement probe(*db, "SELECT count(*) FROM sqlite_master");
            probe.run();
        } else {
            sqlite::Transaction tx(*db);
            // CREATE TABLE IF NOT EXISTS leaves existing tables and their rows untouched.
            db->execute(kSchema);
            tx.commit();
        }
        return std::unique_ptr<HistoryStore>(new HistoryStore(programFolder, clock, std::move(db)));
    });
}

const fs::path& HistoryStore::databasePath() const {
    return db_->path();
}

// Where the program copies of full sends live; recordEntry writes into it and replay looks up
// files in it.
fs::path HistoryStore::tempFolder() const {
    return programFolder_ / kHistoryTempFolder;
}

// ---- recording ---------------------------------------------------------------------------

Result<RecordedEntry> HistoryStore::recordEntry(const HistoryEntryInput& input) {
    // Paths of the program copy once written, so the files can be removed if the transaction does
    // not commit.
    std::vector<fs::path> written;
    // Non-fatal notes returned with the entry, such as a copy saved under another name.
    std::vector<Error> notices;
    auto result = guarded(db_->path(), [&] {
        // One clock reading serves both the List time and SYNtime, so the two texts are identical.
        const app::LocalTime now = clock_.localNow();
        sqlite::Transaction tx(*db_);
        Statement list(*db_, "INSERT INTO List (ID, Datatime, Name) VALUES (?1, ?2, ?3)");
        list.bind(1, historyTypeText(input.type))
            .bind(2, formatHistoryTime(now))
            .bind(3, withoutQuotes(input.name))
            .run();
        // The new Bianhao; every side-table row below carries it as ID.
        const std::int64_t id = db_->lastInsertId();

        // Every sign is stored as selected, with Master taken from the send's single
        // synchronisation flag.
        const auto insertSigns = [&] {
            for (const auto& sign : input.signs)
                Statement(*db_, "INSERT INTO Sn (ID, Sn, SnSelect, Master) VALUES (?1, ?2, ?3, ?4)")
                    .bind(1, id)
                    .bind(2, sign)
                    .bind(3, boolValue(true))
                    .bind(4, boolValue(input.isyesorno))
                    .run();
        };
        const auto insertBright = [&](const char* table) {
            Statement(*db_, std::string("INSERT INTO ") + table +
                                " (ID, Bright, Brightauto) VALUES (?1, ?2, ?3)")
                .bind(1, id)
                .bind(2, std::to_string(input.bright))
                .bind(3, std::to_string(input.brightAuto))
                .run();
        };
        const auto insertSchedule = [&](const char* table, const std::string& time1) {
            Statement(*db_, std::string("INSERT INTO ") + table + " (ID, time1) VALUES (?1, ?2)")
                .bind(1, id)
                .bind(2, time1)
                .run();
        };
        const auto insertTime = [&] {
            Statement(*db_, "INSERT INTO SYNtime (ID, Datatimes) VALUES (?1, ?2)")
                .bind(1, id)
                .bind(2, formatHistoryTime(now))
                .run();
        };
        // Names the copy after the entry's key. Example: entry 12 writes temp/12.db, or
        // temp/12-2.db when a 12.db or 12.mb in any letter case already exists, with a notice
        // saying so.
        const auto insertProgramCopy = [&] {
            std::error_code ec;
            fs::create_directories(tempFolder(), ec);
            if (ec)
                throw Failure(fileErrorKind(ec, true), tempFolder().string(),
                              messages::kHistoryFolderCannotCreate,
                              {tempFolder().string(), ec.message()});
            const std::string stem = std::to_string(id);
            std::string name = stem;
            for (int n = 2; copyNameTaken(tempFolder(), name); ++n)
                name = stem + "-" + std::to_string(n);
            const fs::path table = tempFolder() / (name + ".db");
            if (name != stem)
                notices.push_back(
                    keyedError(ErrorKind::Io, table.string(), messages::kHistoryCopyNameTaken,
                               {(tempFolder() / (stem + ".db")).string(), stem, table.string()}));
            // The Program row stores the copy's full path; replay keeps only its file name and
            // looks in tempFolder.
            Statement(*db_, "INSERT INTO Program (ID, Path) VALUES (?1, ?2)")
                .bind(1, id)
                .bind(2, table.string())
                .run();
            // Runs inside the transaction, so a failed write rolls back the List row and the side
            // rows as well.
            if (auto saved = writeProjectTable(table, input.program); !saved)
                throw Failure(saved.error());
            // Records the table and its BLOB file for removal should the commit fail.
            written = {table, paradox::blobFilePath(table)};
        };

        // A brightness or schedule send keeps its values in the table of the program it was
        // for.
        const auto ofProgram = [&](HistoryProgramTable table) {
            // Example: a Brightness send for the special program (EitherProgram with
            // specialProgram set) goes to Bright2, while a NormalProgram send (Normal) goes to
            // Bright.
            return table == HistoryProgramTable::Special ||
                   (table == HistoryProgramTable::EitherProgram && input.specialProgram);
        };
        const HistoryEntryParts parts = historyEntryParts(input.type);
        // Parts are inserted in the order schedule, brightness, signs, time, program copy. Files
        // are therefore written only after every row insert has succeeded.
        if (parts.schedule != HistoryProgramTable::None) {
            if (ofProgram(parts.schedule))
                insertSchedule("SpecialTimePeriod", input.specialSchedule);
            else
                insertSchedule("NormalTimePeriod", input.normalSchedule);
        }
        if (parts.brightness != HistoryProgramTable::None)
            insertBright(ofProgram(parts.brightness) ? "Bright2" : "Bright");
        insertSigns();
        if (parts.clock)
            insertTime();
        if (parts.program)
            insertProgramCopy();
        tx.commit();
        return RecordedEntry{id, std::move(notices)};
    });
    if (!result.ok()) {
        // The entry was rolled back: its program copy must not stay behind.
        std::error_code ignored;
        for (const auto& file : written)
            fs::remove(file, ignored);
    }
    return result;
}

// ---- replay ------------------------------------------------------------------------------

HistoryReplay HistoryStore::GetdateFromAccess(std::int64_t bianhao, std::string_view type) {
    // A type text that names no entry type gives a replay with a Damaged error and an untouched
    // record.
    if (const std::optional<HistoryEntryType> kind = historyTypeOf(type))
        return GetdateFromAccess(bianhao, *kind);
    HistoryReplay replay;
    replay.error = keyedError(ErrorKind::Damaged, "List", messages::kHistoryEntryUnknownType,
                              {std::to_string(bianhao), std::string(type)});
    return replay;
}

// Fills replay.record and marks in replay.read each part it read. At the first failure it stops,
// keeps the parts already read and sets replay.error, so callers can still use a partial replay.
// openFlog and Style are set before any read, so even a failed replay carries them.
HistoryReplay HistoryStore::GetdateFromAccess(std::int64_t bianhao, HistoryEntryType kind) {
    HistoryReplay replay;
    openHistory& r = replay.record;
    HistoryReadParts& read = replay.read;
    const std::string number = std::to_string(bianhao);
    // Every part is read into locals and checked before it reaches the record, so that a part
    // that fails leaves nothing of itself behind.
    try {
        r.openFlog = true;
        r.Style = static_cast<std::uint8_t>(kind);
        // Signs come first, since every entry type holds them.
        const auto sn = GetSn(bianhao);
        if (!sn.ok())
            throw Failure(sn.error());
        // Every send has at least one sign: an entry without any lost its Sn rows.
        if (sn->total == 0)
            throw Failure(ErrorKind::NotFound, "Sn", messages::kHistoryEntryNoSigns, {number});
        r.SnOfLed = *sn;
        read.signs = true;

        const auto readTime = [&] {
            const std::string text = readColumn(*db_, "SYNtime", bianhao, 3);
            app::LocalTime time;
            if (!parseHistoryTime(text, time))
                throw damaged("SYNtime", messages::kHistoryEntryTimeNotForm, {number, text});
            r.TimeofLed = time;
            read.clock = true;
        };
        // Both values are parsed before either is stored, so a bad auto flag leaves the record's
        // brightness as it was.
        const auto readBright = [&](const std::string& table) {
            const std::string level = readColumn(*db_, table, bianhao, 2);
            const std::string automatic = readColumn(*db_, table, bianhao, 3);
            const std::uint8_t bright =
                parseByte(level, bianhao, table, messages::kHistoryEntryBrightnessNotNumber,
                          messages::kHistoryEntryBrightnessOutOfRange);
            const std::uint8_t brightAuto =
                parseByte(automatic, bianhao, table, messages::kHistoryEntryAutoFlagNotNumber,
                          messages::kHistoryEntryAutoFlagOutOfRange);
            r.Bright = bright;
            r.BrightAuto = brightAuto;
            read.brightness = true;
            // Tells callers which program's brightness was found.
            read.specialBrightness = table == "Bright2";
        };
        const auto readScheduleText = [&](const std::string& table, int position, bool last) {
            std::string text = readColumn(*db_, table, bianhao, position, last);
            if (text.empty())
                throw damaged(table, messages::kHistoryEntryScheduleEmpty, {number, table});
            return text;
        };
        const auto readWeekSchedule = [&] {
            // The week schedule takes the newest NormalTimePeriod row and the special periods the
            // oldest SpecialTimePeriod row. The positions differ because only SpecialTimePeriod
            // has a leading Num column.
            r.NormalPeriod.time1 = readScheduleText("NormalTimePeriod", 2, true);
            read.weekSchedule = true;
        };
        const auto readSpecialPeriods = [&] {
            r.SpecilPeriod = readScheduleText("SpecialTimePeriod", 3, false);
            read.specialPeriods = true;
        };
        const auto readProgramPath = [&] {
            const std::string path = readColumn(*db_, "Program", bianhao, 3);
            // Only the stored file name is kept, so the copy is looked up in this store's
            // tempFolder whatever folder the stored path names.
            const std::string name = storedFileName(path);
            // Without a separator in it and with "." and ".." refused, the name always denotes a
            // file directly inside tempFolder.
            if (name.empty() || name == "." || name == "..")
                throw damaged("Program", messages::kHistoryEntryProgramPathNoFile, {number, path});
            r.Path = path;
            replay.programTable = tempFolder() / name;
            read.program = true;
        };

        // A brightness or schedule send of either program keeps its values in the table of
        // that program (Bright2, SpecialTimePeriod for the special program).
        const auto special = [&](HistoryProgramTable table, const char* normalTable,
                                 const char* specialTable) {
            // For EitherProgram the send's program is not stored, so it is inferred from the rows.
            // The part counts as special only when the normal table has no row for the entry and
            // the special one does; rows in both or in neither lead to the normal table.
            if (table != HistoryProgramTable::EitherProgram)
                return table == HistoryProgramTable::Special;
            return !hasRow(*db_, normalTable, bianhao) && hasRow(*db_, specialTable, bianhao);
        };
        const HistoryEntryParts parts = historyEntryParts(kind);
        if (parts.clock)
            readTime();
        if (parts.brightness != HistoryProgramTable::None)
            readBright(special(parts.brightness, "Bright", "Bright2") ? "Bright2" : "Bright");
        if (parts.schedule != HistoryProgramTable::None) {
            if (special(parts.schedule, "NormalTimePeriod", "SpecialTimePeriod"))
                readSpecialPeriods();
            else
                readWeekSchedule();
        }
        if (parts.program)
            readProgramPath();
    } catch (...) {
        replay.error = caughtError(db_->path());
    }
    return replay;
}

// Walks List newest first and keeps the first NormalProgram and the first SpecialProgram entry,
// stopping once both are found. Either stays empty when no such entry exists.
Result<HistoryStore::CurrentPrograms> HistoryStore::findCurrentPrograms() {
    return guarded(db_->path(), [&] {
        CurrentPrograms found;
        // Datatime's text form sorts in time order; Bianhao breaks ties within one second.
        Statement s(*db_, "SELECT * FROM List ORDER BY Datatime DESC, Bianhao DESC");
        while (s.step() && !(found.normal && found.special)) {
            // Positions follow the schema: ID, Datatime, Name, Bianhao.
            HistoryListEntry e{s.text(0), s.text(1), s.text(2), s.integer(3)};
            if (e.type() == HistoryEntryType::NormalProgram && !found.normal)
                found.normal = e;
            else if (e.type() == HistoryEntryType::SpecialProgram && !found.special)
                found.special = e;
        }
        return found;
    });
}

// Replays the newest entry of each program asked for: NormalProgram skips the special one,
// SpecialProgram skips the normal one, and any other value does both. Each replay carries its own
// error, so one failing does not stop the other.
Result<std::vector<HistoryReplay>> HistoryStore::restoreCurrentPrograms(HistoryRestore which) {
    const auto current = findCurrentPrograms();
    if (!current.ok())
        return current.error();
    std::vector<HistoryReplay> replays;
    const bool normal = which != HistoryRestore::SpecialProgram;
    const bool special = which != HistoryRestore::NormalProgram;
    if (normal && current->normal)
        replays.push_back(
            GetdateFromAccess(current->normal->Bianhao, HistoryEntryType::NormalProgram));
    if (special && current->special)
        replays.push_back(
            GetdateFromAccess(current->special->Bianhao, HistoryEntryType::SpecialProgram));
    return replays;
}

// Empties every table in one transaction, then removes the files under tempFolder. A failed file
// removal is returned even though the rows are already gone.
Result<void> HistoryStore::deleteAllHistory() {
    auto status = guardedStatus(db_->path(), [&] {
        sqlite::Transaction tx(*db_);
        for (const char* table : kAllTables)
            deleteEvery(*db_, table);
        tx.commit();
    });
    if (!status.ok())
        return status; // the entries still point at their copies: keep the files
    return deleteRegularFilesBelow(tempFolder());
}

// ---- single operations -------------------------------------------------------------------

Result<std::int64_t> HistoryStore::InsertList(std::string_view ID, std::string_view Datatime,
                                              std::string_view Nam) {
    // Writes a List row with the caller's type and time texts, unchecked, and returns the new
    // Bianhao. Apostrophes are removed from the name, as in recordEntry.
    return guarded(db_->path(), [&] {
        Statement(*db_, "INSERT INTO List (ID, Datatime, Name) VALUES (?1, ?2, ?3)")
            .bind(1, ID)
            .bind(2, Datatime)
            .bind(3, withoutQuotes(Nam))
            .run();
        return db_->lastInsertId();
    });
}

Result<std::vector<HistoryListEntry>> HistoryStore::ShowAllList() {
    return guarded(db_->path(), [&] {
        std::vector<HistoryListEntry> entries;
        // Newest key first.
        Statement s(*db_, "SELECT * FROM List ORDER BY Bianhao DESC");
        while (s.step())
            entries.push_back({s.text(0), s.text(1), s.text(2), s.integer(3)});
        return entries;
    });
}

// Removes only the List row; the entry's side-table rows and its program copy stay.
Result<void> HistoryStore::DeleteList(std::int64_t ID) {
    return guardedStatus(db_->path(), [&] {
        Statement(*db_, "DELETE FROM List WHERE Bianhao = ?1").bind(1, ID).run();
    });
}

// Empties List alone, unlike deleteAllHistory, which also clears the side tables and the copies.
Result<void> HistoryStore::DeleteAll() {
    return guardedStatus(db_->path(), [&] { deleteEvery(*db_, "List"); });
}

// Values are stored as decimal text, the form replay parses back with parseByte.
Result<void> HistoryStore::InsertBright(std::int64_t ID, int Bright, int Brightauto) {
    return guardedStatus(db_->path(), [&] {
        Statement(*db_, "INSERT INTO Bright (ID, Bright, Brightauto) VALUES (?1, ?2, ?3)")
            .bind(1, ID)
            .bind(2, std::to_string(Bright))
            .bind(3, std::to_string(Brightauto))
            .run();
    });
}

Result<void> HistoryStore::InsertBright2(std::int64_t ID, int Bright, int Brightauto) {
    return guardedStatus(db_->path(), [&] {
        Statement(*db_, "INSERT INTO Bright2 (ID, Bright, Brightauto) VALUES (?1, ?2, ?3)")
            .bind(1, ID)
            .bind(2, std::to_string(Bright))
            .bind(3, std::to_string(Brightauto))
            .run();
    });
}

// Example: a row with Bright 5 and Brightauto 0 gives "5,0". Each column is fetched by its own
// query on the entry's first row.
Result<std::string> HistoryStore::GetBright(std::int64_t ID) {
    return guarded(db_->path(), [&] {
        return readColumn(*db_, "Bright", ID, 2) + "," + readColumn(*db_, "Bright", ID, 3);
    });
}

Result<std::string> HistoryStore::GetBright2(std::int64_t ID) {
    return guarded(db_->path(), [&] {
        return readColumn(*db_, "Bright2", ID, 2) + "," + readColumn(*db_, "Bright2", ID, 3);
    });
}

Result<void> HistoryStore::DeleteBright(std::int64_t ID) {
    return guardedStatus(db_->path(), [&] { deleteById(*db_, "Bright", ID); });
}
Result<void> HistoryStore::DeleteBright2(std::int64_t ID) {
    return guardedStatus(db_->path(), [&] { deleteById(*db_, "Bright2", ID); });
}
Result<void> HistoryStore::DeleteBrightALL() {
    return guardedStatus(db_->path(), [&] { deleteEvery(*db_, "Bright"); });
}
Result<void> HistoryStore::DeleteBright2ALL() {
    return guardedStatus(db_->path(), [&] { deleteEvery(*db_, "Bright2"); });
}

Result<void> HistoryStore::InsertNormalTimePeriod(std::int64_t ID, std::string_view time1) {
    return guardedStatus(db_->path(), [&] {
        Statement(*db_, "INSERT INTO NormalTimePeriod (ID, time1) VALUES (?1, ?2)")
            .bind(1, ID)
            .bind(2, time1)
            .run();
    });
}

// Takes the newest NormalTimePeriod row, as replay does; only time1 of the returned period is set.
Result<TimePeriod> HistoryStore::GetNormalTimePeriod(std::int64_t ID) {
    return guarded(db_->path(), [&] {
        TimePeriod period;
        period.time1 = readColumn(*db_, "NormalTimePeriod", ID, 2, true);
        return period;
    });
}

Result<void> HistoryStore::DeleteNormalTimePeriod(std::int64_t ID) {
    return guardedStatus(db_->path(), [&] { deleteById(*db_, "NormalTimePeriod", ID); });
}
Result<void> HistoryStore::DeleteNormalTimePeriodALL() {
    return guardedStatus(db_->path(), [&] { deleteEvery(*db_, "NormalTimePeriod"); });
}

Result<void> HistoryStore::InsertSpecialTimePeriod(std::int64_t ID, std::string_view time1) {
    return guardedStatus(db_->path(), [&] {
        Statement(*db_, "INSERT INTO SpecialTimePeriod (ID, time1) VALUES (?1, ?2)")
            .bind(1, ID)
            .bind(2, time1)
            .run();
    });
}

// Takes the oldest row of the entry; column 3 is time1, after Num and ID.
Result<std::string> HistoryStore::GetSpecialTimePeriod(std::int64_t ID) {
    return guarded(db_->path(), [&] { return readColumn(*db_, "SpecialTimePeriod", ID, 3); });
}

Result<void> HistoryStore::DeleteSpecialTimePeriod(std::int64_t ID) {
    return guardedStatus(db_->path(), [&] { deleteById(*db_, "SpecialTimePeriod", ID); });
}
Result<void> HistoryStore::DeleteSpecialTimePeriodALL() {
    return guardedStatus(db_->path(), [&] { deleteEvery(*db_, "SpecialTimePeriod"); });
}

Result<void> HistoryStore::InsertOutcomes(std::int64_t ID,
                                          const std::vector<HistoryOutcome>& outcomes) {
    // The delete and the inserts share one transaction, so a failed insert keeps the previous
    // outcomes.
    return guardedStatus(db_->path(), [&] {
        sqlite::Transaction tx(*db_);
        // Completing twice replaces: the entry keeps one outcome per sign.
        deleteById(*db_, "Outcome", ID);
        for (const HistoryOutcome& o : outcomes)
            Statement(*db_, "INSERT INTO Outcome (ID, Sn, Outcome, Step, Message) VALUES "
                            "(?1, ?2, ?3, ?4, ?5)")
                .bind(1, ID)
                .bind(2, o.sign)
                .bind(3, o.outcome)
                .bind(4, o.step)
                .bind(5, o.message)
                .run();
        tx.commit();
    });
}

Result<std::vector<HistoryOutcome>> HistoryStore::GetOutcomes(std::int64_t ID) {
    return guarded(db_->path(), [&] {
        std::vector<HistoryOutcome> outcomes;
        // A history written before outcomes were kept, opened read-only, has no such table.
        Statement exists(*db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                               "'Outcome'");
        if (!exists.step())
            return outcomes;
        Statement s = selectRows(*db_, "Outcome");
        s.bind(1, ID);
        while (s.step()) {
            // Positions 3 to 6 are Sn, Outcome, Step and Message, after Num and ID.
            if (s.columns() < 6)
                throw tooFewColumns("Outcome", *db_, s.columns());
            outcomes.push_back({s.text(2), s.text(3), s.text(4), s.text(5)});
        }
        return outcomes;
    });
}

Result<void> HistoryStore::InsertSn(std::int64_t ID, std::string_view Sn, bool SnSelect,
                                    bool Master) {
    return guardedStatus(db_->path(), [&] {
        Statement(*db_, "INSERT INTO Sn (ID, Sn, SnSelect, Master) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, ID)
            .bind(2, Sn)
            .bind(3, boolValue(SnSelect))
            .bind(4, boolValue(Master))
            .run();
    });
}

// Reads every Sn row of the entry in insertion order. An entry without rows gives total 0 and no
// error, which replay turns into NotFound.
Result<SnStruct> HistoryStore::GetSn(std::int64_t ID) {
    return guarded(db_->path(), [&] {
        SnStruct signs;
        Statement s = selectRows(*db_, "Sn");
        s.bind(1, ID);
        while (s.step()) {
            if (s.columns() < 5)
                throw tooFewColumns("Sn", *db_, s.columns());
            signs.Sn.push_back(s.text(2));
            signs.SnSelect.push_back(s.integer(3) != 0);
            signs.Master.push_back(s.integer(4) != 0);
            ++signs.total;
        }
        return signs;
    });
}

Result<void> HistoryStore::DeleteSn(std::int64_t ID) {
    return guardedStatus(db_->path(), [&] { deleteById(*db_, "Sn", ID); });
}
Result<void> HistoryStore::DeleteSnALL() {
    return guardedStatus(db_->path(), [&] { deleteEvery(*db_, "Sn"); });
}

// Stores the given time, not the clock's, in the same text form recordEntry uses.
Result<void> HistoryStore::InserttimeField(std::int64_t ID, const app::LocalTime& datetime) {
    return guardedStatus(db_->path(), [&] {
        Statement(*db_, "INSERT INTO SYNtime (ID, Datatimes) VALUES (?1, ?2)")
            .bind(1, ID)
            .bind(2, formatHistoryTime(datetime))
            .run();
    });
}

// Like replay's clock part, but a bad text here is reported with the TimeUnknownForm message.
Result<app::LocalTime> HistoryStore::GettimeField(std::int64_t ID) {
    return guarded(db_->path(), [&] {
        const std::string text = readColumn(*db_, "SYNtime", ID, 3);
        app::LocalTime t;
        if (!parseHistoryTime(text, t))
            throw damaged("SYNtime", messages::kHistoryEntryTimeUnknownForm,
                          {std::to_string(ID), text});
        return t;
    });
}

Result<void> HistoryStore::DeletetimeField(std::int64_t ID) {
    return guardedStatus(db_->path(), [&] { deleteById(*db_, "SYNtime", ID); });
}
Result<void> HistoryStore::DeletetimeALL() {
    return guardedStatus(db_->path(), [&] { deleteEvery(*db_, "SYNtime"); });
}

// The path is stored as given; replay later uses only its file name.
Result<void> HistoryStore::InsertProgram(std::int64_t ID, std::string_view Path) {
    return guardedStatus(db_->path(), [&] {
        Statement(*db_, "INSERT INTO Program (ID, Path) VALUES (?1, ?2)")
            .bind(1, ID)
            .bind(2, Path)
            .run();
    });
}

Result<std::string> HistoryStore::GetProgram(std::int64_t ID) {
    return guarded(db_->path(), [&] { return readColumn(*db_, "Program", ID, 3); });
}

Result<void> HistoryStore::DeleteProgram(std::int64_t ID) {
    return guardedStatus(db_->path(), [&] { deleteById(*db_, "Program", ID); });
}

// Rows go first, then the files under tempFolder. If the rows cannot be deleted the files stay,
// since the entries would still point at them.
Result<void> HistoryStore::DeleteProgramALL() {
    auto status = guardedStatus(db_->path(), [&] { deleteEvery(*db_, "Program"); });
    if (!status.ok())
        return status;
    return deleteRegularFilesBelow(tempFolder());
}

} // namespace halvane::program
