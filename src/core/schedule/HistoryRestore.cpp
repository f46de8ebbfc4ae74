/*
 * Checks and writes back the brightness, week schedule and special periods a history replay read.
 * historyScheduleProblem only checks the two schedule texts. restoreHistorySettings goes through
 * the parts in a fixed order and checks each schedule text before writing it through a dialog
 * model's writeini. It stops at the first failure with an error that wraps the cause, and each
 * part written adds one keyed sentence to the restored list.
 */
#include "core/schedule/HistoryRestore.h"

#include "core/schedule/BrightnessProfile.h"
#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/schedule/ScheduleMessages.h"
#include "core/schedule/SpecialPeriodsDialogModel.h"

namespace halvane::schedule {

namespace {

// The error of a step of the restore: what was not restored, then why.
Error notRestored(const Error& cause, const MessageTemplate& what) {
    // The new error keeps the cause's kind and file and takes the cause's message as the argument
    // of the template, with the cause passed on through because.
    return keyedError(cause.kind, cause.file, what, {cause.message}).because(0, cause);
}

} // namespace

Result<void> historyScheduleProblem(const program::HistoryReplay& replay) {
    // Only the parts the replay read are checked; a replay that read neither schedule gives
    // success.
    if (replay.read.weekSchedule)
        if (auto whole = WeekSchedule::textProblem(replay.record.NormalPeriod.time1); !whole)
            return notRestored(whole.error(), messages::kRestoreWeekScheduleImpossible);
    if (replay.read.specialPeriods)
        if (auto whole = specialPeriodTextProblem(replay.record.SpecilPeriod); !whole)
            return notRestored(whole.error(), messages::kRestoreSpecialPeriodsImpossible);
    return {};
}

HistorySettingsRestore restoreHistorySettings(program::ProgramWorkspace& context,
                                              const program::HistoryReplay& replay) {
    HistorySettingsRestore result;
    const program::HistoryReadParts& read = replay.read;
    const program::openHistory& record = replay.record;

    if (read.brightness) {
        // specialBrightness alone picks the S-keys. The flag and level are written as the record
        // holds them.
        const int program =
            read.specialBrightness ? program::kSpecialProgram : program::kNormalProgram;
        // Both keys in one update: the pair is restored whole or not at all.
        if (auto written = context.settings.file().writeMany(
                {{"bright", brightnessAutomaticKey(program), std::to_string(record.BrightAuto)},
                 {"bright", brightnessLevelKey(program), std::to_string(record.Bright)}});
            !written) {
            result.error = notRestored(written.error(), messages::kRestoreBrightnessFailed);
            return result;
        }
        result.restored.push_back(keyedError(ErrorKind::Io, "",
                                             read.specialBrightness
                                                 ? messages::kRestoredBrightnessSpecial
                                                 : messages::kRestoredBrightnessNormal));
    }
    if (read.weekSchedule) {
        const std::string& text = record.NormalPeriod.time1;
        // Checking first makes a damaged text end the restore before any of it is written to
        // section time.
        if (auto whole = WeekSchedule::textProblem(text); !whole) {
            result.error = notRestored(whole.error(), messages::kRestoreWeekScheduleFailed);
            return result;
        }
        // A fresh model over the same workspace does the writing, so the window's own instance is
        // untouched; writeini does not change shownStateText.
        if (auto written = OpeningHoursDialogModel(context).writeini(text); !written) {
            result.error = notRestored(written.error(), messages::kRestoreWeekScheduleFailed);
            return result;
        }
        result.restored.push_back(keyedError(ErrorKind::Io, "", messages::kRestoredWeekSchedule));
    }
    if (read.specialPeriods) {
        const std::string& text = record.SpecilPeriod;
        if (auto whole = specialPeriodTextProblem(text); !whole) {
            result.error = notRestored(whole.error(), messages::kRestoreSpecialPeriodsFailed);
            return result;
        }
        // Same pattern as the week schedule: a fresh special-period model, used only to write the
        // checked text.
        if (auto written = SpecialPeriodsDialogModel(context).writeini(text); !written) {
            result.error = notRestored(written.error(), messages::kRestoreSpecialPeriodsFailed);
            return result;
        }
        result.restored.push_back(keyedError(ErrorKind::Io, "", messages::kRestoredSpecialPeriods));
    }
    // Reached only when every part the replay read was written; error then stays empty.
    return result;
}

} // namespace halvane::schedule
