/*
 * Converts the program being edited into project-table records and reads such records back into
 * it. Saving goes through projectRecordsOf, which turns each committed row, its list item, its
 * date window and the brightness settings into one record, and collects each text row's variant
 * bitmaps as pictures; SaveNewDATA then passes the records to writeProjectTable. Opening reads the
 * table, then mapProjectRecords builds a ProjectReading without changing the workspace: a staged
 * copy of the program, the date windows, the bitmap counter, the brightness and the files to
 * write. OpenNewDATA writes those files and the settings, and only then swaps the staged program,
 * windows and counter into the ProgramWorkspace. The history pair reuses both paths with a table
 * name under a folder.
 */
#include "core/program/ProjectFiles.h"

#include "core/app/AtomicFile.h"
#include "core/program/FileErrorKinds.h"
#include "core/program/KindCodes.h"
#include "core/program/ProgramMessages.h"
#include "core/program/ProgramWorkspace.h"
#include "core/program/ProjectTable.h"
#include "core/program/SizeCodes.h"
#include "core/program/TextBitmapFiles.h"
#include "core/render/BmpCodec.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace halvane::program {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Null unless ActiveProgram is exactly the normal or the special index, for example -1 before a
// program is chosen.
DisplayProgram* activeProgram(ProgramWorkspace& context) {
    if (context.ActiveProgram != kNormalProgram && context.ActiveProgram != kSpecialProgram)
        return nullptr;
    return &context.displayProgram(context.ActiveProgram);
}

Error noActiveProgram(const std::filesystem::path& tableFile) {
    return keyedError(ErrorKind::RefusedInput, tableFile.string(), messages::kProjectNotChosen);
}

// Returns the whole file as bytes, or nullopt when the file cannot be opened for reading.
std::optional<Bytes> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The string_view only reinterprets the same bytes as chars for writeFileAtomically.
Result<void> writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    return app::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// "1.bmp": written at start-up by the main window; written here when it is missing.
Result<Bytes> placeholderBitmap(const ProgramWorkspace& context) {
    // The existing file is tried first; only when it cannot be read is a 1×1 black bitmap written
    // and read back, so every success returns the bytes actually on disk.
    const auto path = placeholderBitmapPath(context.programFolder);
    if (auto bytes = readBytes(path))
        return *bytes;
    if (auto written = writeBlackBitmap(path, 1, 1); !written)
        return written.error();
    if (auto bytes = readBytes(path))
        return *bytes;
    return keyedError(ErrorKind::Io, path.string(), messages::kProjectPlaceholderCannotRead,
                      {path.string()});
}

// A variant bitmap that is missing or is not a bitmap is saved as the placeholder (the second
// only when checked now).
Bytes loadBitmapOr(const std::string& path, const Bytes& placeholder, PictureCheck check) {
    auto bytes = readBytes(path);
    if (!bytes)
        return placeholder;
    // With PictureCheck::Later the bytes pass undecoded; replacePicturesNotBitmaps does this check
    // afterwards.
    if (check == PictureCheck::Now && !render::decodeBmp(*bytes, path))
        return placeholder;
    return *bytes;
}

