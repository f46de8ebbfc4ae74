/*
 * Checks the date and time fields of sign commands and reports the first broken rule as a
 * TimeProblem with a rule tag and a readable detail. Each check reads fixed-width ASCII digit
 * fields with allDigits and number, then judges them with isTimeOfDay and isDate. The clock check
 * also compares the day of week it was sent with the one computed by daysFromCivil and isoWeekday.
 * A body of the wrong length gets no problem from these checks; the schedule and special-period
 * checks also pass over non-digits, leaving them to another rule.
 */
#include "sim/TimeRules.h"

#include <algorithm>
#include <cstdio>

namespace halvane::sim {

namespace {

// An empty view is not all digits, so a zero-length field never passes.
bool allDigits(ByteView b) {
    return !b.empty() &&
           std::all_of(b.begin(), b.end(), [](std::uint8_t c) { return c >= '0' && c <= '9'; });
}

// Reads plain decimal digits with no sign or overflow check, so "0930" gives 930; every caller
// passes at most four digits.
int number(ByteView digits) {
    int value = 0;
    for (std::uint8_t c : digits)
        value = value * 10 + (c - '0');
    return value;
}

std::string dateText(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string timeText(int hour, int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}

// Only upper bounds are tested because every caller reads these values from digit fields, so they
// are never negative.
bool isTimeOfDay(int hour, int minute) {
    return hour <= 23 && minute <= 59;
}

// Indexed by ISO weekday minus one, so index 0 is Monday.
constexpr const char* kWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};

} // namespace

long daysFromCivil(int year, int month, int day) {
    // Counted in eras of 400 years from March, so the leap day ends each year.
    const long y = static_cast<long>(year) - (month <= 2 ? 1 : 0);
    // Floor division for negative years: y = -1 gives era -1, not 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    // Counts days from 1 March: March gives (0 + 2) / 5 = 0 and January gives (1530 + 2) / 5 =
    // 306, so January and February fall at the end of the shifted year.
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1970-01-01 gives y 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

int isoWeekday(long days) {
    // 1970-01-01 was a Thursday.
    const long weekday = (days % 7 + 7 + 3) % 7; // 0 Monday
    return static_cast<int>(weekday) + 1;
}

bool isDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    // Under the Gregorian leap rule 2000-02-29 passes and 2100-02-29 fails.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<TimeProblem> clockProblem(ByteView b) {
    if (b.size() != 13)
        return std::nullopt; // the frame's length is judged when it is cut
    // Byte 0 must hold BCD tens 0..5 and units 0..9: 0x59 passes, while 0x5A and 0x60 fail.
    if ((b[0] >> 4) > 5 || (b[0] & 0x0F) > 9) {
        char text[8];
        std::snprintf(text, sizeof text, "%02X", b[0]);
        return TimeProblem{"clock-bcd", std::string("seconds byte ") + text + " is not BCD 00..59"};
    }
    const ByteView digits = b.subspan(1);
    if (!allDigits(digits))
        return TimeProblem{"clock-digits", "date and time are not all ASCII digits"};
    // Bytes 1..3 are added to 2000, so "024" gives 2024 and only years 2000..2999 can be sent.
    const int year = 2000 + number(b.subspan(1, 3));
    const int month = number(b.subspan(4, 2));
    const int day = number(b.subspan(6, 2));
    const int hour = number(b.subspan(9, 2));
    const int minute = number(b.subspan(11, 2));
    // Impossible fields fall under "clock-digits", so only a day missing from its month, such as
    // 2023-02-29 or 31 April, reaches "clock-date".
    if (month < 1 || month > 12 || day < 1 || day > 31 || !isTimeOfDay(hour, minute))
        return TimeProblem{"clock-digits", "date or time out of range"};
    if (!isDate(year, month, day))
        return TimeProblem{"clock-date", dateText(year, month, day) + " is not a date"};
    // Tested before the weekday is computed, so a stray byte gets its own message instead of a
    // mismatch.
    if (b[8] < '1' || b[8] > '7')
        return TimeProblem{"clock-weekday", "day of week '" +
                                                std::string(1, static_cast<char>(b[8])) +
                                                "' is not 1..7"};
    // For 2024-01-01 the computed weekday is 1 (Monday), so byte 8 must be '1'.
    const int weekday = isoWeekday(daysFromCivil(year, month, day));
    if (b[8] - '0' != weekday)
        return TimeProblem{"clock-weekday", "day of week " + std::to_string(b[8] - '0') +
                                                " where " + dateText(year, month, day) + " is a " +
                                                kWeekdays[weekday - 1] + " (" +
                                                std::to_string(weekday) + ")"};
    return std::nullopt;
}

std::optional<TimeProblem> switchTimeProblem(ByteView b) {
    // The length is tested first, so the two halves read below always hold two digits each.
    bool ok = b.size() == 4 && allDigits(b);
    if (ok) {
        const int hours = number(b.first(2));
        const int minutes = number(b.subspan(2));
        // 2400 is the only value past 23:59 that passes; "2401" and "2500" fail.
        ok = isTimeOfDay(hours, minutes) || (hours == 24 && minutes == 0);
    }
    if (ok)
        return std::nullopt;
    return TimeProblem{"switch-time", "\"" + textOf(b) + "\" is not HHMM or 2400"};
}

std::optional<TimeProblem> weekScheduleProblem(ByteView digits) {
    constexpr std::size_t kDayDigits = 16;
    // Seven days of 16 digits, four "hhmm" times each, 112 digits in all.
    if (digits.size() != 7 * kDayDigits || !allDigits(digits))
        return std::nullopt; // judged by the schedule's digit rule
    static constexpr const char* kTimes[] = {"period 1 start", "period 1 end", "period 2 start",
                                             "period 2 end"};
    for (std::size_t day = 0; day < 7; ++day)
        for (std::size_t t = 0; t < 4; ++t) {
            // Time t of day d starts at digit d * 16 + t * 4, so Wednesday's period 2 start (d 2,
            // t 2) is digits 40..43.
            const ByteView at = digits.subspan(day * kDayDigits + t * 4, 4);
            const int hour = number(at.first(2));
            const int minute = number(at.subspan(2));
            // Days run from Monday and times in order, so only the first bad time is reported.
            if (!isTimeOfDay(hour, minute))
                return TimeProblem{"schedule-time", std::string(kWeekdays[day]) + " " + kTimes[t] +
                                                        " " + timeText(hour, minute) +
                                                        " is not a time of day"};
        }
    return std::nullopt;
}

std::optional<TimeProblem> specialPeriodProblem(ByteView digits) {
    constexpr std::size_t kPointDigits = 12;
    if (digits.size() != 6 * kPointDigits || !allDigits(digits))
        return std::nullopt; // judged by the schedule's digit rule
    for (std::size_t point = 0; point < 6; ++point) {
        // Point p spans digits p * 12 to p * 12 + 11 as YYYYMMDDhhmm.
        const ByteView at = digits.subspan(point * kPointDigits, kPointDigits);
        const int year = number(at.first(4));
        const int month = number(at.subspan(4, 2));
        const int day = number(at.subspan(6, 2));
        const int hour = number(at.subspan(8, 2));
        const int minute = number(at.subspan(10, 2));
        const std::string where = "point " + std::to_string(point + 1) + ": ";
        // The date is judged before the time, so a point wrong in both reports only its date.
        if (!isDate(year, month, day))
            return TimeProblem{"special-period",
                               where + dateText(year, month, day) + " is not a date"};
        if (!isTimeOfDay(hour, minute))
            return TimeProblem{"special-period",
                               where + timeText(hour, minute) + " is not a time of day"};
    }
    return std::nullopt;
}

} // namespace halvane::sim
