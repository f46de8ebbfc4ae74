/*
 * Stores the rows of a display program as a Paradox table and loads them back, with one column
 * list driving both directions. columns() pairs each of the 36 fields with the ProjectRecord
 * member it fills, or with a picture slot number, so writing (toRecord, toTable) and reading
 * (locateColumns, fromRecord, rowsFromTable) walk the same order. Writes reverse the rows and fit
 * alpha text to its field size. Reads find fields by name and check their types, then let the
 * first record's index decide how many records become rows. Pictures pass through wrapGraphicBlob
 * on the way out and unwrapGraphicBlob on the way in.
 */
#include "core/program/ProjectTable.h"

#include "core/app/TextEncoding.h"
#include "core/program/ProgramMessages.h"
#include "core/program/paradox/ParadoxCodec.h"
#include "core/program/paradox/ParadoxFiles.h"

#include <charconv>
#include <variant>

namespace halvane::program {
namespace {

namespace fs = std::filesystem;
using paradox::Field;

using Member = std::variant<std::string ProjectRecord::*, std::int32_t ProjectRecord::*,
                            bool ProjectRecord::*, std::size_t /* picture number */>;

// Ties a stored field to where its value lives: a ProjectRecord member pointer, or, for a picture
// column, the slot number in ProjectRecord::pictures.
struct Column {
    Field field;
    Member member;
};

// Built once on first use. This order is the field order of every written table and of
// projectTableFields: 17 leading columns, then Picture1..Picture10, then 9 more, 36 in all.
// Inserting a column in the middle changes the layout of every file written afterwards.
const std::vector<Column>& columns() {
    static const std::vector<Column> all = [] {
        using R = ProjectRecord;
        const auto alpha = [](const char* name, int size, std::string R::*m) {
            return Column{Field::alpha(name, size, true), m};
        };
        const auto integer = [](const char* name, std::int32_t R::*m) {
            return Column{Field::longInteger(name, true), m};
        };
        std::vector<Column> c = {
            alpha("index", 2, &R::index),
            alpha("caption", 50, &R::caption),
            alpha("text", 200, &R::text),
            alpha("dirtext", 200, &R::dirtext),
            integer("inmode", &R::inmode),
            integer("outmode", &R::outmode),
            integer("inspeed", &R::inspeed),
            integer("stoptime", &R::stoptime),
            integer("outspeed", &R::outspeed),
            alpha("time", 1, &R::time),
            alpha("name", 4, &R::name),
            integer("showlab", &R::showlab),
            integer("fontsize", &R::fontsize),
            integer("fontbold", &R::fontbold),
            integer("fontitalic", &R::fontitalic),
            integer("fontunderline", &R::fontunderline),
            integer("Font5x7", &R::Font5x7),
        };
        // Picture columns are named from 1, but their member value is the zero-based slot: p = 0
        // gives Picture1, which fills pictures[0].
        for (std::size_t p = 0; p < kProjectPictureCount; ++p)
            c.push_back({Field::graphic("Picture" + std::to_string(p + 1), true), p});
        const std::vector<Column> tail = {
            alpha("TimeSect", 200, &R::TimeSect),
            integer("Bright", &R::Bright),
            integer("flag", &R::flag),
            alpha("date_time", 200, &R::date_time),
            alpha("dates", 200, &R::dates),
            alpha("datee", 200, &R::datee),
            integer("Ctimeflag", &R::Ctimeflag),
            Column{Field::logical("isyesorno", true), &R::isyesorno},
            integer("GB_HDID", &R::GB_HDID),
        };
        c.insert(c.end(), tail.begin(), tail.end());
        return c;
    }();
    return all;
}

// Cuts UTF-8 text so that its Windows-1252 form fits `size` bytes (what the BDE does with an
// over-long string). A path that does not fit keeps only its file name, which is all a reader
// takes from it.
std::string fitAlpha(const std::string& text, const Field& field) {
    // The size is counted in Windows-1252 bytes, one per character, so a field of size 4 holds
    // four characters. For example, "abcdef" encodes to 6 bytes, is cut to "abcd" and comes back
    // as UTF-8.
    const auto size = static_cast<std::size_t>(field.size);
    std::string encoded = app::utf8ToWindows1252(text);
    // Text that fits is returned as given; it is not round-tripped through the encoding.
    if (encoded.size() <= size)
        return text;
    // Only dirtext falls back to its file name. When even the file name is longer than the field,
    // it is cut below like any other text.
    if (field.name == "dirtext") {
        const std::string fileName = fs::path(text).filename().string();
        if (app::utf8ToWindows1252(fileName).size() <= size)
            return fileName;
    }
    encoded.resize(size);
    return app::windows1252ToUtf8(encoded);
}

// Builds one record in column order, so record[i] belongs to columns()[i]. Alpha values are
// fitted, pictures are wrapped, and integers and the bool are copied.
paradox::Record toRecord(const ProjectRecord& row) {
    paradox::Record record;
    for (const Column& c : columns()) {
        std::visit(
            [&](const auto& m) {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, std::size_t>)
                    record.emplace_back(wrapGraphicBlob(row.pictures[m]));
                else if constexpr (std::is_same_v<M, std::string ProjectRecord::*>)
                    record.emplace_back(fitAlpha(row.*m, c.field));
                else
                    record.emplace_back(row.*m);
            },
            c.member);
    }
    return record;
}

// Writes the field list first, then the records from the last row down to row 0. Rows 0, 1, 2 are
// written as the records for row 2, row 1, row 0, which is the order rowsFromTable reads back.
paradox::Table toTable(const std::vector<ProjectRecord>& rows) {
    paradox::Table table;
    for (const Column& c : columns())
        table.fields.push_back(c.field);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        table.records.push_back(toRecord(*it));
    return table;
}

// Where each column sits in a table that was read (fields are taken by name). A table that
// lacks a column is Damaged, named `file`.
Result<std::vector<int>> locateColumns(const paradox::Table& table, const std::string& file) {
    std::vector<int> positions;
    for (const Column& c : columns()) {
        // Looks each field up by name, so a table whose fields are in another order still reads.
        // positions[i] is the read table's index for columns()[i].
        const int at = table.fieldIndex(c.field.name);
        if (at < 0)
            return keyedError(ErrorKind::Damaged, file, messages::kTableFieldMissing,
                              {c.field.name});
        const auto type = table.fields[static_cast<std::size_t>(at)].type;
        // Picture columns accept a Graphic or a Binary field; every other column needs exactly the
        // type it is written with.
        const bool fits =
            std::holds_alternative<std::size_t>(c.member)
                ? type == paradox::FieldType::Graphic || type == paradox::FieldType::Binary
                : type == c.field.type;
        if (!fits)
            return keyedError(ErrorKind::Damaged, file, messages::kTableFieldWrongType,
                              {c.field.name});
        positions.push_back(at);
    }
    return positions;
}

// positions must come from locateColumns for this table. A value holding a different alternative
// than the member expects leaves the member at its default: an empty string, 0, false or an empty
// picture.
ProjectRecord fromRecord(const paradox::Record& record, const std::vector<int>& positions) {
    ProjectRecord row;
    const auto& cols = columns();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const paradox::Value& v = record[static_cast<std::size_t>(positions[i])];
        std::visit(
            [&](const auto& m) {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, std::size_t>) {
                    if (const auto* blob = std::get_if<paradox::Blob>(&v))
                        row.pictures[m] = unwrapGraphicBlob(*blob);
                } else if constexpr (std::is_same_v<M, std::string ProjectRecord::*>) {
                    if (const auto* s = std::get_if<std::string>(&v))
                        row.*m = *s;
                } else if constexpr (std::is_same_v<M, std::int32_t ProjectRecord::*>) {
                    if (const auto* n = std::get_if<std::int32_t>(&v))
                        row.*m = *n;
                } else {
                    if (const auto* b = std::get_if<bool>(&v))
                        row.*m = *b;
                }
            },
            cols[i].member);
    }
    return row;
}

