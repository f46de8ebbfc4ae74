/*
 * Imports the send history of an old Access database into history.db. readMdbHistory runs the
 * export program once per table and turns each table's CSV output into a header and rows with
 * parseMdbExportCsv. importHistoryTables then reads the List entries and their rows in the other
 * tables, and refuses a file it cannot use before anything is written. It writes every new entry
 * in one transaction on its own connection, skips entries already present, and copies each entry's
 * program files from the old temp folder under new names. importMdbHistory joins the two steps and
 * finds the old temp folder whatever case its name has.
 */
#include "core/program/MdbHistoryImport.h"

#include "core/platform/ProcessLaunch.h"
#include "core/program/FileErrorKinds.h"
#include "core/program/HistoryRecords.h"
#include "core/program/HistoryStore.h"
#include "core/program/ProgramMessages.h"
#include "core/program/SqliteDatabase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace halvane::program {
namespace {

namespace fs = std::filesystem;
using sqlite::Database;
using sqlite::Statement;

// The old file is not a history this program can import (Damaged): the sentence that says why
// and its values.
class Refused : public std::runtime_error {
  public:
    // what() holds the English sentence with its values filled in. The template and its values are
    // kept so that error() can build the keyed Error from them.
    Refused(const MessageTemplate& sentence, std::vector<std::string> args)
        : std::runtime_error(fillPlaceholders(sentence.english, args)), sentence_(sentence),
          args_(std::move(args)) {}
    Error error(const std::string& source) const {
        return keyedError(ErrorKind::Damaged, source, sentence_, args_);
    }

  private:
    MessageTemplate sentence_;
    std::vector<std::string> args_;
};

// A failure of the system while importing, with its kind and the file concerned.
using Failure = ErrorException;

// Works byte by byte. The cast to unsigned char keeps bytes above 127 valid arguments for tolower,
// and such bytes are left as they are.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Text that is all spaces gives an empty string.
std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

// The whole trimmed text must be one decimal integer: " 12 " gives 12. "12a", "+12", an empty text
// and a value beyond int64 give nothing.
std::optional<std::int64_t> integerOf(std::string_view text) {
    const std::string t = trimmed(text);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || t.empty())
        return std::nullopt;
    return value;
}

// Access Yes/No columns print as 1/0 (or TRUE/FALSE); text columns written by the old
// program hold -1/0.
bool truthOf(std::string_view text) {
    // Anything else is false, including "0", "false", "no" and an empty text.
    const std::string t = lower(trimmed(text));
    return t == "-1" || t == "1" || t == "true" || t == "yes";
}

// A date and time as an old installation may have stored it: our own form, or the system's
// short form with the day first (the usual one for French, Dutch and Italian) or, when the
// day cannot be second, the month first.
std::optional<app::LocalTime> timeOf(std::string_view text) {
    app::LocalTime t;
    const std::string s = trimmed(text);
    if (parseHistoryTime(s, t))
        return t;
    std::vector<std::string> groups;
    std::string current;
    // Each run of digits is one group and any other character ends it: "25/03/2019 14:05:09" gives
    // 25, 03, 2019, 14, 05, 09.
    for (char c : s) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            current.push_back(c);
        } else if (!current.empty()) {
            groups.push_back(current);
            current.clear();
        }
    }
    if (!current.empty())
        groups.push_back(current);
    // Five groups mean the seconds are missing. Any other count is not a date and time.
    if (groups.size() < 5 || groups.size() > 6)
        return std::nullopt;
    std::vector<int> v;
    // A group longer than four digits becomes -1 instead of being converted, so stoi never sees a
    // number too large for int.
    for (const auto& g : groups)
        v.push_back(g.size() > 4 ? -1 : std::stoi(g));
    if (v.size() == 5)
        v.push_back(0);
    int year = 0, month = 0, day = 0;
    // Year first when the first group has four digits: "2019-03-25 14:05" gives year 2019, month
    // 3, day 25, seconds 0.
    if (groups[0].size() == 4) {
        year = v[0], month = v[1], day = v[2];
    } else if (groups[2].size() == 4 || groups[2].size() == 2) {
        year = groups[2].size() == 2 ? 2000 + v[2] : v[2];
        day = v[0], month = v[1];
        if (month > 12 && day <= 12)
            std::swap(day, month);
    } else {
        return std::nullopt;
    }
    // The values are rebuilt in our own form, and parseHistoryTime judges them. Whatever it
    // refuses gives no time.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, v[3],
                  v[4], v[5]);
    if (parseHistoryTime(buffer, t))
        return t;
    return std::nullopt;
}

