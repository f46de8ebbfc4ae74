#pragma once
// A day of the Gregorian calendar as the schedule dialogs pick it, with the "dd-MM-yyyy" form
// the special periods are stored in.

#include "core/app/Clock.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::schedule {

struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;

    auto operator<=>(const CalendarDate&) const = default;

    static CalendarDate of(const app::LocalTime& t) { return {t.year, t.month, t.day}; }
    static CalendarDate today(const app::Clock& clock) { return of(clock.localNow()); }

    // True for a real calendar day of the years 1..9999.
    bool valid() const;

    // "05-03-2024" for 5 March 2024.
    std::string toDayMonthYear() const;
    // "20240305".
    std::string toYearMonthDay() const;

    // Reads "dd-MM-yyyy": day and month of one or two digits, a year of four, "-" between
    // them, blanks around the whole allowed. Nothing for any other text or a day that does
    // not exist (31-02-2024).
    static std::optional<CalendarDate> parseDayMonthYear(std::string_view text);
    // Day, month, year of one or two, one or two and four digits, separated by the first of
    // `separators` found and the same character again.
    static std::optional<CalendarDate> parseDayMonthYear(std::string_view text,
                                                         std::string_view separators);
};

} // namespace halvane::schedule