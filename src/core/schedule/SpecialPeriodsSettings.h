#pragma once
// The special periods in section `time` of tiaoping.ini: SpecialTimeYear1 .. 6 (dates as
// "dd-MM-yyyy"), SpecialTime1 .. 12 (field texts) and SpecialTimeCheck1 .. 3 ("1"/"0").

#include "core/app/Settings.h"
#include "core/schedule/SpecialPeriods.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace halvane::schedule {

// A stored date that cannot be read as "dd-MM-yyyy".
struct SpecialDateProblem {
    int point;         // 1..6
    std::string key;   // SpecialTimeYear<point>
    std::string value; // as stored
    // What the dialog shows: the pickers' date form.
    std::string message() const { return kSpecialDateForm; }
    // The same for a reader of a log or a terminal: which file, which key, what is expected.
    std::string describe(const app::Settings& settings) const;
    // That sentence as a Damaged error of the settings file, translatable for a window.
    Error error(const app::Settings& settings) const;
};

// Reads as the dialog shows (FormShow) into `periods`. A date earlier than `today`, missing or
// blank gives `today`. When a date cannot be read, the points before it are loaded, the rest of
// `periods` is left as it was and the problem is returned.
std::optional<SpecialDateProblem> loadSpecialPeriods(const app::Settings& settings,
                                                     CalendarDate today, SpecialPeriods& periods);

std::vector<std::tuple<std::string, std::string, std::string>>
specialPeriodSettingValues(const SpecialPeriods& periods);

// Writes every special-period key in one update; fails when the file cannot be written.
Result<void> saveSpecialPeriods(app::Settings& settings, const SpecialPeriods& periods);

} // namespace halvane::schedule