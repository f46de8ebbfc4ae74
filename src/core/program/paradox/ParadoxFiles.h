#pragma once
// Paradox tables on disk: NAME.DB and its BLOB file NAME.MB, always written and read as a pair.

#include "core/program/paradox/ParadoxCodec.h"
#include "core/program/paradox/ParadoxTable.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace halvane::program::paradox {

// The BLOB file that belongs to a table: same name, extension ".MB" (".mb" when the table's
// own extension is the lower-case ".db").
std::filesystem::path blobFilePath(const std::filesystem::path& tablePath);

// Writes the pair through temporary files in the same folder. Both are written and flushed to
// the storage device before the first rename; the BLOB file is renamed into place, then the
// table. A process stopped between the two renames leaves the finished table beside it as a
// temporary file, which the next open or save of the table puts into place, so that at any
// instant the pair opens as the previous table or as the new one. Saves and opens of one table
// take turns through its update lock; a save removes what stopped saves left behind.
// Fails with the file concerned and a message naming it and what is wrong: RefusedInput for a
// table that cannot be stored, ReadOnly, Denied, NotFound, Busy or Io when the folder cannot
// take the files.
Result<void> writeTableFiles(const std::filesystem::path& tablePath, const Table& table,
                             int blockKiB = kDefaultBlockKiB);

// Reads the pair, after finishing a save that was stopped half-way. The BLOB file is looked up
// by blobFilePath(), then without regard to case (tables copied from Windows); it is needed only
// when a record points into it. Only the bytes the table announces are read: a file far larger
// than that (more than twice, and more than 1 MiB beyond) is refused. Fails with the file
// concerned: NotFound (the table, or a BLOB file a record needs, is not there), Damaged (it
// cannot be read as a table), Denied or Io (it cannot be read at all).
Result<Table> readTableFiles(const std::filesystem::path& tablePath);

// Tests only: runs `hook` in every save between the two renames (empty: none), to stop a save
// there as a crash would.
void setBetweenRenamesHookForTests(std::function<void()> hook);

} // namespace halvane::program::paradox
