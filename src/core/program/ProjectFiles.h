#pragma once
// Saving a display program as a project table and opening one into a program: the mapping of
// rows, list items, date windows and program values onto the table's records and back, with
// the file-side rules of projects (bitmaps carried as pictures, paths moved into the program
// folder, "NULL" and "NO" placeholders, the static bit, the brightness written back).
//
// Every operation works on the program being edited (ActiveProgram). An open that fails for
// any reason (missing or damaged table, BLOB file, bad field) returns an Error naming the file
// and changes nothing: rows, lists, date windows, settings and bitmaps stay as they were. With
// no program being edited, open and save are refused (RefusedInput).

#include "core/Result.h"
#include "core/program/DisplayProgram.h"
#include "core/program/ProjectTable.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane::program {

struct ProgramWorkspace;

// Writes the committed rows of the active program to `tableFile` (".db"; the BLOB file goes
// beside it). The program's TimeSect and isyesorno are taken from its values; the brightness
// byte from the settings. `signTypeId` is stored as GB_HDID of special-program rows.
// Fails as writeProjectTable does, or when the placeholder bitmap cannot be made.
Result<void> SaveNewDATA(ProgramWorkspace& context, const std::filesystem::path& tableFile,
                         int signTypeId);
// Whether projectRecordsOf checks that the text rows' pictures are bitmaps (decoding each one),
// or leaves that to replacePicturesNotBitmaps, for a caller that does it on another thread.
enum class PictureCheck { Now, Later };
// The records SaveNewDATA writes, the text rows' pictures read from their bitmaps now, for a
// caller that writes them later (`tableFile` names the table in errors). Text rows keep the
// bitmap counter in their exit mode, as a save leaves them.
Result<std::vector<ProjectRecord>> projectRecordsOf(ProgramWorkspace& context,
                                                    const std::filesystem::path& tableFile,
                                                    int signTypeId,
                                                    PictureCheck check = PictureCheck::Now);
// The picture saved in place of a missing or damaged one ("1.bmp", made when missing).
Result<std::vector<std::uint8_t>> placeholderPicture(const ProgramWorkspace& context);
// Every picture of `records` that is not a bitmap replaced by `placeholder`: the check
// PictureCheck::Later left undone.
void replacePicturesNotBitmaps(std::vector<ProjectRecord>& records,
                               const std::vector<std::uint8_t>& placeholder);

struct OpenedProject {
    int rows = 0;         // rows read into the program
    std::string TimeSect; // for the schedule dialog of the program
};

// A table read and mapped onto a program without touching anything: the rows, list items,
// date windows and values as opening would set them, the files opening would write, and each
// row's ten pictures as stored.
struct ProjectReading {
    DisplayProgram program;
    std::vector<std::array<std::vector<std::uint8_t>, 10>> pictures; // by row
    TheDateAndTime windows;
    int counter = -1; // TextBitmapCounter after opening
    int bright = -1;  // brightness byte, -1 when the table has no rows
    struct File {
        std::filesystem::path path;
        std::vector<std::uint8_t> bytes; // empty: the placeholder bitmap (a row's base file)
    };
    std::vector<File> files; // variant bitmaps and base files of the text rows
};
// `target` gives the program (normal or special) and the columns rows do not set. Fails as
// readProjectTable does; a value no program can hold is Damaged.
Result<ProjectReading> readProject(const ProgramWorkspace& context, const DisplayProgram& target,
                                   const std::filesystem::path& tableFile);

// The same mapping from records already read (rows[i] is row i); `fileName` names the table
// in error messages.
Result<ProjectReading> mapProjectRecords(const ProgramWorkspace& context,
                                         const DisplayProgram& target,
                                         std::vector<ProjectRecord> records,
                                         const std::string& fileName);

// Reads `tableFile` into the active program.
Result<OpenedProject> OpenNewDATA(ProgramWorkspace& context,
                                  const std::filesystem::path& tableFile);

// The history copy: table `name` in `folder` (the "temp" folder), written without a dialog.
Result<void> SaveHistoryofProgramData(ProgramWorkspace& context,
                                      const std::filesystem::path& folder, const std::string& name,
                                      int signTypeId);
// Reads the history table with the file name of `allpath` from the "temp" folder of the
// program folder.
Result<OpenedProject> OpenHistoryofProgramData(ProgramWorkspace& context,
                                               const std::filesystem::path& allpath);

// Folder of the user's project files, relative to the program folder: "Data1" or "Data2",
// then "FP", "GB" or "HD" for families 0, 1, 2 (nothing for other families).
std::filesystem::path projectFamilyFolder(int program, int family);

// The brightness byte of a program from the settings (automatic flag * 16 + level).
int brightnessByteFromSettings(const ProgramWorkspace& context, int program);

} // namespace halvane::program