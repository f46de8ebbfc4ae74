#include "core/schedule/HistoryRestore.h"

#include "core/schedule/BrightnessProfile.h"
#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/schedule/SpecialPeriodsDialogModel.h"

namespace halvane {

std::optional<std::string> historyScheduleProblem(const HistoryReplay &replay) {
    if (replay.read.weekSchedule)
        if (auto problem = WeekSchedule::textProblem(replay.record.NormalPeriod.time1))
            return "the week schedule cannot be restored: " + *problem;
    if (replay.read.specialPeriods)
        if (auto problem = specialPeriodTextProblem(replay.record.SpecilPeriod))
            return "the special periods cannot be restored: " + *problem;
    return std::nullopt;
}

HistorySettingsRestore restoreHistorySettings(ProgramWorkspace &context, const HistoryReplay &replay) {
    HistorySettingsRestore result;
    const HistoryReadParts &read = replay.read;
    const openHistory &record = replay.record;
    context.SysopenHistory = record;

    if (read.brightness) {
        const int program = read.specialBrightness ? kSpecialProgram : kNormalProgram;
        // Both keys in one update: the pair is restored whole or not at all.
        if (auto error = context.settings.file().writeMany(
                {{"bright", brightnessAutomaticKey(program), std::to_string(record.BrightAuto)},
                 {"bright", brightnessLevelKey(program), std::to_string(record.Bright)}})) {
            result.error = "the brightness was not restored: " + *error;
            return result;
        }
        result.restored.push_back(std::string("the brightness of the ") +
                                  (read.specialBrightness ? "special" : "normal") + " program");
    }
    if (read.weekSchedule) {
        const std::string &text = record.NormalPeriod.time1;
        if (auto problem = WeekSchedule::textProblem(text)) {
            result.error = "the week schedule was not restored: " + *problem;
            return result;
        }
        if (auto error = OpeningHoursDialogModel(context).writeini(text)) {
            result.error = "the week schedule was not restored: " + *error;
            return result;
        }
        result.restored.push_back("the week schedule");
    }
    if (read.specialPeriods) {
        const std::string &text = record.SpecilPeriod;
        if (auto problem = specialPeriodTextProblem(text)) {
            result.error = "the special periods were not restored: " + *problem;
            return result;
        }
        if (auto error = SpecialPeriodsDialogModel(context).writeini(text)) {
            result.error = "the special periods were not restored: " + *error;
            return result;
        }
        result.restored.push_back("the special periods");
    }
    return result;
}

} // namespace halvane
