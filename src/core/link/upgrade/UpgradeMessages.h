/*
 * Keeps every upgrade sentence a user may see as a constexpr MessageTemplate: a key for the
 * "NewMessage" section of the language files plus an English text whose %1, %2… marks are filled,
 * in order, from the arguments given to keyedError(). The templates fall into groups: refusals of
 * a package while it is unpacked, problems with the package file and its folder, image and
 * settings-file problems, the external upgrader, and the load itself, sign by sign. all() gathers
 * them in file order so one check can walk every key. A template left out of all() escapes that
 * check, so a new one must be added in both places. Most package sentences end in "nothing was
 * unpacked", so they fit only refusals made before any member is written.
 */
#pragma once
// The sentences about upgrade packages and the loading of firmware that a user may read, each with
// the key under which the language files translate it (section "NewMessage"). Errors are made from
// them with keyedError(); the language files are checked to hold every key with the same
// placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::link::upgrade::messages {

// A package refused before anything was unpacked: %1 is the package's file name, %2 the member.
inline constexpr MessageTemplate kUpgradePackageDamaged{
    "UpgradePackageDamaged",
    "upgrade package \"%1\": the archive is damaged; nothing was unpacked"};
// %2 is the number of members found in the archive and %3 the greatest number a package may have,
// so the caller passes three arguments, not two.
inline constexpr MessageTemplate kUpgradePackageTooManyMembers{
    "UpgradePackageTooManyMembers", "upgrade package \"%1\": it holds %2 members, more than the %3 "
                                    "a package may have; nothing was unpacked"};
// Here %2 is the member's position in the archive, not a name, because no readable name exists to
// show.
inline constexpr MessageTemplate kUpgradePackageNamelessMember{
    "UpgradePackageNamelessMember", "upgrade package \"%1\": the archive is damaged (member %2 has "
                                    "no readable name); nothing was unpacked"};
// %2 takes a whole reason clause and is placed as given after the colon, so it should read as a
// phrase in lower case.
inline constexpr MessageTemplate kUpgradePackageRefused{
    "UpgradePackageRefused", "upgrade package \"%1\": %2; nothing was unpacked"};
// %3 is the unpacked-size limit as text, and %2 the member whose size pushed the package past it.
inline constexpr MessageTemplate kUpgradeMemberTooLarge{
    "UpgradeMemberTooLarge", "upgrade package \"%1\": member \"%2\" makes the package unpack to "
                             "more than %3; nothing was unpacked"};
// %3 carries the reason the member's target could not be created, placed after the colon as given.
inline constexpr MessageTemplate kUpgradeMemberNotCreated{
    "UpgradeMemberNotCreated",
    "upgrade package \"%1\": member \"%2\" cannot be created: %3; nothing was unpacked"};
// The plain duplicate sentence, with only the package and the member's name.
inline constexpr MessageTemplate kUpgradeMemberTwice{
    "UpgradeMemberTwice",
    "upgrade package \"%1\": member \"%2\" is in the package more than once; nothing was unpacked"};
// The duplicate sentence that adds %3, the other name under which the same member was also seen.
inline constexpr MessageTemplate kUpgradeMemberTwiceAs{
    "UpgradeMemberTwiceAs", "upgrade package \"%1\": member \"%2\" is in the package more than "
                            "once (also as \"%3\"); nothing was unpacked"};
// Names a member that is a symbolic link or special file rather than a regular file or folder.
inline constexpr MessageTemplate kUpgradeMemberSpecial{
    "UpgradeMemberSpecial", "upgrade package \"%1\": member \"%2\" is a symbolic link or special "
                            "file; nothing was unpacked"};
// Has no %3, unlike kUpgradeMemberReadFailed below, for a read failure that comes with no reason
// text.
inline constexpr MessageTemplate kUpgradeMemberUnreadable{
    "UpgradeMemberUnreadable", "upgrade package \"%1\": member \"%2\" cannot be read: the "
                               "archive is damaged; nothing was unpacked"};
// A folder member that carries data; the text treats it as a sign of a damaged archive.
inline constexpr MessageTemplate kUpgradeMemberFolderContent{
    "UpgradeMemberFolderContent", "upgrade package \"%1\": member \"%2\" is a folder with "
                                  "content: the archive is damaged; nothing was unpacked"};
// %2 is still filled even though the text says the name is empty, so the caller must pass
// something to show.
inline constexpr MessageTemplate kUpgradeMemberNameEmpty{
    "UpgradeMemberNameEmpty",
    "upgrade package \"%1\": member \"%2\" has an empty name; nothing was unpacked"};
