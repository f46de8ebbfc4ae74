#pragma once
// The opening hours of the normal program: the state of the opening-hours dialog without its
// widgets. Seven days (1 = Monday .. 7 = Sunday), each with two periods of four time fields and
// a non-stop flag, and for the whole week the switch-off option with its switch-off and
// switch-on times. Every value is held as the text of its field, as the dialog, the settings
// file and the schedule texts carry it.
//
// Field numbering (the dialog's Edit1 .. Edit56): field k of 1..28 is period 1 of day
// (k - 1) / 4 + 1, fields 29..56 are period 2 of day (k - 29) / 4 + 1; within a period the
// four fields are start hour, start minute, end hour, end minute.

#include "core/Result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::schedule {

inline constexpr int kWeekDays = 7;
inline constexpr int kWeekFields = 56;
inline constexpr int kWeekScheduleTextLength = 128;

// The eight time fields of one day, in the order the dialog moves through them.
enum class DayField {
    StartHour,    // SH: period 1 start hour
    StartMinute,  // SM
    EndHour,      // EH
    EndMinute,    // EM
    StartHour2,   // SH2: period 2 start hour
    StartMinute2, // SM2
    EndHour2,     // EH2
    EndMinute2,   // EM2
};

// Field number (1..56) of a day's field.
int weekFieldNumber(int day, DayField field);
// Day (1..7) and field of a field number (1..56); throws std::out_of_range otherwise.
struct WeekFieldPosition {
    int day;
    DayField field;
};
WeekFieldPosition weekFieldPosition(int fieldNumber);
// Hour fields take their value from the hour list, the others from the minute list.
bool isHourField(DayField field);
// Where the input focus goes when a key is released in a full day field: the next field of
// the same day (SH, SM, EH, EM, SH2, SM2, EH2, EM2), or nothing after EM2, meaning the day's
// non-stop check box.
std::optional<int> nextWeekFieldAfter(int fieldNumber);

// The three bodies the sign receives for the normal program (ASCII digits).
struct WeekScheduleBodies {
    std::string timeness;  // 112 digits, command 0xDB
    std::string timeStop;  // 4 digits, command 0xA5
    std::string timeStart; // 4 digits, command 0xA6
};

struct WeekSchedule {
    std::array<std::string, kWeekFields> fields; // Edit1 .. Edit56
    std::array<bool, kWeekDays> nonStop{};       // CheckBox1 .. CheckBox7
    bool switchOff = false;                      // chk1, key NormalCheck
    std::string switchOffHour;                   // edt1, key NormalCloseth
    std::string switchOffMinute;                 // edt2, key NormalClosetm
    std::string switchOnHour;                    // rzdt1, key NormalStartth
    std::string switchOnMinute;                  // rzdt2, key NormalStarttm

    std::string& field(int fieldNumber);
    const std::string& field(int fieldNumber) const;
    std::string& dayField(int day, DayField f) { return field(weekFieldNumber(day, f)); }
    const std::string& dayField(int day, DayField f) const {
        return field(weekFieldNumber(day, f));
    }

    // A value chosen from the hour or minute list for a day field (SetTime): the cascade
    // keeps SH <= EH <= SH2 <= EH2 within the day (a choice that would break it is refused
    // without a word), and then the switch-off time is recomputed as the latest period 2 end
    // of the week, whether the choice was taken or not.
    void setTime(int fieldNumber, std::string_view value);

    // The switch-off and switch-on lists. The switch-off time never falls before the latest
    // period 2 end of the week, and the switch-on time never after the switch-off time.
    void chooseSwitchOffHour(int hour);
    void chooseSwitchOffMinute(int minute);
    void chooseSwitchOnHour(int hour);
    void chooseSwitchOnMinute(int minute);

    // A day's eight fields can be edited only while the day is not non-stop.
    bool dayFieldsEnabled(int day) const { return !nonStop.at(day - 1); }
    // The four switch times can be edited only while the switch-off option is on.
    bool switchTimesEnabled() const { return switchOff; }

    // Timeness (week form): per day 16 digits, "00002359" "23590000" for a non-stop day,
    // otherwise the day's period 1 and period 2 fields. TimeStop and TimeStart: the switch-off
    // and switch-on times as hour and minute digits, or "2400" both when the option is off.
    WeekScheduleBodies bodies() const;

    // WeekScheduleText: 112 characters for the fields, 7 non-stop flags, the option flag and
    // the four switch times, 128 characters in all.
    std::string toText() const;
    // Reads a WeekScheduleText by position. A shorter text leaves the later fields empty and
    // the later flags off; characters past 128 are ignored.
    static WeekSchedule fromText(std::string_view text);
    // Why a text is not a whole WeekScheduleText (128 characters: 112 digits, eight flags "0"
    // or "1", eight digits), as Damaged; success when it is one. fromText() takes any text; a
    // restore that must write nothing but what the text holds checks it first.
    static Result<void> textProblem(std::string_view text);
};

} // namespace halvane::schedule