/*
 * Holds the user-visible sentences for project tables, the history store and the import of an old
 * history.mdb, each a MessageTemplate pairing a fixed key with English text whose %1, %2, … mark
 * where values go. Each constant is a compile-time value usable from any file that includes this
 * header. all() gathers every sentence into one list in declaration order. A new sentence belongs
 * both here and in all(), or that list will not hold it. Renaming a key means renaming it in every
 * language file too.
 */
#pragma once
// The sentences about project tables, the history store and its import that a user may read, each
// with the key under which the language files translate it (section "NewMessage"). Errors are made
// from them with keyedError(); the language files are checked to hold every key with the same
// placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::program::messages {

// Table files (.DB and .MB). The byte-level reasons of the engine ("wrong header: ...") are
// technical and go in as values.
inline constexpr MessageTemplate kTableProblem{"TableProblem", "%1: %2"};
// The plain counterpart of kTableProblem, for when no byte-level reason is at hand; %1 is the
// table file.
inline constexpr MessageTemplate kTableCannotRead{"TableCannotRead",
                                                  "%1: the table file cannot be read"};
inline constexpr MessageTemplate kTableMissing{"TableMissing", "%1: the table file does not exist"};
// %1 is the file, %2 its real size, %3 the size its header gives; a 5000-byte file whose header
// announces 4096 reads "…holds 5000 bytes but its header announces only 4096…".
inline constexpr MessageTemplate kTableTooLarge{
    "TableTooLarge", "%1: the file holds %2 bytes but its header announces only %3; it is refused "
                     "rather than read (a damaged or foreign file)"};
// Same shape as kTableTooLarge, but %3 is the extent that the table's records reach into the BLOB
// file, not a header size.
inline constexpr MessageTemplate kTableBlobFileTooLarge{
    "TableBlobFileTooLarge",
    "%1: the file holds %2 bytes but the table's records point into only %3; it is refused "
    "rather than read (a damaged or foreign file)"};
inline constexpr MessageTemplate kTableBlobFileCannotRead{"TableBlobFileCannotRead",
                                                          "%1: the BLOB file cannot be read"};
// %2 is the reason the save failed; kTableCannotReplace uses the same shape for the step that puts
// the saved file in place of the old one.
inline constexpr MessageTemplate kTableCannotSave{"TableCannotSave", "cannot save %1: %2"};
inline constexpr MessageTemplate kTableCannotReplace{"TableCannotReplace", "cannot replace %1: %2"};
// Unlike kTableCannotReplace, this says the save is not lost but finished later, at the next open
// or save of the table.
inline constexpr MessageTemplate kTableReplaceDeferred{
    "TableReplaceDeferred",
    "cannot replace %1: %2; the save is completed when the table is next opened or saved"};
// The save itself succeeded; only making it durable failed, so this is a warning rather than a
// lost save.
inline constexpr MessageTemplate kTableSavedNotFlushed{
    "TableSavedNotFlushed", "%1 was saved but may not survive a power loss: %2"};

// Project tables: the fields and records of a saved program.
inline constexpr MessageTemplate kTableFieldMissing{
    "TableFieldMissing", "the table has no field \"%1\"; it is not a project table"};
// %1 is a field name; there is no table name here, unlike the Project sentences below.
inline constexpr MessageTemplate kTableFieldWrongType{"TableFieldWrongType",
                                                      "the field \"%1\" has the wrong type"};
inline constexpr MessageTemplate kTableFirstIndexNotRow{
    "TableFirstIndexNotRow", "the first record's index \"%1\" is not a row number"};
// %1 is the row the first record names, %2 the record count; row 12 in a table of 10 records reads
// "names row 12 but the table holds only 10 records".
inline constexpr MessageTemplate kTableFirstRowBeyondRecords{
    "TableFirstRowBeyondRecords",
    "the first record names row %1 but the table holds only %2 records"};
inline constexpr MessageTemplate kProjectNotChosen{
    "ProjectNotChosen",
    "no program is being edited: choose the normal or the special program first"};
inline constexpr MessageTemplate kProjectPlaceholderCannotRead{
    "ProjectPlaceholderCannotRead", "cannot read the placeholder bitmap %1"};
// %3 is the upper limit on rows; a 300-row table against a limit of 256 reads "holds 300 rows; a
// program holds at most 256".
inline constexpr MessageTemplate kProjectTooManyRows{
    "ProjectTooManyRows", "%1: the table holds %2 rows; a program holds at most %3"};
// The count 28 is written into the text itself, not passed as a value, so a change in the required
// length means changing this text and every translation.
inline constexpr MessageTemplate kProjectDateWindowInvalid{
    "ProjectDateWindowInvalid", "%1, row %2: the date window \"%3\" is not 28 hexadecimal digits"};
