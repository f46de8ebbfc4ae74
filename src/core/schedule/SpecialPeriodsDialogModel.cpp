#include "core/schedule/SpecialPeriodsDialogModel.h"

namespace halvane {

SpecialPeriodsDialogModel::SpecialPeriodsDialogModel(ProgramWorkspace &context)
    : context_(context), periods_(SpecialPeriods::initial(CalendarDate::today(context.clock))) {}

std::optional<SpecialDateProblem> SpecialPeriodsDialogModel::show() {
    pending_ = true;
    const auto problem =
        loadSpecialPeriods(context_.settings, CalendarDate::today(context_.clock), periods_);
    if (!problem)
        context_.shownStateText = periods_.toText();
    return problem;
}

SpecialValidation SpecialPeriodsDialogModel::validate() {
    SpecialValidation result;
    result.timeness = periods_.timeness();
    result.writeError = saveSpecialPeriods(context_.settings, periods_);
    context_.shownStateText = periods_.toText();
    pending_ = false;
    return result;
}

SpecialDialogClose SpecialPeriodsDialogModel::close() {
    SpecialDialogClose result;
    result.historySpecialPeriodText = context_.shownStateText;
    result.sendJobCancelled = pending_;
    pending_ = false;
    return result;
}

std::optional<std::string> SpecialPeriodsDialogModel::writeini(std::string_view text) {
    SpecialTextReading reading = readSpecialPeriodText(text);
    if (std::holds_alternative<SpecialTextIgnored>(reading))
        return std::nullopt;
    if (const auto *bad = std::get_if<SpecialTextUnreadable>(&reading))
        return bad->message;
    periods_ = std::get<SpecialPeriods>(std::move(reading));
    return saveSpecialPeriods(context_.settings, periods_);
}

} // namespace halvane
