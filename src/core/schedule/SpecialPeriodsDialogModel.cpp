/*
 * Drives the special-periods dialog through show, validate and close around one SpecialPeriods
 * value, the settings file and the workspace's ShownStateText. show() marks a send as pending,
 * validate() produces Timeness, saves and clears the mark, and close() reports whether validation
 * was skipped. writeini() replaces the periods from a stored text.
 */
#include "core/schedule/SpecialPeriodsDialogModel.h"

namespace halvane::schedule {

SpecialPeriodsDialogModel::SpecialPeriodsDialogModel(program::ProgramWorkspace& context)
    : context_(context), periods_(SpecialPeriods::initial(CalendarDate::today(context.clock))) {}

std::optional<SpecialDateProblem> SpecialPeriodsDialogModel::show() {
    pending_ = true;
    const auto problem =
        loadSpecialPeriods(context_.settings, CalendarDate::today(context_.clock), periods_);
    // ShownStateText is refreshed only when every date could be read.
    if (!problem)
        context_.shownStateText = periods_.toText();
    return problem;
}

SpecialValidation SpecialPeriodsDialogModel::validate() {
    SpecialValidation result;
    result.timeness = periods_.timeness();
    // Timeness is built before saving, so it is returned even when writing the settings fails.
    if (auto saved = saveSpecialPeriods(context_.settings, periods_); !saved)
        result.writeError = saved.error();
    context_.shownStateText = periods_.toText();
    pending_ = false;
    return result;
}

SpecialDialogClose SpecialPeriodsDialogModel::close() {
    SpecialDialogClose result;
    // This is the workspace's ShownStateText as it stands, not the current periods rebuilt.
    result.historySpecialPeriodText = context_.shownStateText;
    result.sendJobCancelled = pending_;
    pending_ = false;
    return result;
}

Result<void> SpecialPeriodsDialogModel::writeini(std::string_view text) {
    SpecialTextReading reading = readSpecialPeriodText(text);
    if (std::holds_alternative<SpecialTextIgnored>(reading))
        return {};
    if (const auto* bad = std::get_if<SpecialTextUnreadable>(&reading))
        return Error{ErrorKind::Damaged, {}, bad->message};
    periods_ = std::get<SpecialPeriods>(std::move(reading));
    return saveSpecialPeriods(context_.settings, periods_);
}

} // namespace halvane::schedule
