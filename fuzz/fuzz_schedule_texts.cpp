// The schedule texts come back from project files and history entries, and the stored dates
// from the settings file and project tables: none of them may crash a reader.

#include "core/schedule/CalendarDate.h"
#include "core/schedule/DateWindowDialogModel.h"
#include "core/schedule/SpecialPeriods.h"
#include "core/schedule/WeekSchedule.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    halvane::schedule::WeekSchedule week = halvane::schedule::WeekSchedule::fromText(text);
    (void)week.bodies();
    (void)week.toText();
    for (int k = 1; k <= halvane::schedule::kWeekFields; k += 7)
        week.setTime(k, text.substr(0, 2));

    auto reading = halvane::schedule::readSpecialPeriodText(text);
    if (auto* periods = std::get_if<halvane::schedule::SpecialPeriods>(&reading)) {
        (void)periods->timeness();
        (void)periods->toText();
        periods->restoreOrderFrom(1);
    }

    (void)halvane::schedule::CalendarDate::parseDayMonthYear(text);
    (void)halvane::schedule::parseShortDate(text);
    return 0;
}
