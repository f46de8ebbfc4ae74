#pragma once
// Paradox tables on disk: NAME.DB and its BLOB file NAME.MB, always written and read as a pair.

#include "core/program/paradox/ParadoxCodec.h"
#include "core/program/paradox/ParadoxTable.h"

#include <filesystem>
#include <optional>
#include <string>

namespace halvane::paradox {

// The BLOB file that belongs to a table: same name, extension ".MB" (".mb" when the table's
// own extension is the lower-case ".db").
std::filesystem::path blobFilePath(const std::filesystem::path &tablePath);

// Writes the pair through temporary files in the same folder that are renamed over the old
// files only when both are complete, so a failed save leaves the previous table as it was.
// Returns an error text (which file, what is wrong) or nothing on success.
std::optional<std::string> writeTableFiles(const std::filesystem::path &tablePath,
                                           const Table &table, int blockKiB = kDefaultBlockKiB);

struct TableReadResult {
    std::optional<Table> table;
    std::string error; // set when table is empty: which file and what is wrong
};

// Reads the pair. The BLOB file is looked up by blobFilePath(), then without regard to case
// (tables copied from Windows); it is needed only when a record points into it.
TableReadResult readTableFiles(const std::filesystem::path &tablePath);

} // namespace halvane::paradox
