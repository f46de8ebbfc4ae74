/*
 * Declares each user-facing sentence about history and link jobs as a MessageTemplate, which pairs
 * a language key with its English text. all() gathers the templates into one list for the check
 * against the language files. A key and its %n placeholders must change together here and in every
 * language file.
 */
#pragma once
// The sentences about whole user actions: link jobs, history, sends that a user may read, each with
// the key under which the language files translate it (section "NewMessage"). Errors are made from
// them with keyedError(); the language files are checked to hold every key with the same
// placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::services::messages {

// History
inline constexpr MessageTemplate kHistoryNotStarted{"HistoryNotStarted", "there is no history yet"};
// %1 is the entry asked for; the text ends with the CLI command that lists the entries that exist.
inline constexpr MessageTemplate kHistoryEntryUnknown{
    "HistoryEntryUnknown", "there is no history entry %1 (see: halvane-cli history list)"};
inline constexpr MessageTemplate kHistoryReplayNeedsOut{"HistoryReplayNeedsOut",
                                                        "holds a program: give --out FILE.db"};
// The four restore and read failure sentences come in pairs: the NothingRestored form is used when
// nothing had been restored, and the After form adds what was restored before as its last
// placeholder.
inline constexpr MessageTemplate kHistoryRestoreFailedNothingRestored{
    "HistoryRestoreFailedNothingRestored", "history entry %1: %2; nothing was restored"};
inline constexpr MessageTemplate kHistoryRestoreFailedAfter{
    "HistoryRestoreFailedAfter", "history entry %1: %2; restored before that: %3"};
inline constexpr MessageTemplate kHistoryReadFailedNothingRestored{
    "HistoryReadFailedNothingRestored", "%1; nothing was restored"};
inline constexpr MessageTemplate kHistoryReadFailedAfter{"HistoryReadFailedAfter",
                                                         "%1; restored before that: %2"};
inline constexpr MessageTemplate kHistoryProgramCannotRead{
    "HistoryProgramCannotRead", "the program of entry %1 cannot be read: %2"};
// A full sentence with its own capital and full stop, unlike the lower-case fragments around it.
inline constexpr MessageTemplate kHistoryNoTempFolder{
    "HistoryNoTempFolder", "No temporary folder could be made for the program of the entry (%1); "
                           "free some disk space and replay it again."};

// Link jobs
inline constexpr MessageTemplate kLinkJobRunning{
    "LinkJobRunning", "another link job is still running; wait until it ends, or stop it first"};
inline constexpr MessageTemplate kLinkJobFailed{"LinkJobFailed", "the link job failed: %1"};
inline constexpr MessageTemplate kLinkSendCancelled{"LinkSendCancelled", "the send was cancelled"};
// %1 stands where the text names the file that holds [system] portpath and commport.
inline constexpr MessageTemplate kLinkPortNotKnown{
    "LinkPortNotKnown", "no serial port is known: give --port DEVICE, set [system] portpath or "
                        "commport in %1, or plug in the transmitter"};
inline constexpr MessageTemplate kLinkNoCandidatePort{
    "LinkNoCandidatePort",
    "no candidate port: plug in the transmitter, or list devices in [system] DetectPorts"};
inline constexpr MessageTemplate kLinkNoSignAnswered{"LinkNoSignAnswered", "no sign answered"};
inline constexpr MessageTemplate kLinkNoVersionAnswer{"LinkNoVersionAnswer",
                                                      "no sign answered the version query"};
inline constexpr MessageTemplate kLinkUpgradeStepFailed{"LinkUpgradeStepFailed",
                                                        "the upgrade step failed: %1"};
// The normal and special versions differ only in the program they name and the --program value of
// the suggested command; %2 to %5 fill two key=value pairs of section [bright].
inline constexpr MessageTemplate kLinkBrightnessNoLevelNormal{
    "LinkBrightnessNoLevelNormal",
    "the normal program's brightness in %1 ([bright] %2=%3, %4=%5) selects no level, so none was "
    "sent; choose one with: halvane-cli brightness set --program normal --auto (or --level "
    "1..3)"};
inline constexpr MessageTemplate kLinkBrightnessNoLevelSpecial{
    "LinkBrightnessNoLevelSpecial",
    "the special program's brightness in %1 ([bright] %2=%3, %4=%5) selects no level, so none was "
    "sent; choose one with: halvane-cli brightness set --program special --auto (or --level "
    "1..3)"};
inline constexpr MessageTemplate kLinkSpecialDateUnreadable{
    "LinkSpecialDateUnreadable", "%1; correct or remove the key and try again"};
