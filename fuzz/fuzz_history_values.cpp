// history.db is a file in the user's folder that other programs and older versions write too:
// whatever its rows hold (any text, number, blob or null in any column, rows of other entries,
// missing rows), listing, showing, replaying and restoring must give values or an error, never
// a crash. A replay is applied to the settings as the history window applies it.
//
// Input: the fields of a few entries, taken in order by FuzzedDataProvider. Each entry gets a
// List row and some rows in the other tables; each value picks its own SQLite storage class.
#include "core/program/HistoryStore.h"
#include "core/program/ProjectTable.h"
#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/schedule/SpecialPeriodsDialogModel.h"
#include "core/services/AppContext.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace halvane;

struct Folders {
    fs::path home;     // the program folder the store and the settings use
    fs::path settings; // a pristine copy of tiaoping.ini, put back before every input
};

const Folders& folders() {
    static const Folders f = [] {
        Folders made;
        const fs::path root =
            fs::temp_directory_path() / ("halvane-fuzz-history-" + std::to_string(::getpid()));
        made.home = halvane::app::openProgramFolder(root / "home", {}).value().path;
        made.settings = root / "tiaoping.ini";
        fs::copy_file(made.home / "tiaoping.ini", made.settings,
                      fs::copy_options::overwrite_existing);
        return made;
    }();
    return f;
}