// The first of four sentences about a member's path. Each names the member as %2 and takes no
// further argument.
inline constexpr MessageTemplate kUpgradeMemberAbsolute{
    "UpgradeMemberAbsolute",
    "upgrade package \"%1\": member \"%2\" has an absolute path; nothing was unpacked"};
// The ":" is part of the English text, so a translation has to keep showing it to make sense.
inline constexpr MessageTemplate kUpgradeMemberDrive{
    "UpgradeMemberDrive", "upgrade package \"%1\": member \"%2\" names a drive or stream (\":\" "
                          "in its name); nothing was unpacked"};
// The ".." in the text tells the user which part of the member's path was refused.
inline constexpr MessageTemplate kUpgradeMemberOutside{
    "UpgradeMemberOutside", "upgrade package \"%1\": member \"%2\" would be written outside the "
                            "package folder (\"..\"); nothing was unpacked"};
// Covers a member path that, once checked, names no file.
inline constexpr MessageTemplate kUpgradeMemberNoFile{
    "UpgradeMemberNoFile",
    "upgrade package \"%1\": member \"%2\" does not name a file; nothing was unpacked"};
// %3 is the reason text, shown after the colon.
inline constexpr MessageTemplate kUpgradeMemberReadFailed{
    "UpgradeMemberReadFailed",
    "upgrade package \"%1\": member \"%2\" cannot be read: %3; nothing was unpacked"};
// %3 is the place the member was to be written to, not a reason.
inline constexpr MessageTemplate kUpgradeMemberNotWritten{
    "UpgradeMemberNotWritten",
    "upgrade package \"%1\": member \"%2\" cannot be written to %3; nothing was unpacked"};
// Takes the same three arguments as kUpgradeMemberNotWritten. The separate key lets the text
// suggest a full disk.
inline constexpr MessageTemplate kUpgradeMemberDiskFull{
    "UpgradeMemberDiskFull", "upgrade package \"%1\": member \"%2\" cannot be written to %3 "
                             "(disk full?); nothing was unpacked"};
// %3 is a reason text for the damage, placed after the colon.
inline constexpr MessageTemplate kUpgradeMemberDamaged{
    "UpgradeMemberDamaged",
    "upgrade package \"%1\": member \"%2\" is damaged: %3; nothing was unpacked"};
// Has no %3: the only reason given is that the data ran past the member's declared size.
inline constexpr MessageTemplate kUpgradeMemberOversized{
    "UpgradeMemberOversized", "upgrade package \"%1\": member \"%2\" unpacks to more than it "
                              "declares (damaged or hostile archive); nothing was unpacked"};

// The package file itself and its folder.
inline constexpr MessageTemplate kUpgradePackageNameUnusable{
    "UpgradePackageNameUnusable",
    "\"%1\" is not a usable package name; rename the file, e.g. Upgrade.cross"};
// %1 is the package path, for when it is absent or is not a regular file.
inline constexpr MessageTemplate kUpgradePackageMissing{
    "UpgradePackageMissing", "upgrade package \"%1\" does not exist or is not a file"};
// %2 is the reason text for why the archive could not be opened as a ZIP file.
inline constexpr MessageTemplate kUpgradePackageNotZip{
    "UpgradePackageNotZip", "upgrade package \"%1\" cannot be opened as a ZIP archive (%2); it is "
                            "damaged or not an upgrade package"};
// Only the package is named; there is no reason argument.
inline constexpr MessageTemplate kUpgradePackageNoMemory{"UpgradePackageNoMemory",
                                                         "upgrade package \"%1\": out of memory"};
// %1 is the earlier copy's path and %2 the reason it could not be replaced.
inline constexpr MessageTemplate kUpgradeCopyNotReplaced{"UpgradeCopyNotReplaced",
                                                         "cannot replace the earlier copy %1: %2"};
// %1 is the folder path and %2 the reason it could not be created.
inline constexpr MessageTemplate kUpgradeFolderNotCreated{"UpgradeFolderNotCreated",
                                                          "cannot create %1: %2"};

// The images of a package.
inline constexpr MessageTemplate kUpgradeImageNotImage{
    "UpgradeImageNotImage", "%1 is not a firmware or animation image (.bin, .txtbin)"};
// %1 names the image expected but not found.
inline constexpr MessageTemplate kUpgradeImageMissing{"UpgradeImageMissing",
                                                      "the image %1 is missing"};
// Takes a reason as %2. kUpgradeImageUnreadable below is the same failure when no reason is at
// hand.
inline constexpr MessageTemplate kUpgradeImageReadFailed{"UpgradeImageReadFailed",
                                                         "cannot read %1: %2"};