inline constexpr MessageTemplate kProjectKindNotNumber{
    "ProjectKindNotNumber", "%1, row %2: the kind \"%3\" is not a number"};
inline constexpr MessageTemplate kProjectBitmapNameUnusable{
    "ProjectBitmapNameUnusable", "%1, row %2: the bitmap file name \"%3\" is not usable"};

// The history database (history.db) and the folders beside it.
inline constexpr MessageTemplate kHistoryDatabaseCannotOpen{
    "HistoryDatabaseCannotOpen", "cannot open the history database %1: %2"};
// Differs from kHistoryDatabaseCannotOpen only in form: the reason goes in parentheses instead of
// after a colon.
inline constexpr MessageTemplate kHistoryDatabaseCannotOpenBecause{
    "HistoryDatabaseCannotOpenBecause", "cannot open the history database %1 (%2)"};
// The locked, read-only, damaged and cannot-write sentences each pair the file (%1) with a
// technical reason (%2) and tell the user what to do next.
inline constexpr MessageTemplate kHistoryDatabaseLocked{
    "HistoryDatabaseLocked",
    "the history database %1 is locked by another program; close it and try again (%2)"};
inline constexpr MessageTemplate kHistoryDatabaseReadOnly{
    "HistoryDatabaseReadOnly",
    "the history database %1 is read-only; allow writing to the file and its folder (%2)"};
inline constexpr MessageTemplate kHistoryDatabaseDamaged{
    "HistoryDatabaseDamaged",
    "the history database %1 is damaged (%2); move it away to start a new history"};
inline constexpr MessageTemplate kHistoryDatabaseCannotWrite{
    "HistoryDatabaseCannotWrite",
    "the history database %1 cannot be written (%2); check the free space of the disk"};
// Three values: the database, then %2 names what was being done and %3 the reason, in that order.
inline constexpr MessageTemplate kHistoryDatabaseFailed{"HistoryDatabaseFailed",
                                                        "history database %1, %2: %3"};
inline constexpr MessageTemplate kHistoryFileMissing{"HistoryFileMissing",
                                                     "there is no history yet: %1 does not exist"};
// %1 is the table, %2 the database file, %3 the column count found.
inline constexpr MessageTemplate kHistoryTableTooFewColumns{
    "HistoryTableTooFewColumns", "the table %1 of the history database %2 has only %3 columns"};
inline constexpr MessageTemplate kHistoryFolderCannotList{"HistoryFolderCannotList",
                                                          "cannot list %1: %2"};
inline constexpr MessageTemplate kHistoryFolderCannotCreate{"HistoryFolderCannotCreate",
                                                            "cannot create %1: %2"};
inline constexpr MessageTemplate kHistoryFileCannotDelete{"HistoryFileCannotDelete",
                                                          "cannot delete %1: %2"};
// Tells the user that a folder that is a link is neither followed nor cleaned out.
inline constexpr MessageTemplate kHistoryFolderIsLink{
    "HistoryFolderIsLink", "%1 is a link; it is not followed and nothing in it is deleted"};
inline constexpr MessageTemplate kHistoryFolderNotFolder{"HistoryFolderNotFolder",
                                                         "%1 is not a folder"};

// The entries of the history, read back to show or replay them.
inline constexpr MessageTemplate kHistoryEntryNoRow{"HistoryEntryNoRow",
                                                    "history entry %1 has no row in %2"};
// A more specific form of kHistoryEntryNoRow for the Sn table, which needs no %2.
inline constexpr MessageTemplate kHistoryEntryNoSigns{
    "HistoryEntryNoSigns", "history entry %1 has no row in Sn (the signs it was sent to)"};
inline constexpr MessageTemplate kHistoryEntryUnknownType{
    "HistoryEntryUnknownType", "history entry %1 has an unknown type \"%2\""};
// The expected form is spelled out in the text; kHistoryEntryTimeUnknownForm is the variant that
// names no form.
inline constexpr MessageTemplate kHistoryEntryTimeNotForm{
    "HistoryEntryTimeNotForm",
    "history entry %1: the time \"%2\" in SYNtime is not of the form yyyy-mm-dd hh:mm:ss"};
inline constexpr MessageTemplate kHistoryEntryTimeUnknownForm{
    "HistoryEntryTimeUnknownForm", "history entry %1: the time \"%2\" has an unknown form"};
// In this and the three sentences after it, %2 names where the value came from and %3 is the
// value; the not-a-number forms quote it, the out-of-range forms do not.
inline constexpr MessageTemplate kHistoryEntryBrightnessNotNumber{
    "HistoryEntryBrightnessNotNumber",
    "history entry %1: the brightness in %2 \"%3\" is not a number"};
