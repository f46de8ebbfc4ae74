#pragma once
// The week schedule in section `time` of tiaoping.ini, as the opening-hours dialog reads and
// writes it: the 56 fields under "starth"/"startm"/"endh"/"endm" d "." p, the flags
// non-stop1 .. non-stop7 and NormalCheck, and the four switch times, all as field texts.

#include "core/app/Settings.h"
#include "core/schedule/WeekSchedule.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace halvane::schedule {

// Key of a week field (1..56): "starth1.1" for Monday's period 1 start hour.
std::string weekFieldKey(int fieldNumber);

// Reads with the dialog's defaults (09:00-17:00 for both periods, no day non-stop, option
// off, switch-off 18:00, switch-on 09:00).
WeekSchedule loadWeekSchedule(const app::Settings& settings);

// The (section, key, value) triples validation writes, fields as their texts, flags "1"/"0".
std::vector<std::tuple<std::string, std::string, std::string>>
weekScheduleSettingValues(const WeekSchedule& schedule);

// Writes every key in one update; fails (naming the file) when it could not be written, in
// which case the file keeps its previous contents.
Result<void> saveWeekSchedule(app::Settings& settings, const WeekSchedule& schedule);

} // namespace halvane::schedule