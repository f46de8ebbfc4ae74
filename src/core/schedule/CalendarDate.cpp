/*
 * Validates, formats and parses calendar days. Parsing finds two identical separators and checks
 * that each part is all digits of the allowed length. It then converts the parts and rejects days
 * the Gregorian calendar does not have, using the leap-year rule.
 */
#include "core/schedule/CalendarDate.h"

#include <charconv>
#include <cstdio>

namespace halvane::schedule {

namespace {

bool isLeapYear(int y) {
    // Example: 2024 and 2000 are leap years, 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1..12 to index the table. valid() checks the month first, and && short-circuiting
    // keeps a bad month from reaching here.
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

std::optional<int> digitsOf(std::string_view part, std::size_t minDigits, std::size_t maxDigits) {
    // Checking the digits before from_chars makes signs, blanks and letters fail instead of
    // parsing only a prefix. At most four digits cannot overflow an int.
    if (part.size() < minDigits || part.size() > maxDigits)
        return std::nullopt;
    for (char c : part)
        if (c < '0' || c > '9')
            return std::nullopt;
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    return value;
}

} // namespace

bool CalendarDate::valid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

std::string CalendarDate::toDayMonthYear() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", day, month, year);
    return buffer;
}

std::string CalendarDate::toYearMonthDay() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return buffer;
}

std::optional<CalendarDate> CalendarDate::parseDayMonthYear(std::string_view text) {
    // Only this overload trims blanks; the separator overload takes the text as given.
    return parseDayMonthYear(trimmed(text), "-");
}

std::optional<CalendarDate> CalendarDate::parseDayMonthYear(std::string_view text,
                                                            std::string_view separators) {
    const std::size_t first = text.find_first_of(separators);
    if (first == std::string_view::npos)
        return std::nullopt;
    // The second separator must be the same character as the first, so "05/03-2024" is rejected.
    const std::size_t second = text.find(text[first], first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const auto day = digitsOf(text.substr(0, first), 1, 2);
    const auto month = digitsOf(text.substr(first + 1, second - first - 1), 1, 2);
    // Example: "5-3-2024" gives day 5, month 3, year 2024. "05-03-24" fails on the two-digit year.
    const auto year = digitsOf(text.substr(second + 1), 4, 4);
    if (!day || !month || !year)
        return std::nullopt;
    const CalendarDate date{*year, *month, *day};
    if (!date.valid())
        return std::nullopt;
    return date;
}

} // namespace halvane::schedule