// A table of the old file with the columns read as the old program reads them.
struct TableLayout {
    const char* name;
    int idPosition;           // where ID is when the header does not name it
    std::vector<int> columns; // 1-based positions of the values read
};

// Positions follow the columns HistoryStore.h lists. For example, Sn(Num, ID, Sn, SnSelect,
// Master) takes ID from column 2 and its values from columns 3, 4 and 5.
const TableLayout kChildTables[] = {
    {"Bright", 1, {2, 3}},         {"Bright2", 1, {2, 3}}, {"NormalTimePeriod", 1, {2}},
    {"SpecialTimePeriod", 2, {3}}, {"Sn", 2, {3, 4, 5}},   {"SYNtime", 2, {3}},
    {"Program", 2, {3}},
};

// The first header cell equal to the name, ignoring case and surrounding spaces, gives its 1-based
// position. When no cell matches, the fallback position is used.
int columnNamed(const MdbTable& table, const std::string& name, int fallbackPosition) {
    for (std::size_t i = 0; i < table.header.size(); ++i)
        if (lower(trimmed(table.header[i])) == lower(name))
            return static_cast<int>(i) + 1;
    return fallbackPosition;
}

// The rows of one old entry in the other tables, values in the order of the layout.
struct OldEntry {
    std::string type, datatime, name;
    std::int64_t oldId = 0;
    // Keyed by the table's name in kChildTables. Each row holds its values as raw text in the
    // layout's order.
    std::map<std::string, std::vector<std::vector<std::string>>> rows;
    // The first value of each Sn row, trimmed, in the order the rows were read. An entry without
    // Sn rows has no signs.
    std::vector<std::string> signs() const {
        std::vector<std::string> out;
        if (auto it = rows.find("Sn"); it != rows.end())
            for (const auto& row : it->second)
                out.push_back(trimmed(row[0]));
        return out;
    }
};

// Joins the fields with the unit separator and the signs with the record separator, so
// neighbouring values cannot run together. The sign order counts, so the same signs in another
// order make another identity.
std::string identityOf(const std::string& type, const std::string& datatime,
                       const std::string& name, const std::vector<std::string>& signs) {
    std::string key = type + '\x1f' + datatime + '\x1f' + name;
    for (const auto& s : signs)
        key += '\x1e' + s;
    return key;
}

// The file in `folder` named `fileName` in any case of letters.
std::optional<fs::path> findFile(const fs::path& folder, const std::string& fileName) {
    // Listing stops at the first error and then gives nothing. An entry must both match the name
    // and be a regular file.
    std::error_code ec;
    const std::string wanted = lower(fileName);
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (lower(it->path().filename().string()) == wanted && it->is_regular_file(ec))
            return it->path();
    return std::nullopt;
}

// A name counts as taken when either the table (.db) or its .mb file exists in any case, so
// neither copy can land on an older file.
bool copyNameTaken(const fs::path& folder, const std::string& stem) {
    return findFile(folder, stem + ".db") || findFile(folder, stem + ".mb");
}

// Cuts at the last slash or backslash, so a Windows path stored by the old program still gives its
// file name here. A text with no separator is returned as it is.
std::string storedFileName(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

// Reads CSV with double-quoted fields, where a doubled quote inside quotes is one quote. Records
// end at CR, LF or CRLF, and line breaks inside quotes stay in the field. The first record is the
// header, and every other record must have as many fields as the header.
Result<MdbTable> parseMdbExportCsv(std::string_view text) {
    MdbTable table;
    const auto damaged = [](const MessageTemplate& sentence, std::vector<std::string> args = {}) {
        return keyedError(ErrorKind::Damaged, "", sentence, std::move(args));
    };
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    // quoted: inside a quoted field. fieldStarted: the field has a character or an opening quote.
    // afterQuote: the closing quote was seen, so only a comma or a line end may follow.
    bool quoted = false, fieldStarted = false, afterQuote = false;
    // Counts every line break, including those inside quotes, so that messages name the line of
    // the text.
    std::size_t line = 1;
    const auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
        fieldStarted = afterQuote = false;
    };
    const auto endRecord = [&] {
        endField();
        records.push_back(std::move(record));
        record.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // "a""b" gives a"b.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == '\n')
                    ++line;
                field.push_back(c);
            }
            continue;
        }
        if (c == ',') {
            endField();
        } else if (c == '\n' || c == '\r') {
            // CRLF ends one record, not two. A blank line still makes a record of one empty field.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endRecord();
            ++line;
        } else if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (afterQuote) {
            return damaged(messages::kImportCsvTextAfterQuote, {std::to_string(line)});
        } else {
            fieldStarted = true;
            field.push_back(c);
        }
    }
    if (quoted)
        return damaged(messages::kImportCsvQuoteNotClosed, {std::to_string(line)});
    // A last record without a final line break is still taken. A text ending in a line break adds
    // no empty record.
    if (fieldStarted || !record.empty())
        endRecord();
    if (records.empty())
        return damaged(messages::kImportCsvNoHeader);
    table.header = std::move(records.front());
    // r counts data records from 1 and is the number the width message names.
    for (std::size_t r = 1; r < records.size(); ++r) {
        if (records[r].size() != table.header.size())
            return damaged(messages::kImportCsvRowWidth,
                           {std::to_string(r), std::to_string(records[r].size()),
                            std::to_string(table.header.size())});
        table.rows.push_back(std::move(records[r]));
    }
    return table;
}

