#pragma once
// Bringing over the history of a Windows installation: its Access file "history.mdb" (tables
// List, Bright, Bright2, NormalTimePeriod, SpecialTimePeriod, Sn, SYNtime, Program) is read
// with mdbtools' mdb-export and its entries are added to history.db.
//
// Every entry gets a new Bianhao; its rows in the other tables follow it. The program copy
// temp\<old Bianhao>.db (and its .mb BLOB file) beside the Access file is copied to
// temp/<new Bianhao>.db when present.
//
// An entry already in history.db is not added again. Two entries are the same when they have
// the same type, the same Datatime, the same Name (single quotes removed, as stored) and the
// same signs in the same order; each entry of history.db stands for at most one imported
// entry, so two identical sends in the old file both arrive the first time.
//
// The import is one transaction: a file that cannot be read (not an Access file, damaged, a
// table with the wrong columns) is refused with its name and nothing is added.

#include "core/Result.h"
#include "core/app/Clock.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::program {

// One table as mdb-export prints it: the header row and the data rows.
struct MdbTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// Reads mdb-export's CSV (comma-separated, a header row, text in double quotes with doubled
// quotes inside, line breaks allowed inside quotes). Damaged, saying where, when the text is
// not that.
Result<MdbTable> parseMdbExportCsv(std::string_view text);

// The tables of an old history by name; a missing table holds no rows.
using MdbHistoryTables = std::map<std::string, MdbTable>;

// What an import added. When it fails, nothing was added.
struct MdbImport {
    std::vector<std::int64_t> added; // the new Bianhao of every entry added, in file order
    int alreadyPresent = 0;          // entries left out because history.db holds them
    std::vector<Error> notices;      // what the user should know (rows left out ...)
};

// Adds the entries of `tables` to programFolder/history.db. `oldTempFolder` is the temp
// folder of the old installation (where temp\<Bianhao>.db copies are looked up); `source`
// names the file in messages and in Error::file. Damaged when the tables are not a history of
// this program; otherwise the kind of what stopped it (a locked history.db is Busy).
Result<MdbImport> importHistoryTables(const std::filesystem::path& programFolder, app::Clock& clock,
                                      const MdbHistoryTables& tables,
                                      const std::filesystem::path& oldTempFolder,
                                      const std::string& source);

// Reads the tables of `mdbFile` through mdb-export (`mdbExport`: the program to run). NotFound
// when the file (or mdb-export) is not there, Damaged when it is not an Access database or a
// table cannot be read, RefusedInput for a table too large to import.
struct MdbRead {
    MdbHistoryTables tables;
    std::vector<Error> notices;
};
Result<MdbRead> readMdbHistory(const std::filesystem::path& mdbFile,
                               const std::string& mdbExport = "mdb-export");

// Reads `mdbFile` and imports it (temp folder: "temp" beside the file).
Result<MdbImport> importMdbHistory(const std::filesystem::path& programFolder, app::Clock& clock,
                                   const std::filesystem::path& mdbFile,
                                   const std::string& mdbExport = "mdb-export");

} // namespace halvane::program