#pragma once
// The project table: one display program as a Paradox table (NAME.db + NAME.mb), one record
// per row. Used for the user's saved programs (Data1/, Data2/) and for the program copies of
// the history (temp/<id>.db).
//
// Layout of the file:
//   - 36 fields, all declared required, in the order of the members of ProjectRecord;
//   - records in descending row order: the first record holds the last row, the last record
//     holds row 0;
//   - each picture is a graphic BLOB: an 8-byte header (count 1, type 0x0100, BMP length, all
//     little-endian) followed by the BMP file. BLOBs without that header are read whole.
//
// This layer stores and loads records. Turning a DisplayProgram into records and back (the
// "Texte"/"NULL" substitutions, the static bit in inspeed, paths moved into the program
// folder, variant bitmap files, brightness written to the settings...) belongs to the caller.
//
// Usage:
//   std::vector<ProjectRecord> rows = ...;          // rows[i] is row i, index "i"
//   if (auto written = writeProjectTable(folder / "mine.db", rows); !written)
//       report(written.error());
//   auto read = readProjectTable(folder / "mine.db");
//   if (!read) report(read.error()); else use(*read);   // rows[i] is row i again

#include "core/Result.h"
#include "core/program/paradox/ParadoxTable.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::program {

inline constexpr std::size_t kProjectPictureCount = 10;

// One row of a display program as stored. Alpha fields are UTF-8 here and Windows-1252 in the
// file: characters it cannot hold become '?', and text longer than its field is cut to the
// field's size (dirtext, when its path is too long, keeps only the file name, which is all a
// reader uses). Pictures are whole BMP files; an empty picture is stored as NULL.
struct ProjectRecord {
    std::string index;   // A2   row index in decimal, "0".."43"
    std::string caption; // A50
    std::string text;    // A200
    std::string dirtext; // A200 path of the row's bitmap base file
    std::int32_t inmode = 0;
    std::int32_t outmode = 0;
    std::int32_t inspeed = 0;
    std::int32_t stoptime = 0;
    std::int32_t outspeed = 0;
    std::string time; // A1   "0" opening-hours flag checked, "1" unchecked
    std::string name; // A4   KindCode in decimal
    std::int32_t showlab = 0;
    std::int32_t fontsize = 0;
    std::int32_t fontbold = 0;
    std::int32_t fontitalic = 0;
    std::int32_t fontunderline = 0;
    std::int32_t Font5x7 = 0;
    // Picture1 .. Picture10: variants LD0, LD1, GB0, GB1, HD1, HD2, HD3, HD4, CF0, FP0.
    std::array<std::vector<std::uint8_t>, kProjectPictureCount> pictures;
    std::string TimeSect; // A200 schedule string of the program
    std::int32_t Bright = 0;
    std::int32_t flag = 0;
    std::string date_time; // A200 28 upper-case hexadecimal digits
    std::string dates;     // A200 "NO" when empty
    std::string datee;     // A200 "NO" when empty
    std::int32_t Ctimeflag = 0;
    bool isyesorno = false;
    std::int32_t GB_HDID = 0;

    bool operator==(const ProjectRecord&) const = default;
};

// The 36 fields in their order (names as stored: "index" ... "GB_HDID").
const std::vector<paradox::Field>& projectTableFields();

// Writes rows[0..n-1] (row order) as a table in descending row order. NAME.db and its BLOB file
// are written to temporary files and renamed over the old pair only when both are complete.
// Fails as paradox::writeTableFiles does. The -2147483648 integer cannot be stored (Paradox
// NULL).
Result<void> writeProjectTable(const std::filesystem::path& path,
                               const std::vector<ProjectRecord>& rows);

// Reads a table the way a program is opened: fields are found by name; the first record's
// `index` m says how many rows there are, and exactly m + 1 records are taken, the first as
// row m down to the last as row 0 (further records are ignored). An empty table gives no rows.
// Errors (with the file named): missing file, truncated file, wrong header, missing field or
// field of the wrong type, missing BLOB file, BLOB pointer out of range, an `index` that is not
// a number, fewer than m + 1 records. rows[i] is row i. A table that is not a project table is
// Damaged; the other kinds are those of paradox::readTableFiles.
Result<std::vector<ProjectRecord>> readProjectTable(const std::filesystem::path& path);

// Byte-level forms of the same, for tests and fuzzing: the .DB and .MB images.
struct ProjectTableBytes {
    std::string db;
    std::string mb;
};
// Errors name the file part ("table" or "BLOB file") in Error::file and at the start of the
// message.
Result<ProjectTableBytes> encodeProjectTable(const std::vector<ProjectRecord>& rows,
                                             std::string_view tableName);
Result<std::vector<ProjectRecord>> decodeProjectTable(std::string_view db,
                                                      std::optional<std::string_view> mb);

// The graphic BLOB of a picture: 8-byte header + BMP file (empty stays empty).
std::vector<std::uint8_t> wrapGraphicBlob(const std::vector<std::uint8_t>& bmp);
// The BMP file inside a graphic BLOB: without the header when count, type and length match,
// otherwise the whole BLOB.
std::vector<std::uint8_t> unwrapGraphicBlob(const std::vector<std::uint8_t>& blob);

} // namespace halvane::program