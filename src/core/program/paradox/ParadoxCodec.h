#pragma once
// Paradox 7 tables as bytes: the .DB image (header and data blocks) and its .MB companion.
// Pure functions, no files: the file-level reader and writer (ParadoxFiles.h) and the fuzz
// targets sit on top.

#include "core/Result.h"
#include "core/program/paradox/ParadoxTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::program::paradox {

struct EncodedTable {
    std::string db;
    std::string mb; // always a valid BLOB file, header only when no BLOB needs it
};

// Block size of the data blocks in KiB; records must fit one block (recordSize <= size - 6).
inline constexpr int kDefaultBlockKiB = 4;

// Writes a non-indexed table in file version 7, code page 1252. `tableName` is stored in the
// header (readers ignore it). A table that cannot be stored is refused (RefusedInput, file
// `tableName`): a bad field list, a value of the wrong type, a NULL in a required field, an
// alpha value longer than its field, the integer -2147483648 (Paradox's NULL).
Result<EncodedTable> encodeTable(const Table& table, std::string_view tableName,
                                 int blockKiB = kDefaultBlockKiB);

// Reads a table. `mb` is the BLOB file when there is one; it is needed only when a record
// points into it. A failure names the file part in Error::file (`tableFile` or `blobFile`) and
// says what is wrong in the message: Damaged for a truncated file, a wrong header, a broken
// chain of blocks, a BLOB pointer out of range; NotFound when a record points into a BLOB file
// that is not given.
Result<Table> decodeTable(std::string_view db, std::optional<std::string_view> mb,
                          const std::string& tableFile = "table",
                          const std::string& blobFile = "BLOB file");

// How many bytes of the .DB file its header needs to know its size.
inline constexpr std::size_t kTableSizePrefix = 0x58;
// The size of the .DB file its header announces (header plus data blocks), from the first
// kTableSizePrefix bytes. Damaged (file "table") when they are too few or the block size is not
// valid; everything else is checked by decodeTable.
Result<std::size_t> announcedTableSize(std::string_view prefix);
// How many bytes of the .MB file the records of a table point into: 0 when every BLOB is kept in
// its record, else at least the header chunk. Fails as decodeTable does for the .DB file.
Result<std::uint64_t> blobFileExtent(std::string_view db);

} // namespace halvane::program::paradox
