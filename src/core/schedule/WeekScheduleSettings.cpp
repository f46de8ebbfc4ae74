/*
 * Maps the week schedule to and from keys of section `time`. weekFieldKey derives each field's key
 * from its day, period and place within the period. Loading reads every key into a WeekSchedule.
 * Saving builds the full list of triples and hands it to the file in one writeMany call.
 */
#include "core/schedule/WeekScheduleSettings.h"

namespace halvane::schedule {

namespace {

constexpr const char* kSection = "time";

constexpr const char* kFieldKeyStems[4] = {"starth", "startm", "endh", "endm"};

std::string nonStopKey(int day) {
    return "non-stop" + std::to_string(day);
}

} // namespace

std::string weekFieldKey(int fieldNumber) {
    const WeekFieldPosition pos = weekFieldPosition(fieldNumber);
    const int index = static_cast<int>(pos.field);
    const int period = index / 4 + 1;
    // Field 39 (day 3, EndHour2) gives stem "endh", day 3 and period 2, so the key is "endh3.2".
    return std::string(kFieldKeyStems[index % 4]) + std::to_string(pos.day) + "." +
           std::to_string(period);
}

WeekSchedule loadWeekSchedule(const app::Settings& settings) {
    WeekSchedule s;
    for (int k = 1; k <= kWeekFields; ++k)
        s.field(k) = settings.getString(kSection, weekFieldKey(k));
    for (int d = 1; d <= kWeekDays; ++d)
        s.nonStop[d - 1] = settings.getBool(kSection, nonStopKey(d));
    s.switchOff = settings.getBool(kSection, "NormalCheck");
    s.switchOffHour = settings.getString(kSection, "NormalCloseth");
    s.switchOffMinute = settings.getString(kSection, "NormalClosetm");
    s.switchOnHour = settings.getString(kSection, "NormalStartth");
    s.switchOnMinute = settings.getString(kSection, "NormalStarttm");
    return s;
}

std::vector<std::tuple<std::string, std::string, std::string>>
weekScheduleSettingValues(const WeekSchedule& schedule) {
    std::vector<std::tuple<std::string, std::string, std::string>> values;
    // 56 fields, 7 day flags, and the option with its four times: 68 triples.
    values.reserve(kWeekFields + kWeekDays + 5);
    // Day by day, period by period, as the keys are listed in the settings file.
    for (int d = 1; d <= kWeekDays; ++d)
        for (int period = 0; period < 2; ++period)
            for (int f = 0; f < 4; ++f) {
                // Listed day first, so field numbers run 1..4, 29..32, 5..8 and so on rather than
                // in ascending order.
                const int k = weekFieldNumber(d, static_cast<DayField>(period * 4 + f));
                values.emplace_back(kSection, weekFieldKey(k), schedule.field(k));
            }
    for (int d = 1; d <= kWeekDays; ++d)
        values.emplace_back(kSection, nonStopKey(d), schedule.nonStop[d - 1] ? "1" : "0");
    values.emplace_back(kSection, "NormalCheck", schedule.switchOff ? "1" : "0");
    values.emplace_back(kSection, "NormalCloseth", schedule.switchOffHour);
    values.emplace_back(kSection, "NormalClosetm", schedule.switchOffMinute);
    values.emplace_back(kSection, "NormalStartth", schedule.switchOnHour);
    values.emplace_back(kSection, "NormalStarttm", schedule.switchOnMinute);
    return values;
}

Result<void> saveWeekSchedule(app::Settings& settings, const WeekSchedule& schedule) {
    return settings.file().writeMany(weekScheduleSettingValues(schedule));
}

} // namespace halvane::schedule