// Only the image is named; there is no reason argument.
inline constexpr MessageTemplate kUpgradeImageUnreadable{"UpgradeImageUnreadable",
                                                         "cannot read %1"};
// The only image sentence that tells the user to ask for a new package.
inline constexpr MessageTemplate kUpgradeImageEmpty{
    "UpgradeImageEmpty",
    "the image %1 is empty; the upgrade package is damaged, ask for a new one"};
// %1 is the image; the sign's limit is not shown.
inline constexpr MessageTemplate kUpgradeImageTooLarge{"UpgradeImageTooLarge",
                                                       "%1 is too large for the sign"};

// The settings files of a package: %1 the file, [%2] %3=%4 the value, %5 the range.
inline constexpr MessageTemplate kUpgradeSettingOutside{
    "UpgradeSettingOutside", "%1: [%2] %3=%4 is outside %5; the upgrade package is damaged, ask "
                             "for a corrected one"};
// Also takes the range as %5, since checkWholeNumbers passes the same five arguments whichever of
// these two sentences it picks.
inline constexpr MessageTemplate kUpgradeSettingNotNumber{
    "UpgradeSettingNotNumber", "%1: [%2] %3=%4 is not a whole number (%5); the upgrade package is "
                               "damaged, ask for a corrected one"};

// The external upgrader: %1 the program, [%2] %3 the setting naming it, %4 the program folder,
// %5 the package name.
inline constexpr MessageTemplate kUpgraderMissing{
    "UpgraderMissing",
    "the upgrade package needs the external upgrader, but %1 does not exist; install the external "
    "upgrader there, or name it in [%2] %3 of the settings file, then run it in %4 with the "
    "argument \"%5\""};
// Takes the same five arguments as kUpgraderMissing, for when the path named is a folder.
inline constexpr MessageTemplate kUpgraderIsFolder{
    "UpgraderIsFolder",
    "the upgrade package needs the external upgrader, but %1 is a folder, not a program; install "
    "the external upgrader there, or name it in [%2] %3 of the settings file, then run it in %4 "
    "with the argument \"%5\""};
// Takes three arguments, not five: %1 the program, %2 the program folder, %3 the package name.
inline constexpr MessageTemplate kUpgraderNotExecutable{
    "UpgraderNotExecutable", "the external upgrader %1 is not executable; make it executable "
                             "(chmod +x), then run it in %2 with the argument \"%3\""};
// %1 is a whole sentence about why the upgrader did not start. The template only adds how to run
// it by hand.
inline constexpr MessageTemplate kUpgraderNotStarted{"UpgraderNotStarted",
                                                     "%1; run it in %2 with the argument \"%3\""};

// The load, sign by sign: why a sign was not upgraded (%1 the sign, %2 why), and the message that
// ends the load.
inline constexpr MessageTemplate kUpgradeTransferNotStarted{
    "UpgradeTransferNotStarted", "the sign did not accept the start of the firmware transfer"};
// %1 is the block's offset in the firmware image and %2 the number of attempts made.
inline constexpr MessageTemplate kUpgradeFirmwareBlockNotConfirmed{
    "UpgradeFirmwareBlockNotConfirmed",
    "the firmware block at offset %1 was not confirmed after %2 attempts"};
// %1 names what the package lacks firmware for.
inline constexpr MessageTemplate kUpgradeNoFirmwareFor{"UpgradeNoFirmwareFor",
                                                       "the package has no firmware for %1"};
// %1 names the settings file; the range is written into the text, matching the byte check of the
// service settings.
inline constexpr MessageTemplate kUpgradeSettingsOutOfRange{"UpgradeSettingsOutOfRange",
                                                            "%1 holds a value outside 0..255"};
// %1 is the block offset, %2 the animation number, %3 the attempts made.
inline constexpr MessageTemplate kUpgradeAnimationBlockNotConfirmed{
    "UpgradeAnimationBlockNotConfirmed",
    "the block at offset %1 of animation %2 was not confirmed after %3 attempts"};
// Has no placeholder. kUpgradeStoppedBeforeSign below names the sign.
inline constexpr MessageTemplate kUpgradeWasStopped{"UpgradeWasStopped", "the upgrade was stopped"};
// The sign did not echo the same four service-setting values back.
inline constexpr MessageTemplate kUpgradeSettingsNotConfirmed{
    "UpgradeSettingsNotConfirmed", "the sign did not confirm the service settings"};
// %1 names what could not be read.
inline constexpr MessageTemplate kUpgradeCannotRead{"UpgradeCannotRead", "cannot read %1"};
// %1 is the sign at which the stop took effect.
inline constexpr MessageTemplate kUpgradeStoppedBeforeSign{
    "UpgradeStoppedBeforeSign", "the upgrade was stopped before sign %1"};
