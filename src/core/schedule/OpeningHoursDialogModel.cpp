/*
 * Drives the opening-hours dialog's week schedule through show, edit, validate and close, sharing
 * the workspace's settings, shownStateText and warning switch. show() sets the pending mark that
 * only validate() clears. close() therefore reports a cancelled send when no validation followed
 * the last show.
 */
#include "core/schedule/OpeningHoursDialogModel.h"

#include "core/schedule/WeekScheduleSettings.h"

namespace halvane::schedule {

void OpeningHoursDialogModel::show() {
    schedule_ = loadWeekSchedule(context_.settings);
    // showing_ is set before the box is lined up, because setAllDaysNonStop does nothing while the
    // dialog is not showing.
    showing_ = true;
    // Monday's non-stop decides the box. When they differ, every day gets Monday's value and no
    // warning is returned.
    if (allDaysNonStopBox_ != schedule_.nonStop[0])
        setAllDaysNonStop(schedule_.nonStop[0], /*byUser=*/false);
    context_.shownStateText = schedule_.toText();
    pending_ = true;
}

std::optional<NonStopWarning> OpeningHoursDialogModel::setAllDaysNonStop(bool on, bool byUser) {
    if (!showing_)
        return std::nullopt;
    allDaysNonStopBox_ = on;
    schedule_.nonStop.fill(on);
    if (byUser && context_.nonStopWarningEnabled)
        return on ? NonStopWarning::NonStopOn : NonStopWarning::NonStopOff;
    return std::nullopt;
}

void OpeningHoursDialogModel::answerNonStopWarning(bool ok) {
    if (ok)
        context_.nonStopWarningEnabled = false;
}

WeekValidation OpeningHoursDialogModel::validate() {
    WeekValidation result;
    result.bodies = schedule_.bodies();
    if (auto saved = saveWeekSchedule(context_.settings, schedule_); !saved)
        result.writeError = saved.error();
    context_.shownStateText = schedule_.toText();
    pending_ = false;
    return result;
}

WeekDialogClose OpeningHoursDialogModel::close() {
    WeekDialogClose result;
    result.historyScheduleText = context_.shownStateText;
    result.sendJobCancelled = pending_;
    pending_ = false;
    // After close, the all-days box is ignored until the next show.
    showing_ = false;
    return result;
}

Result<void> OpeningHoursDialogModel::writeini(std::string_view weekScheduleText) {
    schedule_ = WeekSchedule::fromText(weekScheduleText);
    return saveWeekSchedule(context_.settings, schedule_);
}

} // namespace halvane::schedule