inline constexpr MessageTemplate kHistoryEntryBrightnessOutOfRange{
    "HistoryEntryBrightnessOutOfRange",
    "history entry %1: the brightness in %2 %3 is out of range"};
inline constexpr MessageTemplate kHistoryEntryAutoFlagNotNumber{
    "HistoryEntryAutoFlagNotNumber",
    "history entry %1: the automatic flag in %2 \"%3\" is not a number"};
inline constexpr MessageTemplate kHistoryEntryAutoFlagOutOfRange{
    "HistoryEntryAutoFlagOutOfRange",
    "history entry %1: the automatic flag in %2 %3 is out of range"};
// %2 names the table whose schedule text is empty.
inline constexpr MessageTemplate kHistoryEntryScheduleEmpty{
    "HistoryEntryScheduleEmpty",
    "history entry %1: the schedule text in %2 is empty; there is no schedule to restore"};
inline constexpr MessageTemplate kHistoryEntryProgramPathNoFile{
    "HistoryEntryProgramPathNoFile", "history entry %1: the program path \"%2\" names no file"};

// Importing the history.mdb of an old installation.
inline constexpr MessageTemplate kImportFileMissing{
    "ImportFileMissing", "%1 does not exist or is not a file; give the path of the history.mdb "
                         "of the old installation"};
// %1 is a whole sentence (the failure to run mdb-export) placed before ". Reading …", so a value
// that already ends in a period yields two.
inline constexpr MessageTemplate kImportNeedsMdbExport{
    "ImportNeedsMdbExport", "%1. Reading an old history.mdb needs mdb-export: install the package "
                            "mdbtools (apt install mdbtools)."};
// Used when mdb-export gives a reason (%2); kImportNotAccessDatabaseUnopened is the form with the
// reason already in the text.
inline constexpr MessageTemplate kImportNotAccessDatabase{
    "ImportNotAccessDatabase", "cannot read %1: it is not an Access database or it is damaged "
                               "(%2). Nothing was imported."};
inline constexpr MessageTemplate kImportNotAccessDatabaseUnopened{
    "ImportNotAccessDatabaseUnopened",
    "cannot read %1: it is not an Access database or it is damaged (mdb-export could not open "
    "it). Nothing was imported."};
// %1 is the mdb file and %2 the table that is too large.
inline constexpr MessageTemplate kImportTableTooLarge{
    "ImportTableTooLarge",
    "cannot read %1: the table %2 is too large to import. Nothing was imported."};
// %3 carries the reason, which may itself be one of the ImportCsv sentences below.
inline constexpr MessageTemplate kImportTableCannotRead{
    "ImportTableCannotRead", "cannot read the table %1 of %2: %3. Nothing was imported."};
// The ImportCsv sentences describe a fault inside mdb-export's output; they carry only a line or
// row number, not the file, so they are meant to be nested as a value of another sentence.
inline constexpr MessageTemplate kImportCsvTextAfterQuote{"ImportCsvTextAfterQuote",
                                                          "line %1: text after a closing quote"};
inline constexpr MessageTemplate kImportCsvQuoteNotClosed{"ImportCsvQuoteNotClosed",
                                                          "line %1: a quote is never closed"};
inline constexpr MessageTemplate kImportCsvNoHeader{"ImportCsvNoHeader", "no header row"};
// A row of 4 values under a 5-column header, found as row 7, reads "row 7 has 4 values for 5
// columns".
inline constexpr MessageTemplate kImportCsvRowWidth{"ImportCsvRowWidth",
                                                    "row %1 has %2 values for %3 columns"};
// %2 is the reason the import stopped; the text already states that nothing was imported.
inline constexpr MessageTemplate kImportFailed{"ImportFailed",
                                               "importing %1 failed: %2. Nothing was imported."};
inline constexpr MessageTemplate kImportFileCannotCopy{"ImportFileCannotCopy",
                                                       "cannot copy %1 to %2: %3"};
// Only the List table is named, since its absence is what marks a file as not being a history.
inline constexpr MessageTemplate kImportNotHistory{
    "ImportNotHistory",
    "%1 holds no table List: it is not the history of this program. Nothing was imported."};
// %3 is the count found and %4 the count required, e.g. "has 3 columns; 5 are needed".
inline constexpr MessageTemplate kImportTableTooFewColumns{
    "ImportTableTooFewColumns",
    "the table %1 of %2 has %3 columns; %4 are needed. Nothing was imported."};