// %2 is the reason. upgradeMessageText swaps this last argument for the translated reason text
// when the message has a reason.
inline constexpr MessageTemplate kUpgradeSignNotUpgraded{"UpgradeSignNotUpgraded",
                                                         "sign %1 was not upgraded: %2"};
// Has no placeholders, and its text ends in a space.
inline constexpr MessageTemplate kUpgradeFrameOversized{"UpgradeFrameOversized", "OVER "};
// The closing sentences from here to the end of the file are in capitals and take no arguments.
inline constexpr MessageTemplate kUpgradeComplete{"UpgradeComplete", "THE UPGRADE IS COMPLETE!"};
inline constexpr MessageTemplate kUpgradeRestartRequested{
    "UpgradeRestartRequested", "TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE."};
inline constexpr MessageTemplate kUpgradeAlreadyLatest{
    "UpgradeAlreadyLatest", "THE CURRENT VERSION IS THE LATEST VERSION . "};
inline constexpr MessageTemplate kUpgradeIncompatible{"UpgradeIncompatible",
                                                      "INCOMPATIBLE VERSION . UPGRADE FAILED."};
inline constexpr MessageTemplate kUpgradeFailed{"UpgradeFailed",
                                                "UPGRADE FAILED. PLEASE TRY AGAIN!"};
inline constexpr MessageTemplate kUpgradeAnimationFailed{
    "UpgradeAnimationFailed", "UPGRADE ANIMATION FAILED. PLEASE TRY AGAIN!"};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    // A function-local static is built once, on the first call, and the same vector is returned
    // after that. This also avoids order-of-initialisation trouble when another file calls all()
    // during its own static set-up.
    static const std::vector<MessageTemplate> sentences{kUpgradePackageDamaged,
                                                        kUpgradePackageTooManyMembers,
                                                        kUpgradePackageNamelessMember,
                                                        kUpgradePackageRefused,
                                                        kUpgradeMemberTooLarge,
                                                        kUpgradeMemberNotCreated,
                                                        kUpgradeMemberTwice,
                                                        kUpgradeMemberTwiceAs,
                                                        kUpgradeMemberSpecial,
                                                        kUpgradeMemberUnreadable,
                                                        kUpgradeMemberFolderContent,
                                                        kUpgradeMemberNameEmpty,
                                                        kUpgradeMemberAbsolute,
                                                        kUpgradeMemberDrive,
                                                        kUpgradeMemberOutside,
                                                        kUpgradeMemberNoFile,
                                                        kUpgradeMemberReadFailed,
                                                        kUpgradeMemberNotWritten,
                                                        kUpgradeMemberDiskFull,
                                                        kUpgradeMemberDamaged,
                                                        kUpgradeMemberOversized,
                                                        kUpgradePackageNameUnusable,
                                                        kUpgradePackageMissing,
                                                        kUpgradePackageNotZip,
                                                        kUpgradePackageNoMemory,
                                                        kUpgradeCopyNotReplaced,
                                                        kUpgradeFolderNotCreated,
                                                        kUpgradeImageNotImage,
                                                        kUpgradeImageMissing,
                                                        kUpgradeImageReadFailed,
                                                        kUpgradeImageUnreadable,
                                                        kUpgradeImageEmpty,
                                                        kUpgradeImageTooLarge,
                                                        kUpgradeSettingOutside,
                                                        kUpgradeSettingNotNumber,
                                                        kUpgraderMissing,
                                                        kUpgraderIsFolder,
                                                        kUpgraderNotExecutable,
                                                        kUpgraderNotStarted,
                                                        kUpgradeTransferNotStarted,
                                                        kUpgradeFirmwareBlockNotConfirmed,
                                                        kUpgradeNoFirmwareFor,
                                                        kUpgradeSettingsOutOfRange,
                                                        kUpgradeAnimationBlockNotConfirmed,
                                                        kUpgradeWasStopped,
                                                        kUpgradeSettingsNotConfirmed,
                                                        kUpgradeCannotRead,
                                                        kUpgradeStoppedBeforeSign,
                                                        kUpgradeSignNotUpgraded,
                                                        kUpgradeFrameOversized,
                                                        kUpgradeComplete,
                                                        kUpgradeRestartRequested,
                                                        kUpgradeAlreadyLatest,
                                                        kUpgradeIncompatible,
                                                        kUpgradeFailed,
                                                        kUpgradeAnimationFailed};
    // Returned by const reference, so callers read the shared list and never copy or change it.
    return sentences;
}

} // namespace halvane::link::upgrade::messages
