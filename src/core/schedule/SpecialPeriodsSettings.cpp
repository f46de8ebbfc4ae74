/*
 * Maps the special periods onto keys of section time. Loading applies the dialog's rules for
 * missing, blank and past dates, and saving writes all 21 keys (6 dates, 12 fields, 3 flags) in
 * one call. SpecialDateProblem turns an unreadable stored date into a Damaged error naming the
 * file, key, value and expected form.
 */
#include "core/schedule/SpecialPeriodsSettings.h"

#include "core/schedule/ScheduleMessages.h"

namespace halvane::schedule {

namespace {

constexpr const char* kSection = "time";

std::string yearKey(int point) {
    return "SpecialTimeYear" + std::to_string(point);
}
std::string fieldKey(int j) {
    return "SpecialTime" + std::to_string(j);
}
std::string checkKey(int row) {
    return "SpecialTimeCheck" + std::to_string(row);
}

bool blank(const std::string& s) {
    // Only spaces and tabs count as blank; an empty text is blank too.
    return s.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

Error SpecialDateProblem::error(const app::Settings& settings) const {
    return keyedError(ErrorKind::Damaged, settings.path().string(),
                      messages::kSpecialDateUnreadable,
                      {settings.path().string(), key, value, kSpecialDateForm});
}

std::string SpecialDateProblem::describe(const app::Settings& settings) const {
    return error(settings).message;
}

std::optional<SpecialDateProblem> loadSpecialPeriods(const app::Settings& settings,
                                                     CalendarDate today, SpecialPeriods& periods) {
    const app::IniFile& file = settings.file();
    for (int point = 1; point <= kSpecialPoints; ++point) {
        const std::optional<std::string> stored = file.readValue(kSection, yearKey(point));
        if (!stored || blank(*stored)) {
            // A missing or blank date falls back to today without stopping the load.
            periods.dateOf(point) = today;
            continue;
        }
        const auto date = CalendarDate::parseDayMonthYear(*stored);
        // Returning here leaves the later dates, all twelve fields and the flags as they were.
        if (!date)
            return SpecialDateProblem{point, yearKey(point), *stored};
        // A past date is raised to today, so a date stored as yesterday loads as today.
        periods.dateOf(point) = *date >= today ? *date : today;
    }
    for (int j = 1; j <= kSpecialFields; ++j)
        periods.field(j) = settings.getString(kSection, fieldKey(j));
    for (int r = 1; r <= kSpecialRows; ++r)
        periods.setRowFlag(r, settings.getBool(kSection, checkKey(r)));
    return std::nullopt;
}

std::vector<std::tuple<std::string, std::string, std::string>>
specialPeriodSettingValues(const SpecialPeriods& periods) {
    std::vector<std::tuple<std::string, std::string, std::string>> values;
    for (int point = 1; point <= kSpecialPoints; ++point)
        values.emplace_back(kSection, yearKey(point), periods.dateOf(point).toDayMonthYear());
    for (int j = 1; j <= kSpecialFields; ++j)
        values.emplace_back(kSection, fieldKey(j), periods.field(j));
    for (int r = 1; r <= kSpecialRows; ++r)
        values.emplace_back(kSection, checkKey(r), periods.rowFlags[r - 1] ? "1" : "0");
    return values;
}

Result<void> saveSpecialPeriods(app::Settings& settings, const SpecialPeriods& periods) {
    return settings.file().writeMany(specialPeriodSettingValues(periods));
}

} // namespace halvane::schedule