Result<MdbImport> importHistoryTables(const fs::path& programFolder, app::Clock& clock,
                                      const MdbHistoryTables& tables, const fs::path& oldTempFolder,
                                      const std::string& source) {
    MdbImport result;
    // Files copied so far, removed again if the import fails.
    std::vector<fs::path> written;
    try {
        // ---- read the old entries (refusing the file before anything is written) ----
        const auto tableAt = [&](const std::string& name) -> const MdbTable* {
            for (const auto& [key, table] : tables)
                if (lower(key) == lower(name))
                    return &table;
            return nullptr;
        };
        const MdbTable* list = tableAt("List");
        if (!list)
            throw Refused(messages::kImportNotHistory, {source});
        // List.ID holds the entry's type and Bianhao its key. Without header names, the positions
        // are 1 to 4 as in HistoryStore.h.
        const int typeColumn = columnNamed(*list, "ID", 1);
        const int timeColumn = columnNamed(*list, "Datatime", 2);
        const int nameColumn = columnNamed(*list, "Name", 3);
        const int keyColumn = columnNamed(*list, "Bianhao", 4);
        // Parsed rows are as wide as the header, so this check keeps every row[column - 1] below
        // in range.
        const int listNeeds = std::max({typeColumn, timeColumn, nameColumn, keyColumn});
        if (static_cast<int>(list->header.size()) < listNeeds)
            throw Refused(
                messages::kImportTableTooFewColumns,
                {"List", source, std::to_string(list->header.size()), std::to_string(listNeeds)});

        std::vector<OldEntry> entries;
        std::map<std::int64_t, std::size_t> byOldId;
        // A row is skipped with a notice when its key is not an integer, its type is unknown, its
        // date is unreadable in every form, or its key was already taken. In those cases only the
        // first good row with a key is kept.
        for (const auto& row : list->rows) {
            OldEntry e;
            e.type = trimmed(row[typeColumn - 1]);
            e.datatime = trimmed(row[timeColumn - 1]);
            e.name = withoutQuotes(row[nameColumn - 1]);
            HistoryEntryType type;
            const auto id = integerOf(row[keyColumn - 1]);
            if (!id) {
                result.notices.push_back(keyedError(ErrorKind::Damaged, source,
                                                    messages::kImportEntryWithoutNumber,
                                                    {source, row[keyColumn - 1]}));
                continue;
            }
            e.oldId = *id;
            if (!parseHistoryType(e.type, type)) {
                result.notices.push_back(keyedError(ErrorKind::Damaged, source,
                                                    messages::kImportEntryUnknownType,
                                                    {std::to_string(*id), source, e.type}));
                continue;
            }
            app::LocalTime when;
            if (!parseHistoryTime(e.datatime, when)) {
                // A date in another form is rewritten in our own form, so that List and the
                // identity comparison below see one form.
                if (auto t = timeOf(e.datatime)) {
                    e.datatime = formatHistoryTime(*t);
                } else {
                    result.notices.push_back(keyedError(ErrorKind::Damaged, source,
                                                        messages::kImportEntryUnreadableDate,
                                                        {std::to_string(*id), source, e.datatime}));
                    continue;
                }
            }
            // byOldId is only filled for good rows, so a bad row does not stop a later good row
            // with the same key.
            if (byOldId.count(*id)) {
                result.notices.push_back(keyedError(ErrorKind::Damaged, source,
                                                    messages::kImportEntryTwice,
                                                    {std::to_string(*id), source}));
                continue;
            }
            byOldId[*id] = entries.size();
            entries.push_back(std::move(e));
        }
        // A table missing from the file is skipped, because readMdbHistory has already noted it. A
        // table too narrow for its layout refuses the whole file, still before any write.
        for (const auto& layout : kChildTables) {
            const MdbTable* table = tableAt(layout.name);
            if (!table)
                continue;
            const int idColumn = columnNamed(*table, "ID", layout.idPosition);
            int needs = idColumn;
            for (int c : layout.columns)
                needs = std::max(needs, c);
            if (static_cast<int>(table->header.size()) < needs)
                throw Refused(messages::kImportTableTooFewColumns,
                              {std::string(layout.name), source,
                               std::to_string(table->header.size()), std::to_string(needs)});
            for (const auto& row : table->rows) {
                const auto id = integerOf(row[idColumn - 1]);
                // Rows whose ID is not an integer, or names no kept entry, are dropped.
                if (!id || !byOldId.count(*id))
                    continue; // a row of no entry: the old program never reads it either
                std::vector<std::string> values;
                for (int c : layout.columns)
                    values.push_back(row[c - 1]);
                // Values stay raw text here. Trimming and conversion happen when they are written.
                entries[byOldId[*id]].rows[layout.name].push_back(std::move(values));
            }
        }

        // ---- write them, in one transaction ----
        {
            // Lets HistoryStore create the file and its tables when missing. The store is
            // destroyed at the end of the block, before the second connection below opens the
            // file.
            auto opened = HistoryStore::open(programFolder, clock); // creates the tables
            if (!opened.ok())
                throw Failure(opened.error());
        }
        Database db(programFolder / kHistoryFileName, false, false, 2000);
        // Every write of the import runs in this one transaction, and commit comes only after the
        // last entry.
        sqlite::Transaction tx(db);

        // Existing entries are counted by identity, not just marked, so that duplicates match one
        // for one. Two identical entries present and three identical old ones skip two and add
        // one.
        std::map<std::string, int> present;
        {
            Statement s(db, "SELECT ID, Datatime, Name, Bianhao FROM List");
            while (s.step()) {
                std::vector<std::string> signs;
                // Signs in rowid order, which is their insertion order, matching the order signs()
                // gives old rows.
                Statement sn(db, "SELECT Sn FROM Sn WHERE ID = ?1 ORDER BY rowid");
                // Result column 3 is Bianhao, the entry's key in the Sn table.
                sn.bind(1, s.integer(3));
                while (sn.step())
                    signs.push_back(trimmed(sn.text(0)));
                ++present[identityOf(s.text(0), s.text(1), s.text(2), signs)];
            }
        }

        const fs::path tempFolder = programFolder / kHistoryTempFolder;
        for (const auto& e : entries) {
            if (int& count = present[identityOf(e.type, e.datatime, e.name, e.signs())];
                count > 0) {
                --count;
                ++result.alreadyPresent;
                continue;
            }
            // Bianhao is left to SQLite, and lastInsertId gives the new key that every row of the
            // entry uses as its ID. The old key only serves messages and the search for the
            // program copy.
            Statement(db, "INSERT INTO List (ID, Datatime, Name) VALUES (?1, ?2, ?3)")
                .bind(1, e.type)
                .bind(2, e.datatime)
                .bind(3, e.name)
                .run();
            const std::int64_t id = db.lastInsertId();
            // A table in which the entry has no rows gives an empty list.
            const auto rowsOf = [&](const char* table) {
                static const std::vector<std::vector<std::string>> none;
                auto it = e.rows.find(table);
                return it == e.rows.end() ? none : it->second;
            };
            for (const char* table : {"Bright", "Bright2"})
                for (const auto& v : rowsOf(table))
                    Statement(db, std::string("INSERT INTO ") + table +
                                      " (ID, Bright, Brightauto) VALUES (?1, ?2, ?3)")
                        .bind(1, id)
                        .bind(2, trimmed(v[0]))
                        .bind(3, trimmed(v[1]))
                        .run();
            // time1 is stored as read, not trimmed.
            for (const char* table : {"NormalTimePeriod", "SpecialTimePeriod"})
                for (const auto& v : rowsOf(table))
                    Statement(db,
                              std::string("INSERT INTO ") + table + " (ID, time1) VALUES (?1, ?2)")
                        .bind(1, id)
                        .bind(2, v[0])
                        .run();
            // SnSelect and Master become -1 or 0, as every stored boolean is.
            for (const auto& v : rowsOf("Sn"))
                Statement(db, "INSERT INTO Sn (ID, Sn, SnSelect, Master) VALUES (?1, ?2, ?3, ?4)")
                    .bind(1, id)
                    .bind(2, trimmed(v[0]))
                    .bind(3, std::int64_t{truthOf(v[1]) ? -1 : 0})
                    .bind(4, std::int64_t{truthOf(v[2]) ? -1 : 0})
                    .run();
            // An unreadable clock time keeps its row, with the entry's own Datatime in its place
            // and a notice. That Datatime is already in our form after the List checks.
            for (const auto& v : rowsOf("SYNtime")) {
                app::LocalTime when;
                if (auto t = timeOf(v[0])) {
                    when = *t;
                } else {
                    parseHistoryTime(e.datatime, when);
                    result.notices.push_back(keyedError(ErrorKind::Damaged, source,
                                                        messages::kImportClockTimeUnreadable,
                                                        {std::to_string(e.oldId), source, v[0]}));
                }
                Statement(db, "INSERT INTO SYNtime (ID, Datatimes) VALUES (?1, ?2)")
                    .bind(1, id)
                    .bind(2, formatHistoryTime(when))
                    .run();
            }
            for (const auto& v : rowsOf("Program")) {
                std::error_code ec;
                fs::create_directories(tempFolder, ec);
                if (ec)
                    throw Failure(keyedError(fileErrorKind(ec, true), tempFolder.string(),
                                             messages::kHistoryFolderCannotCreate,
                                             {tempFolder.string(), ec.message()}));
                // The first of <id>, <id>-2, <id>-3 … whose .db and .mb are both free. New entry
                // 17 with a 17.db already in temp/ takes 17-2.
                const std::string stem = std::to_string(id);
                std::string name = stem;
                for (int n = 2; copyNameTaken(tempFolder, name); ++n)
                    name = stem + "-" + std::to_string(n);
                const fs::path table = tempFolder / (name + ".db");
                // Path holds the full path of the new copy in this program's temp folder.
                Statement(db, "INSERT INTO Program (ID, Path) VALUES (?1, ?2)")
                    .bind(1, id)
                    .bind(2, table.string())
                    .run();
                // The old copy is looked up first by the file name of its stored path, then by
                // <old Bianhao>.db, in any case. A stored "C:\old\temp\12.db" looks for 12.db.
                std::string oldName = storedFileName(trimmed(v[0]));
                auto oldTable = oldName.empty() ? std::nullopt : findFile(oldTempFolder, oldName);
                if (!oldTable)
                    oldTable = findFile(oldTempFolder, std::to_string(e.oldId) + ".db");
                // A missing copy gives a NotFound notice naming where it was expected. The entry
                // is still added.
                if (!oldTable) {
                    const std::string missing =
                        (oldTempFolder /
                         (oldName.empty() ? std::to_string(e.oldId) + ".db" : oldName))
                            .string();
                    result.notices.push_back(keyedError(
                        ErrorKind::NotFound, missing, messages::kImportProgramCopyMissing,
                        {std::to_string(e.oldId), source, missing}));
                    continue;
                }
                // The target is recorded before copying, so a partly written file is removed on
                // failure. copy_options::none makes an existing target an error instead of
                // overwriting it.
                const auto copy = [&](const fs::path& from, const fs::path& to) {
                    std::error_code copyError;
                    written.push_back(to);
                    fs::copy_file(from, to, fs::copy_options::none, copyError);
                    if (copyError)
                        throw Failure(
                            keyedError(fileErrorKind(copyError, true), to.string(),
                                       messages::kImportFileCannotCopy,
                                       {from.string(), to.string(), copyError.message()}));
                };
                copy(*oldTable, table);
                // The .mb beside the old table, with the same stem, comes along under the new
                // name.
                const std::string blobName = oldTable->stem().string() + ".mb";
                if (auto blob = findFile(oldTable->parent_path(), blobName))
                    copy(*blob, tempFolder / (name + ".mb"));
            }
            // New Bianhaos in the order of the old List.
            result.added.push_back(id);
        }
        tx.commit();
    } catch (const Refused& e) {
        return e.error(source);
    } catch (const std::exception& e) {
        std::error_code ec;
        for (const auto& file : written)
            fs::remove(file, ec);
        // This file's failures and the SQLite layer's carry their Error, which is wrapped.
        const auto* carried = dynamic_cast<const ErrorException*>(&e);
        Error failed = keyedError(carried ? carried->error().kind : ErrorKind::Io,
                                  carried ? carried->error().file : source, messages::kImportFailed,
                                  {source, e.what()});
        return carried ? std::move(failed).because(1, carried->error()) : failed;
    }
    return result;
}