bool onlyBlanks(const std::string& text) {
    // The cast makes bytes at or above 0x80 count as text, so only spaces and control characters
    // are blanks; empty text counts as blank.
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// The file name part of a stored path, whichever system wrote it.
std::string fileNamePart(const std::string& path) {
    // "C:\\old\\T5" and "dir/T5" both give "T5"; a path ending in a separator or in ':' gives "",
    // which opening rejects for text rows.
    const std::size_t slash = path.find_last_of("/\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Trims spaces at both ends and allows one leading '+', then needs from_chars to consume every
// remaining character: " +42 " gives 42, while "4 2", "+" and "" give nullopt.
std::optional<int> parseDecimal(const std::string& text) {
    int value = 0;
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    std::size_t end = text.size();
    while (end > start && text[end - 1] == ' ')
        --end;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    if (first != last && *first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last)
        return std::nullopt;
    return value;
}

// Keeps bits 0 to 7 only: 0x1A5 gives 0xA5, and -1 gives 255.
std::uint8_t lowByte(std::int32_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

std::filesystem::path projectFamilyFolder(int program, int family) {
    // Any program other than the special one uses "Data1"; program 1 with family 2 gives
    // "Data2/HD".
    std::filesystem::path folder = program == kSpecialProgram ? "Data2" : "Data1";
    switch (family) {
    case 0:
        return folder / "FP";
    case 1:
        return folder / "GB";
    case 2:
        return folder / "HD";
    default:
        return folder;
    }
}

int brightnessByteFromSettings(const ProgramWorkspace& context, int program) {
    const bool special = program == kSpecialProgram;
    const int automatic = context.settings.getInt("bright", special ? "Sbrightauto" : "brightauto");
    const int level = context.settings.getInt("bright", special ? "Sbright" : "bright");
    // Automatic flag 1 with level 5 gives 21; OpenNewDATA splits the byte back with /16 and %16.
    return automatic * 16 + level;
}

Result<std::vector<std::uint8_t>> placeholderPicture(const ProgramWorkspace& context) {
    return placeholderBitmap(context);
}

void replacePicturesNotBitmaps(std::vector<ProjectRecord>& records, const Bytes& placeholder) {
    for (ProjectRecord& record : records)
        for (Bytes& picture : record.pictures)
            if (picture != placeholder && !render::decodeBmp(picture, record.dirtext))
                picture = placeholder;
}

Result<std::vector<ProjectRecord>> projectRecordsOf(ProgramWorkspace& context,
                                                    const std::filesystem::path& tableFile,
                                                    int signTypeId, PictureCheck check) {
    DisplayProgram* active = activeProgram(context);
    if (!active)
        return noActiveProgram(tableFile);
    DisplayProgram& program = *active;
    const TheDateAndTime& windows = context.theDateAndTime;
    // One brightness byte, read once, goes into every record of the program.
    const int bright = brightnessByteFromSettings(context, program.index());
    // The placeholder is loaded before any row, so failing to make it stops the save with no
    // records built.
    const auto placeholderRead = placeholderBitmap(context);
    if (!placeholderRead)
        return placeholderRead.error();
    const Bytes& placeholder = *placeholderRead;

    std::vector<ProjectRecord> records;
    // Only committed rows become records; record i carries index "i" and window slot i.
    for (int i = 0; i < program.committedCount(); ++i) {
        DisplayItem& row = program.rows[static_cast<std::size_t>(i)];
        const ProgramListItem& item = program.item(i);
        ProjectRecord record;
        record.index = std::to_string(i);
        record.caption = item.caption;
        // Checked items are stored as "0"; opening maps only "0" back to checked.
        record.time = item.checked ? "0" : "1";
        // Empty text is stored as "Texte", and text of blanks only is stored as "NULL"; a row
        // opened from "NULL" holds " ", which saves as "NULL" again.
        const std::string text = row.datastring.empty() ? "Texte" : row.datastring;
        record.text = onlyBlanks(text) ? "NULL" : text;
        // dirtext is both the base path the variant bitmap names derive from and the name used
        // when decoding its pictures; it falls back to the text when the row has no path.
        record.dirtext = row.dirstr.empty() ? text : row.dirstr;
        if (isTextCode(row.nameint)) {
            // Text rows carry the bitmap counter in their exit mode, so that opening the
            // project continues the numbering of base files.
            row.outmodeint = lowByte(context.TextBitmapCounter);
            for (std::size_t v = 0; v < kTextBitmapVariantCodes.size(); ++v)
                record.pictures[v] =
                    loadBitmapOr(variantBitmapPath(record.dirtext, kTextBitmapVariantCodes[v]),
                                 placeholder, check);
        } else {
            // Non-text rows fill every picture slot with the placeholder.
            record.pictures.fill(placeholder);
        }
        record.inmode = row.inmodeint;
        record.outmode = row.outmodeint;
        // Bit 0x80 carries Check_BB: speed 3 with Check_BB 1 is stored as 0x83, which opening
        // splits back into 3 and 1.
        record.inspeed = row.inspeed + (row.Check_BB == 1 ? 0x80 : 0);
        record.stoptime = row.stoptime;
        record.outspeed = row.outspeed;
        record.name = std::to_string(row.nameint);
        record.showlab = row.showlab;
        record.fontsize = row.fontsize;
        record.fontbold = row.fontbold;
        record.fontitalic = row.fontItalic;
        record.fontunderline = row.fontunderline;
        record.Font5x7 = row.Font5x7;
        record.TimeSect = program.values.TimeSect;
        record.Bright = bright;
        record.flag = windows.flag[static_cast<std::size_t>(i)];
        record.date_time = dateTimeToHex(windows.date_time[static_cast<std::size_t>(i)]);
        const std::string& dates = windows.dates[static_cast<std::size_t>(i)];
        const std::string& datee = windows.datee[static_cast<std::size_t>(i)];
        // Empty dates are stored as "NO"; opening stores the dates text as read, so "NO" stays
        // "NO".
        record.dates = dates.empty() ? "NO" : dates;
        record.datee = datee.empty() ? "NO" : datee;
        record.Ctimeflag = windows.Ctimeflag;
        record.isyesorno = program.values.isyesorno;
        // Every special-program row stores the given sign type; normal-program rows keep their own
        // GBHDarray.
        record.GB_HDID = program.isSpecial() ? signTypeId : row.GBHDarray;
        records.push_back(std::move(record));
    }
    return records;
}

Result<void> SaveNewDATA(ProgramWorkspace& context, const std::filesystem::path& tableFile,
                         int signTypeId) {
    // The default PictureCheck::Now decodes each text row's pictures during this call.
    const auto records = projectRecordsOf(context, tableFile, signTypeId);
    if (!records)
        return records.error();
    return writeProjectTable(tableFile, *records);
}

Result<ProjectReading> readProject(const ProgramWorkspace& context, const DisplayProgram& target,
                                   const std::filesystem::path& tableFile) {
    auto read = readProjectTable(tableFile);
    if (!read)
        return read.error();
    return mapProjectRecords(context, target, std::move(*read), tableFile.filename().string());
}

Result<ProjectReading> mapProjectRecords(const ProgramWorkspace& context,
                                         const DisplayProgram& target,
                                         std::vector<ProjectRecord> records,
                                         const std::string& fileName) {
    // Too many rows is Damaged before anything is staged, naming the file, the count and the
    // limit.
    if (records.size() > static_cast<std::size_t>(kProgramRowSlots))
        return keyedError(
            ErrorKind::Damaged, fileName, messages::kProjectTooManyRows,
            {fileName, std::to_string(records.size()), std::to_string(kProgramRowSlots)});

    // Staging starts from copies of `target`, the workspace's date windows and its bitmap counter,
    // so anything the records do not set keeps its current value; bright stays -1 when there are
    // no records.
    ProjectReading reading{target, {}, context.theDateAndTime, context.TextBitmapCounter, -1, {}};
    DisplayProgram& staged = reading.program;
    TheDateAndTime& windows = reading.windows;
    std::vector<ProgramListItem> items(records.size());
    reading.pictures.resize(records.size());

    // Rows are read from last to first, so the program-wide values written on every row (TimeSect,
    // bright, Ctimeflag, isyesorno) end with row 0's values; any failing row returns an error and
    // the staging is dropped.
    for (int r = static_cast<int>(records.size()) - 1; r >= 0; --r) {
        ProjectRecord& record = records[static_cast<std::size_t>(r)];
        // A row that cannot be understood names the file, the row and the stored text.
        const auto damaged = [&](const MessageTemplate& sentence, const std::string& value) {
            return keyedError(ErrorKind::Damaged, fileName, sentence,
                              {fileName, std::to_string(r), value});
        };
        DisplayItem& row = staged.rows[static_cast<std::size_t>(r)];
        items[static_cast<std::size_t>(r)].caption = record.caption;
        row.datastring = record.text == "NULL" ? " " : record.text;
        // Only the file name is kept and moved into the program folder, so a stored "C:\\old\\T5"
        // becomes programFolder/T5.
        const std::string baseName = fileNamePart(record.dirtext);
        row.dirstr = (context.programFolder / baseName).string();
        row.inmodeint = lowByte(record.inmode);
        row.outmodeint = lowByte(record.outmode);
        row.stoptime = lowByte(record.stoptime);
        row.outspeed = lowByte(record.outspeed);
        row.showlab = lowByte(record.showlab);
        row.fontsize = record.fontsize;
        row.fontbold = record.fontbold;
        row.fontItalic = record.fontitalic;
        row.fontunderline = record.fontunderline;
        row.Font5x7 = record.Font5x7;
        row.GBHDarray = record.GB_HDID;
        staged.values.TimeSect = record.TimeSect;
        reading.bright = record.Bright;
        windows.Ctimeflag = lowByte(record.Ctimeflag);
        staged.values.isyesorno = record.isyesorno;

        // A date_time text that does not decode makes the whole open fail, naming the row and the
        // stored text.
        const auto bytes = dateTimeFromHex(record.date_time);
        if (!bytes)
            return damaged(messages::kProjectDateWindowInvalid, record.date_time);
        windows.flag[static_cast<std::size_t>(r)] = lowByte(record.flag);
        windows.date_time[static_cast<std::size_t>(r)] = *bytes;
        windows.dates[static_cast<std::size_t>(r)] = record.dates;
        windows.datee[static_cast<std::size_t>(r)] = record.datee;
        windows.buildTanswer(r);

        // Every row first gets its size code from the font size; text rows replace it below with
        // the text-row mapping.
        row.showlab_1 = sizeCodeFromFontsizeOnOpen(row.fontsize, row.showlab_1);
        items[static_cast<std::size_t>(r)].checked = record.time == "0";
        const std::int32_t inspeed = record.inspeed;
        row.Check_BB = (inspeed & 0x80) != 0 ? 1 : 0;
        row.inspeed = lowByte(inspeed & ~0x80);

        const std::optional<int> code = parseDecimal(record.name);
        // The kind code must be a whole number from 0 to 255, so "300" or "abc" is Damaged.
        if (!code || *code < 0 || *code > 255)
            return damaged(messages::kProjectKindNotNumber, record.name);
        row.nameint = static_cast<std::uint8_t>(*code);

        if (isTextCode(row.nameint)) {
            // An empty name, "." or ".." would make the base path the program folder itself or its
            // parent, and the empty entry below would write the placeholder there.
            if (baseName.empty() || baseName == "." || baseName == "..")
                return damaged(messages::kProjectBitmapNameUnusable, record.dirtext);
            for (std::size_t v = 0; v < kTextBitmapVariantCodes.size(); ++v) {
                // A variant with no stored picture gets no file entry, so no file is written for
                // it.
                if (record.pictures[v].empty())
                    continue;
                reading.files.push_back({variantBitmapPath(row.dirstr, kTextBitmapVariantCodes[v]),
                                         record.pictures[v]});
            }
            // An empty entry makes OpenNewDATA write the placeholder as the row's base file.
            reading.files.push_back({row.dirstr, {}});
            // Restores TextBitmapCounter from the exit mode a save stores; because of the backward
            // loop, the lowest-numbered text row decides.
            reading.counter = record.outmode;
            row.showlab_1 = textSizeCodeFromFontsizeOnOpen(row.fontsize, row.showlab_1);
        }
        // The pictures are moved only after the file entries above have taken their copies.
        reading.pictures[static_cast<std::size_t>(r)] = std::move(record.pictures);
    }
    staged.setItems(std::move(items));
    return reading;
}

Result<OpenedProject> OpenNewDATA(ProgramWorkspace& context,
                                  const std::filesystem::path& tableFile) {
    DisplayProgram* active = activeProgram(context);
    if (!active)
        return noActiveProgram(tableFile);
    DisplayProgram& program = *active;
    // Everything is read into copies first; the program, the date windows, the settings and
    // the bitmaps change only once the whole table has been understood.
    auto read = readProject(context, program, tableFile);
    if (!read)
        return read.error();
    ProjectReading& reading = *read;
    const auto placeholderRead = placeholderBitmap(context);
    if (!placeholderRead)
        return placeholderRead.error();
    const Bytes& placeholder = *placeholderRead;
    // All files are written before any in-memory state or setting changes; the first write that
    // fails returns its error, and the program is not replaced.
    for (const ProjectReading::File& file : reading.files)
        if (auto written = writeBytes(file.path, file.bytes.empty() ? placeholder : file.bytes);
            !written)
            return written.error();
    // bright stays -1 only when the table had no rows, and then the brightness settings stay as
    // they were; the results of setInt are not checked.
    if (reading.bright >= 0) {
        const bool special = program.isSpecial();
        (void)context.settings.setInt("bright", special ? "Sbrightauto" : "brightauto",
                                      reading.bright / 16);
        (void)context.settings.setInt("bright", special ? "Sbright" : "bright",
                                      reading.bright % 16);
    }
    // Replaced last, after the files and settings, so the displayed program changes only once the
    // open has succeeded.
    program = std::move(reading.program);
    context.theDateAndTime = reading.windows;
    context.TextBitmapCounter = reading.counter;
    return OpenedProject{program.committedCount(), program.values.TimeSect};
}

Result<void> SaveHistoryofProgramData(ProgramWorkspace& context,
                                      const std::filesystem::path& folder, const std::string& name,
                                      int signTypeId) {
    // Name "h3" gives the table folder/h3.db.
    return SaveNewDATA(context, folder / (name + ".db"), signTypeId);
}

Result<OpenedProject> OpenHistoryofProgramData(ProgramWorkspace& context,
                                               const std::filesystem::path& allpath) {
    // Only the file name of `allpath` is used: "/x/y/h3.db" opens programFolder/temp/h3.db.
    return OpenNewDATA(context, context.programFolder / "temp" / allpath.filename());
}

} // namespace halvane::program
