/*
 * Each user-facing sentence is a MessageTemplate constant that pairs a key with its English text.
 * The %1, %2 and %3 placeholders are filled in order from the argument list that a caller passes
 * to keyedError along with the template. Callers name these constants directly, as AtomicFile.cpp
 * and DeviceProfiles.cpp do. all() gathers the same constants into one list so that every key can
 * be walked in a single pass. A constant left out of all() still works with keyedError but is
 * absent from that list.
 */
#pragma once
// The sentences about settings, files of the program folder, sign profiles and the device selection
// that a user may read, each with the key under which the language files translate it (section
// "NewMessage"). Errors are made from them with keyedError(); the language files are checked to
// hold every key with the same placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::app::messages {

// Writing and reading whole files.
inline constexpr MessageTemplate kFileWriteNoFolder{
    "FileWriteNoFolder", "cannot write %1: the folder %2 does not exist"};
// FileUpdateLock gives this when the folder exists but the lock cannot be taken; %2 is the lock's
// own message, and it is empty when the lock reports no error.
inline constexpr MessageTemplate kFileWriteRefused{"FileWriteRefused", "cannot write %1 (%2)"};
// %2 is the system message of the failed rename in replaceLockedFile, which has already removed
// its temporary file when it returns this.
inline constexpr MessageTemplate kFileReplaceFailed{"FileReplaceFailed", "cannot replace %1: %2"};
// Used only after the rename succeeded, so the new contents are in place and only the folder flush
// failed; %2 is the flush error's message.
inline constexpr MessageTemplate kFileNotDurable{
    "FileNotDurable", "%1 was written but may not survive a power loss: %2"};
// cannotOpen picks from the file's status: a missing file gives this, a folder gives
// kFileReadFolder, and any other open failure gives kFileReadDenied.
inline constexpr MessageTemplate kFileReadMissing{"FileReadMissing",
                                                  "cannot read %1: the file does not exist"};
inline constexpr MessageTemplate kFileReadFolder{"FileReadFolder",
                                                 "cannot read %1: it is a folder, not a file"};
inline constexpr MessageTemplate kFileReadDenied{"FileReadDenied",
                                                 "cannot read %1: permission denied"};
// Returned when the stream reports a hard read error after the file opened, so only the name is
// known.
inline constexpr MessageTemplate kFileReadFailed{"FileReadFailed", "cannot read %1"};
inline constexpr MessageTemplate kFileReadDeniedOrNotFile{
    "FileReadDeniedOrNotFile", "cannot read %1: permission denied or not a file"};
inline constexpr MessageTemplate kFileReadDamaged{"FileReadDamaged",
                                                  "cannot read %1: the file is damaged (not text)"};
inline constexpr MessageTemplate kFileReadForUpdate{"FileReadForUpdate",
                                                    "cannot read %1 to update it"};
inline constexpr MessageTemplate kFileDamagedUnchanged{
    "FileDamagedUnchanged",
    "%1 is damaged (not text); it was left unchanged. Repair or remove it, then try again"};
inline constexpr MessageTemplate kFileReadOnly{"FileReadOnly", "%1 is read-only"};
// DeviceProfiles::remove chooses this when the removal reports a system error, whose message fills
// %2; kFileDeleteRefused is for a removal that reports neither an error nor a deleted file.
inline constexpr MessageTemplate kFileDeleteFailed{"FileDeleteFailed", "cannot delete %1: %2"};
inline constexpr MessageTemplate kFileDeleteRefused{"FileDeleteRefused", "cannot delete %1"};
inline constexpr MessageTemplate kSettingsReadOnly{"SettingsReadOnly",
                                                   "%1 is read-only; the value was not stored"};

// Sign serial numbers and their profiles.
inline constexpr MessageTemplate kSignSerialLength{
    "SignSerialLength",
    "\"%1\" is not a sign serial number: it must have 10 characters, like LD010-0001 (five "
    "letters or digits, '-', four letters or digits)"};
// %2 is the 1-based position from checkSignAddress, always 6 here, since only the sixth character
// must be '-'; "LD0100-001" gives character 6.
inline constexpr MessageTemplate kSignSerialDash{
    "SignSerialDash",
    "\"%1\" is not a sign serial number: character %2 must be '-' (expected the form LD010-0001)"};