// Binds one value of a storage class the input chooses.
void bindValue(sqlite3_stmt* statement, int index, FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange<int>(0, 5)) {
    case 0:
        sqlite3_bind_null(statement, index);
        break;
    case 1:
        sqlite3_bind_int64(statement, index, input.ConsumeIntegral<std::int64_t>());
        break;
    case 2:
        sqlite3_bind_double(statement, index, input.ConsumeFloatingPoint<double>());
        break;
    case 3: {
        const std::string blob = input.ConsumeRandomLengthString(128);
        sqlite3_bind_blob(statement, index, blob.data(), static_cast<int>(blob.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    default: {
        const std::string text = input.ConsumeRandomLengthString(512);
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    }
}

// The values usually belong to the entry just written, sometimes to another one.
void bindEntryId(sqlite3_stmt* statement, int index, std::int64_t entry,
                 FuzzedDataProvider& input) {
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0)
        bindValue(statement, index, input);
    else
        sqlite3_bind_int64(statement, index, entry);
}

void insert(sqlite3* db, const char* sql, int valueCount, std::int64_t entry,
            FuzzedDataProvider& input) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        __builtin_trap(); // the harness's own statements always compile
    bindEntryId(statement, 1, entry, input);
    for (int i = 2; i <= valueCount + 1; ++i)
        bindValue(statement, i, input);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

void writeRows(const fs::path& file, FuzzedDataProvider& input) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        __builtin_trap();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const int entries = input.ConsumeIntegralInRange<int>(1, 4);
    for (int e = 0; e < entries && input.remaining_bytes() > 0; ++e) {
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO List (ID, Datatime, Name) VALUES (?1, ?2, ?3)", -1,
                           &list, nullptr);
        // Mostly the types the application writes, so the replay goes past the type check.
        if (input.ConsumeBool()) {
            static const char* types[] = {"0", "1", "2", "4", "5"};
            sqlite3_bind_text(list, 1, types[input.ConsumeIntegralInRange<int>(0, 4)], -1,
                              SQLITE_STATIC);
        } else {
            bindValue(list, 1, input);
        }
        bindValue(list, 2, input);
        bindValue(list, 3, input);
        sqlite3_step(list);
        sqlite3_finalize(list);
        const std::int64_t entry = sqlite3_last_insert_rowid(db);
        const int rows = input.ConsumeIntegralInRange<int>(0, 10);
        for (int r = 0; r < rows && input.remaining_bytes() > 0; ++r) {
            switch (input.ConsumeIntegralInRange<int>(0, 6)) {
            case 0:
                insert(db, "INSERT INTO Bright (ID, Bright, Brightauto) VALUES (?1, ?2, ?3)", 2,
                       entry, input);
                break;
            case 1:
                insert(db, "INSERT INTO Bright2 (ID, Bright, Brightauto) VALUES (?1, ?2, ?3)", 2,
                       entry, input);
                break;
            case 2:
                insert(db, "INSERT INTO NormalTimePeriod (ID, time1) VALUES (?1, ?2)", 1, entry,
                       input);
                break;
            case 3:
                insert(db, "INSERT INTO SpecialTimePeriod (ID, time1) VALUES (?1, ?2)", 1, entry,
                       input);
                break;
            case 4:
                insert(db, "INSERT INTO Sn (ID, Sn, SnSelect, Master) VALUES (?1, ?2, ?3, ?4)", 3,
                       entry, input);
                break;
            case 5:
                insert(db, "INSERT INTO SYNtime (ID, Datatimes) VALUES (?1, ?2)", 1, entry, input);
                break;
            default:
                insert(db, "INSERT INTO Program (ID, Path) VALUES (?1, ?2)", 1, entry, input);
                break;
            }
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// What the history window does with a replayed entry: the brightness into section bright, the
// schedules through their dialogs.
void apply(services::AppContext& context, const halvane::program::HistoryListEntry& entry,
           const halvane::program::HistoryReplay& replay) {
    const bool special = entry.ID == "5";
    if (entry.ID == "1" || entry.ID == "4" || special) {
        (void)context.settings.setInt("bright", special ? "Sbright" : "bright",
                                      replay.record.Bright);
        (void)context.settings.setInt("bright", special ? "Sbrightauto" : "brightauto",
                                      replay.record.BrightAuto);
    }
    if (entry.ID == "2" || entry.ID == "4")
        (void)schedule::OpeningHoursDialogModel(context).writeini(replay.record.NormalPeriod.time1);
    if (special)
        (void)schedule::SpecialPeriodsDialogModel(context).writeini(replay.record.SpecilPeriod);
    if (!replay.programTable.empty())
        (void)halvane::program::readProjectTable(replay.programTable);
    // What "history show" prints of the clock must read back as the same time.
    app::LocalTime again;
    if (replay.ok() && (entry.ID == "0" || entry.ID == "4" || entry.ID == "5") &&
        !program::parseHistoryTime(halvane::program::formatHistoryTime(replay.record.TimeofLed),
                                   again))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Folders& f = folders();
    std::error_code ec;
    fs::remove(f.home / halvane::program::kHistoryFileName, ec);
    fs::copy_file(f.settings, f.home / "tiaoping.ini", fs::copy_options::overwrite_existing, ec);

    halvane::app::VirtualClock clock;
    {
        // The application creates the database and its tables.
        auto created = halvane::program::HistoryStore::open(f.home, clock);
        if (!created.ok())
            __builtin_trap();
    }
    FuzzedDataProvider input(data, size);
    writeRows(f.home / halvane::program::kHistoryFileName, input);

    auto opened =
        halvane::program::HistoryStore::open(f.home, clock, program::HistoryOpenOptions{true, 0});
    if (!opened.ok())
        return 0;
    halvane::program::HistoryStore& store = **opened;
    halvane::services::AppContext context(f.home, clock);
    const auto list = store.ShowAllList();
    for (const halvane::program::HistoryListEntry& entry : list.valueOr({})) {
        apply(context, entry, store.GetdateFromAccess(entry.Bianhao, entry.ID));
        (void)store.GetBright(entry.Bianhao);
        (void)store.GetBright2(entry.Bianhao);
        (void)store.GetNormalTimePeriod(entry.Bianhao);
        (void)store.GetSpecialTimePeriod(entry.Bianhao);
        (void)store.GetSn(entry.Bianhao);
        (void)store.GettimeField(entry.Bianhao);
        (void)store.GetProgram(entry.Bianhao);
    }
    const auto restored =
        store.restoreCurrentPrograms(halvane::program::HistoryRestore::BothPrograms);
    (void)restored;
    return 0;
}