// Notices of the history: told to the user, the recording or the import goes on.
inline constexpr MessageTemplate kHistoryCopyNameTaken{
    "HistoryCopyNameTaken", "%1 already exists (a program copy of an earlier history) and was "
                            "kept; the copy of history entry %2 is %3"};
// %2 quotes the value that could not be read as a number.
inline constexpr MessageTemplate kImportEntryWithoutNumber{
    "ImportEntryWithoutNumber", "an entry of %1 without a number (\"%2\") was left out"};
inline constexpr MessageTemplate kImportEntryUnknownType{
    "ImportEntryUnknownType", "entry %1 of %2 has the unknown type \"%3\" and was left out"};
inline constexpr MessageTemplate kImportEntryUnreadableDate{
    "ImportEntryUnreadableDate", "entry %1 of %2 has the unreadable date \"%3\" and was left out"};
// The first occurrence is kept; only later ones are left out.
inline constexpr MessageTemplate kImportEntryTwice{
    "ImportEntryTwice", "entry number %1 appears twice in %2; the second was left out"};
// Not a rejection: the entry is still imported and takes its date in place of the clock time.
inline constexpr MessageTemplate kImportClockTimeUnreadable{
    "ImportClockTimeUnreadable",
    "entry %1 of %2: the clock time \"%3\" is unreadable; the entry's date is used"};
// The entry is still imported; only its program content is empty.
inline constexpr MessageTemplate kImportProgramCopyMissing{
    "ImportProgramCopyMissing",
    "entry %1 of %2: its program copy %3 is missing; replaying it gives an empty program"};
// %2 is the missing table; the import goes on without it, unlike a missing List.
inline constexpr MessageTemplate kImportTableMissing{
    "ImportTableMissing", "%1 has no table %2; its entries are imported without it"};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    // Built once on the first call and kept for the life of the program; its order follows the
    // declarations above, and the sections of that order are the same as in the file.
    static const std::vector<MessageTemplate> sentences{
        kTableProblem,
        kTableCannotRead,
        kTableMissing,
        kTableTooLarge,
        kTableBlobFileTooLarge,
        kTableBlobFileCannotRead,
        kTableCannotSave,
        kTableCannotReplace,
        kTableReplaceDeferred,
        kTableSavedNotFlushed,
        kTableFieldMissing,
        kTableFieldWrongType,
        kTableFirstIndexNotRow,
        kTableFirstRowBeyondRecords,
        kProjectNotChosen,
        kProjectPlaceholderCannotRead,
        kProjectTooManyRows,
        kProjectDateWindowInvalid,
        kProjectKindNotNumber,
        kProjectBitmapNameUnusable,
        kHistoryDatabaseCannotOpen,
        kHistoryDatabaseCannotOpenBecause,
        kHistoryDatabaseLocked,
        kHistoryDatabaseReadOnly,
        kHistoryDatabaseDamaged,
        kHistoryDatabaseCannotWrite,
        kHistoryDatabaseFailed,
        kHistoryFileMissing,
        kHistoryTableTooFewColumns,
        kHistoryFolderCannotList,
        kHistoryFolderCannotCreate,
        kHistoryFileCannotDelete,
        kHistoryFolderIsLink,
        kHistoryFolderNotFolder,
        kHistoryEntryNoRow,
        kHistoryEntryNoSigns,
        kHistoryEntryUnknownType,
        kHistoryEntryTimeNotForm,
        kHistoryEntryTimeUnknownForm,
        kHistoryEntryBrightnessNotNumber,
        kHistoryEntryBrightnessOutOfRange,
        kHistoryEntryAutoFlagNotNumber,
        kHistoryEntryAutoFlagOutOfRange,
        kHistoryEntryScheduleEmpty,
        kHistoryEntryProgramPathNoFile,
        kImportFileMissing,
        kImportNeedsMdbExport,
        kImportNotAccessDatabase,
        kImportNotAccessDatabaseUnopened,
        kImportTableTooLarge,
        kImportTableCannotRead,
        kImportCsvTextAfterQuote,
        kImportCsvQuoteNotClosed,
        kImportCsvNoHeader,
        kImportCsvRowWidth,
        kImportFailed,
        kImportFileCannotCopy,
        kImportNotHistory,
        kImportTableTooFewColumns,
        kHistoryCopyNameTaken,
        kImportEntryWithoutNumber,
        kImportEntryUnknownType,
        kImportEntryUnreadableDate,
        kImportEntryTwice,
        kImportClockTimeUnreadable,
        kImportProgramCopyMissing,
        kImportTableMissing,
    };
    // A reference to the same static list is returned on every call, so callers need not copy it.
    return sentences;
}

} // namespace halvane::program::messages