// %2 is the 1-based position of the first character that is not an ASCII letter or digit: for
// "LD01-00001" it is 5, the early '-'.
inline constexpr MessageTemplate kSignSerialCharacter{
    "SignSerialCharacter", "\"%1\" is not a sign serial number: character %2 must be a letter or "
                           "a digit (expected the form LD010-0001)"};
// writeUsing returns this when profilePath refuses the name for being empty, "." or "..", or for
// holding a slash, backslash or NUL.
inline constexpr MessageTemplate kProfileBadName{"ProfileBadName",
                                                 "\"%1\" cannot name a device profile"};
// writeUsing returns this for a serial that list() does not hold, so a selection never creates a
// profile.
inline constexpr MessageTemplate kProfileMissing{"ProfileMissing",
                                                 "no device profile for %1 in %2"};
// %1 is quoted because remove reaches this for any name, even one profilePath refuses; that error
// then names no file.
inline constexpr MessageTemplate kProfileMissingToDelete{"ProfileMissingToDelete",
                                                         "no device profile for \"%1\" in %2"};
// add returns this before writing anything; the error's file is the existing profile's path.
inline constexpr MessageTemplate kProfileExists{"ProfileExists",
                                                "a device profile for %1 exists already"};
inline constexpr MessageTemplate kProfileFolderCannotCreate{
    "ProfileFolderCannotCreate", "cannot create the profile folder %1: %2"};

// The program folder and its default files.
inline constexpr MessageTemplate kProgramFolderCannotCreate{
    "ProgramFolderCannotCreate", "cannot create the program folder %1: %2"};
inline constexpr MessageTemplate kFolderCannotCreate{"FolderCannotCreate", "cannot create %1: %2"};
inline constexpr MessageTemplate kDefaultFileCannotRead{"DefaultFileCannotRead",
                                                        "cannot read the default file %1"};
inline constexpr MessageTemplate kDefaultFileCannotCopy{"DefaultFileCannotCopy",
                                                        "cannot copy the default file %1: %2"};
inline constexpr MessageTemplate kDefaultFileCannotCopyTo{
    "DefaultFileCannotCopyTo", "cannot copy the default file %1 to %2: %3"};
inline constexpr MessageTemplate kDefaultsCannotRead{"DefaultsCannotRead",
                                                     "cannot read the defaults in %1: %2"};

// The device selection.
inline constexpr MessageTemplate kSignsTooMany{
    "SignsTooMany", "only %1 signs fit in one send job; %2 was left out"};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    // Built once, on the first call, and returned by reference after that; C++ initialises a
    // function-local static only once, even when threads call all() together. The list follows the
    // declaration order, so a new template belongs here in the same place it has among the
    // declarations.
    static const std::vector<MessageTemplate> sentences{kFileWriteNoFolder,
                                                        kFileWriteRefused,
                                                        kFileReplaceFailed,
                                                        kFileNotDurable,
                                                        kFileReadMissing,
                                                        kFileReadFolder,
                                                        kFileReadDenied,
                                                        kFileReadFailed,
                                                        kFileReadDeniedOrNotFile,
                                                        kFileReadDamaged,
                                                        kFileReadForUpdate,
                                                        kFileDamagedUnchanged,
                                                        kFileReadOnly,
                                                        kFileDeleteFailed,
                                                        kFileDeleteRefused,
                                                        kSettingsReadOnly,
                                                        kSignSerialLength,
                                                        kSignSerialDash,
                                                        kSignSerialCharacter,
                                                        kProfileBadName,
                                                        kProfileMissing,
                                                        kProfileMissingToDelete,
                                                        kProfileExists,
                                                        kProfileFolderCannotCreate,
                                                        kProgramFolderCannotCreate,
                                                        kFolderCannotCreate,
                                                        kDefaultFileCannotRead,
                                                        kDefaultFileCannotCopy,
                                                        kDefaultFileCannotCopyTo,
                                                        kDefaultsCannotRead,
                                                        kSignsTooMany};
    return sentences;
}

} // namespace halvane::app::messages