// %2 goes into the suggested command's --point option, and the date there is written DD-MM-YYYY.
inline constexpr MessageTemplate kLinkSpecialPeriodOrder{
    "LinkSpecialPeriodOrder",
    "%1 (stored dates that have passed count as today); choose its end again (halvane-cli "
    "schedule special --point %2 --date DD-MM-YYYY --hour H) and send again"};
inline constexpr MessageTemplate kLinkNothingSent{"LinkNothingSent", "nothing was sent: %1"};
// This is the CLI wording, which names --sign; the next template asks the user to choose the signs
// first instead.
inline constexpr MessageTemplate kLinkNoSignGiven{
    "LinkNoSignGiven", "no sign to send to: give --sign SERIAL, or mark a profile as used"};
inline constexpr MessageTemplate kLinkNoSignChosen{"LinkNoSignChosen",
                                                   "no sign to send to: choose the signs first"};
// %1 appears twice, so the serial in the sentence and the one in the suggested profiles add
// command are the same value.
inline constexpr MessageTemplate kLinkNoProfile{
    "LinkNoProfile", "no device profile for %1 in %2: check the serial number, or add the sign "
                     "first with: halvane-cli profiles add %1"};
inline constexpr MessageTemplate kLinkCopyNotKept{"LinkCopyNotKept",
                                                  "the program copy was not kept: %1"};
// Notices of a send: told to the user, the send goes on.
inline constexpr MessageTemplate kLinkSyncNotPossible{
    "LinkSyncNotPossible",
    "--sync: these signs cannot be synchronised (it takes two or more signs with the same first "
    "three characters), so none is made master"};
// %1 is the list of signs that were left out.
inline constexpr MessageTemplate kLinkOtherFamilyLeftOut{
    "LinkOtherFamilyLeftOut",
    "signs of another family than the first were left out: %1 (send to them in a job of their "
    "own)"};
inline constexpr MessageTemplate kLinkProgramNotSaved{"LinkProgramNotSaved",
                                                      "the program was not saved: %1"};
inline constexpr MessageTemplate kLinkProgramSaved{"LinkProgramSaved", "saved %1"};
inline constexpr MessageTemplate kLinkOutcomeNotRecorded{
    "LinkOutcomeNotRecorded", "the outcome of the send was not added to its history entry: %1"};
// The outcome of a step whose key has no text of its own in section Message.
inline constexpr MessageTemplate kLinkOutcomePortError{
    "LinkOutcomePortError", "Serial port error: check that the transmitter is plugged in."};
inline constexpr MessageTemplate kLinkOutcomeNoPort{
    "LinkOutcomeNoPort", "No port found for this cross: plug in the transmitter."};
inline constexpr MessageTemplate kLinkOutcomeStopped{"LinkOutcomeStopped", "Stopped."};
inline constexpr MessageTemplate kLinkOutcomeNotSent{"LinkOutcomeNotSent", "Not sent."};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    // Built once, on the first call, and kept for the life of the program; a template declared
    // above but not listed here is not among the sentences all() returns.
    static const std::vector<MessageTemplate> sentences{
        // History
        kHistoryNotStarted,
        kHistoryEntryUnknown,
        kHistoryReplayNeedsOut,
        kHistoryRestoreFailedNothingRestored,
        kHistoryRestoreFailedAfter,
        kHistoryReadFailedNothingRestored,
        kHistoryReadFailedAfter,
        kHistoryProgramCannotRead,
        kHistoryNoTempFolder,
        // Link jobs
        kLinkJobRunning,
        kLinkJobFailed,
        kLinkSendCancelled,
        kLinkPortNotKnown,
        kLinkNoCandidatePort,
        kLinkNoSignAnswered,
        kLinkNoVersionAnswer,
        kLinkUpgradeStepFailed,
        kLinkBrightnessNoLevelNormal,
        kLinkBrightnessNoLevelSpecial,
        kLinkSpecialDateUnreadable,
        kLinkSpecialPeriodOrder,
        kLinkNothingSent,
        kLinkNoSignGiven,
        kLinkNoSignChosen,
        kLinkNoProfile,
        kLinkCopyNotKept,
        kLinkSyncNotPossible,
        kLinkOtherFamilyLeftOut,
        kLinkProgramNotSaved,
        kLinkProgramSaved,
        kLinkOutcomeNotRecorded,
        kLinkOutcomePortError,
        kLinkOutcomeNoPort,
        kLinkOutcomeStopped,
        kLinkOutcomeNotSent,
    };
    // Every call returns a reference to the same vector.
    return sentences;
}

} // namespace halvane::services::messages