// Dates and times are asked for in year-month-day form, so they arrive in our own form.
Result<MdbRead> readMdbHistory(const fs::path& mdbFile, const std::string& mdbExport) {
    MdbRead result;
    const std::string source = mdbFile.string();
    // An absolute path, so that a file name beginning with "-" is never read as an option.
    std::error_code absoluteError;
    // If absolute() fails the path is empty; the regular-file check below still uses mdbFile
    // itself.
    const std::string argument = fs::absolute(mdbFile, absoluteError).string();
    std::error_code ec;
    if (!fs::is_regular_file(mdbFile, ec))
        return keyedError(ErrorKind::NotFound, source, messages::kImportFileMissing, {source});
    static const char* const kTables[] = {
        "List", "Bright",  "Bright2", "NormalTimePeriod", "SpecialTimePeriod",
        "Sn",   "SYNtime", "Program"};
    // List comes first, and any failure to export it ends the read. A later table reported as not
    // existing is only noted.
    for (const char* name : kTables) {
        const platform::ProgramOutput run = platform::runProgramCapturingOutput(
            mdbExport, {"-D", "%Y-%m-%d", "-T", "%Y-%m-%d %H:%M:%S", argument, name});
        if (run.startError)
            return keyedError(ErrorKind::NotFound, mdbExport, messages::kImportNeedsMdbExport,
                              {run.startError->message})
                .because(0, *run.startError);
        // The export program's error output, or else the first 300 characters of its normal
        // output, trimmed.
        const std::string why = trimmed(run.err.empty() ? run.out.substr(0, 300) : run.err);
        if (run.exitCode != 0) {
            if (std::string(name) != "List" &&
                lower(why).find("does not exist") != std::string::npos) {
                result.notices.push_back(keyedError(ErrorKind::NotFound, source,
                                                    messages::kImportTableMissing, {source, name}));
                continue;
            }
            if (why.empty())
                return keyedError(ErrorKind::Damaged, source,
                                  messages::kImportNotAccessDatabaseUnopened, {source});
            return keyedError(ErrorKind::Damaged, source, messages::kImportNotAccessDatabase,
                              {source, why});
        }
        // Truncated output is refused rather than read in part.
        if (run.truncated)
            return keyedError(ErrorKind::RefusedInput, source, messages::kImportTableTooLarge,
                              {source, name});
        auto table = parseMdbExportCsv(run.out);
        if (!table)
            return keyedError(ErrorKind::Damaged, source, messages::kImportTableCannotRead,
                              {name, source, table.error().message})
                .because(2, table.error());
        // Stored under the name as written in kTables, and looked up later ignoring case.
        result.tables[name] = std::move(*table);
    }
    return result;
}

Result<MdbImport> importMdbHistory(const fs::path& programFolder, app::Clock& clock,
                                   const fs::path& mdbFile, const std::string& mdbExport) {
    auto read = readMdbHistory(mdbFile, mdbExport);
    if (!read.ok())
        return read.error();
    // The program copies are in the temp folder beside the file, in any case of letters (a
    // folder copied from Windows may be "Temp" or "TEMP").
    fs::path oldTemp = mdbFile.parent_path() / "temp";
    std::error_code ec;
    // A bare file name has an empty parent, so the current folder is listed instead.
    const fs::path parent = mdbFile.parent_path().empty() ? fs::path(".") : mdbFile.parent_path();
    for (fs::directory_iterator it(parent, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (lower(it->path().filename().string()) == "temp" && it->is_directory(ec))
            oldTemp = it->path();
    auto result =
        importHistoryTables(programFolder, clock, read->tables, oldTemp, mdbFile.string());
    // Notes about missing tables come before the import's own notices.
    if (result)
        result->notices.insert(result->notices.begin(), read->notices.begin(), read->notices.end());
    return result;
}

} // namespace halvane::program
