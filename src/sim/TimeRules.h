#pragma once
// What a sign can tell is wrong with the dates and times it is sent: the clock, the week
// schedule, the switch-off and switch-on times and the special periods. Each check takes the
// command's body without its checksum and names the first problem it finds with its rule.

#include "sim/SimBytes.h"

#include <optional>
#include <string>

namespace halvane::sim {

struct TimeProblem {
    std::string rule;
    std::string detail;
};

// 0xDA: BCD seconds, then "YYY" (the year's last three digits), "MM", "DD", the day of week
// ("1" Monday .. "7" Sunday), "hh", "mm". The day of week must be the date's.
std::optional<TimeProblem> clockProblem(ByteView body);
// 0xA5, 0xA6: "hhmm", or "2400" for none.
std::optional<TimeProblem> switchTimeProblem(ByteView body);
// 0xDB: seven days of two periods, each "hhmm" start and "hhmm" end.
std::optional<TimeProblem> weekScheduleProblem(ByteView digits);
// 0xDD: six points, each "YYYYMMDDhhmm".
std::optional<TimeProblem> specialPeriodProblem(ByteView digits);

// Days since 1970-01-01 of a proleptic Gregorian date, and the ISO day of week (1 Monday .. 7
// Sunday) of such a day.
long daysFromCivil(int year, int month, int day);
int isoWeekday(long days);
bool isDate(int year, int month, int day);

} // namespace halvane::sim