// Accepts only a decimal number, with surrounding whitespace trimmed: " 12 " gives 12, while "1a"
// and "" give nothing. A leading '-' parses, so "-1" gives -1, which the caller rejects.
std::optional<long> parseIndex(const std::string& text) {
    const std::string trimmed = app::trim(text);
    long value = 0;
    const auto* end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    if (trimmed.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Rows from the records in table order: the first record names the last row. A table that is
// not a project table is Damaged, named `file`.
Result<std::vector<ProjectRecord>> rowsFromTable(const paradox::Table& table,
                                                 const std::string& file) {
    const auto located = locateColumns(table, file);
    if (!located)
        return located.error();
    const std::vector<int>& positions = *located;
    std::vector<ProjectRecord> rows;
    if (table.records.empty())
        return rows;
    // The first record holds the highest row, so its index m fixes the row count. With m = 2 and
    // five records, count is 3: record 0 becomes rows[2], record 1 becomes rows[1], record 2
    // becomes rows[0], and records 3 and 4 are never read.
    const ProjectRecord first = fromRecord(table.records.front(), positions);
    const auto m = parseIndex(first.index);
    if (!m || *m < 0)
        return keyedError(ErrorKind::Damaged, file, messages::kTableFirstIndexNotRow,
                          {first.index});
    // Checked before the resize, so a large index in a short table fails instead of leaving rows
    // that have no records behind them.
    if (static_cast<std::size_t>(*m) >= table.records.size())
        return keyedError(ErrorKind::Damaged, file, messages::kTableFirstRowBeyondRecords,
                          {std::to_string(*m), std::to_string(table.records.size())});
    const auto count = static_cast<std::size_t>(*m) + 1;
    rows.resize(count);
    // The first record is already decoded, so it is reused at k = 0 rather than read twice.
    for (std::size_t k = 0; k < count; ++k)
        rows[count - 1 - k] = k == 0 ? first : fromRecord(table.records[k], positions);
    return rows;
}

} // namespace

// Copies only the Field half of columns(), once, and keeps the copy for the rest of the run.
const std::vector<paradox::Field>& projectTableFields() {
    static const std::vector<paradox::Field> fields = [] {
        std::vector<paradox::Field> f;
        for (const Column& c : columns())
            f.push_back(c.field);
        return f;
    }();
    return fields;
}

// The header is count 1 in bytes 0-1 and type 0x0100 in bytes 2-3, followed by the BMP length
// little-endian in bytes 4-7; a 1000-byte BMP gives E8 03 00 00. An empty picture stays an empty
// BLOB.
std::vector<std::uint8_t> wrapGraphicBlob(const std::vector<std::uint8_t>& bmp) {
    if (bmp.empty())
        return {};
    std::vector<std::uint8_t> blob = {1, 0, 0x00, 0x01, 0, 0, 0, 0};
    const auto size = static_cast<std::uint32_t>(bmp.size());
    for (int i = 0; i < 4; ++i)
        blob[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    blob.insert(blob.end(), bmp.begin(), bmp.end());
    return blob;
}

// Strips the header only when it describes this BLOB exactly: the length must equal the number of
// bytes after the header. A BLOB with one extra or missing byte, or shorter than 8 bytes, is
// returned whole as the picture.
std::vector<std::uint8_t> unwrapGraphicBlob(const std::vector<std::uint8_t>& blob) {
    if (blob.size() >= 8) {
        const unsigned count = blob[0] | (blob[1] << 8);
        const unsigned type = blob[2] | (blob[3] << 8);
        const std::uint32_t length = static_cast<std::uint32_t>(blob[4]) |
                                     (static_cast<std::uint32_t>(blob[5]) << 8) |
                                     (static_cast<std::uint32_t>(blob[6]) << 16) |
                                     (static_cast<std::uint32_t>(blob[7]) << 24);
        if (count == 1 && type == 0x0100 && length == blob.size() - 8)
            return {blob.begin() + 8, blob.end()};
    }
    return blob;
}

Result<ProjectTableBytes> encodeProjectTable(const std::vector<ProjectRecord>& rows,
                                             std::string_view tableName) {
    auto encoded = paradox::encodeTable(toTable(rows), tableName);
    if (!encoded)
        return encoded.error();
    return ProjectTableBytes{std::move(encoded->db), std::move(encoded->mb)};
}

Result<std::vector<ProjectRecord>> decodeProjectTable(std::string_view db,
                                                      std::optional<std::string_view> mb) {
    // A decoding failure is wrapped again as a table problem that names the file part, and the
    // original error is kept as its cause.
    const auto table = paradox::decodeTable(db, mb);
    if (!table)
        return keyedError(table.error().kind, table.error().file, messages::kTableProblem,
                          {table.error().file, table.error().message})
            .because(1, table.error());
    // Errors found while building rows name the file "table", the same name decoding errors use
    // for the table part.
    return rowsFromTable(*table, "table");
}

Result<void> writeProjectTable(const fs::path& path, const std::vector<ProjectRecord>& rows) {
    return paradox::writeTableFiles(path, toTable(rows));
}

Result<std::vector<ProjectRecord>> readProjectTable(const fs::path& path) {
    // Errors from reading the files pass on unchanged; only failures in turning the table into
    // rows are wrapped with the path, keeping the original as cause.
    const auto read = paradox::readTableFiles(path);
    if (!read)
        return read.error();
    auto rows = rowsFromTable(*read, path.string());
    if (!rows)
        return keyedError(rows.error().kind, rows.error().file, messages::kTableProblem,
                          {path.string(), rows.error().message})
            .because(1, rows.error());
    return rows;
}

} // namespace halvane::program
