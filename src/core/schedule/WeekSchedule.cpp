/*
 * Keeps one week of opening hours as field texts and derives from them what the dialog, the sign
 * and the stored text need. Field numbers and (day, field) pairs convert both ways by arithmetic.
 * A choice from a time list goes through setTime, which runs the per-day cascade and then
 * recomputes the switch-off time. That recomputation can in turn pull the switch-on time down to
 * it. bodies() and toText() serialise the fields, fromText() reads the same positions back, and
 * textProblem() checks a text before a restore trusts it.
 */
#include "core/schedule/WeekSchedule.h"

#include "core/schedule/ScheduleFieldText.h"
#include "core/schedule/ScheduleMessages.h"

#include <algorithm>
#include <stdexcept>

namespace halvane::schedule {

namespace {

// Field numbers 1..28 hold period 1 of every day and 29..56 period 2, so a day's two periods are
// 28 numbers apart.
constexpr int kPeriod2FirstField = 29;

void requireDay(int day) {
    if (day < 1 || day > kWeekDays)
        throw std::out_of_range("week day " + std::to_string(day) + " is outside 1..7");
}

// Substring by 1-based position that, like the text readers this format was made for, gives
// what is there and nothing past the end.
std::string textAt(std::string_view text, std::size_t position, std::size_t length) {
    // Position 0 and positions past the end give an empty string, and substr clips a length that
    // runs past the end, so textAt("0912", 4, 2) gives "2".
    if (position < 1 || position > text.size())
        return {};
    return std::string(text.substr(position - 1, length));
}

// The cascade works on one day; the references keep the table below readable.
struct DayFields {
    std::string &SH, &SM, &EH, &EM, &SH2, &SM2, &EH2, &EM2;
};

void assign(std::initializer_list<std::string*> targets, const std::string& value) {
    const std::string copy = value; // the source may be one of the targets
    for (std::string* t : targets)
        *t = copy;
}

int n(const std::string& text) {
    return scheduleFieldNumber(text);
}

void applyCascade(DayFields d, DayField focused, const std::string& v) {
    const int value = n(v);
    switch (focused) {
    // A new start hour is always taken and collapses the day: every hour becomes v and every later
    // minute the start minute, so with SM "30" and v "08" both periods read 08:30-08:30.
    case DayField::StartHour:
        assign({&d.SH, &d.EH, &d.SH2, &d.EH2}, v);
        assign({&d.EM, &d.SM2, &d.EM2}, d.SM);
        break;
    case DayField::StartMinute:
        assign({&d.SM, &d.EM, &d.SM2, &d.EM2}, v);
        break;
    // The end hour is taken only when not below the start hour, and it moves period 2 to start and
    // end at that hour. The minute check runs whether or not the hour was taken and compares
    // minutes alone: an EM below SM is raised to SM, with SM2 and EM2 following.
    case DayField::EndHour:
        if (value >= n(d.SH))
            assign({&d.EH, &d.SH2, &d.EH2}, v);
        if (n(d.EM) < n(d.SM))
            assign({&d.EM, &d.SM2, &d.EM2}, d.SM);
        break;
    // Taken only when EH:value is not before SH:SM; with SH 09, SM 30 and EH 09, a chosen 15 is
    // refused and 45 is taken.
    case DayField::EndMinute:
        if (n(d.EH) > n(d.SH) || (n(d.EH) == n(d.SH) && value >= n(d.SM)))
            assign({&d.EM, &d.SM2, &d.EM2}, v);
        break;
    // The same pattern one step later: period 2 may not start before period 1 ends, and an SM2
    // below EM is raised to EM.
    case DayField::StartHour2:
        if (value >= n(d.EH))
            assign({&d.SH2, &d.EH2}, v);
        if (n(d.SM2) < n(d.EM))
            assign({&d.SM2, &d.EM2}, d.EM);
        break;
    case DayField::StartMinute2:
        if (n(d.SH2) > n(d.EH) || (n(d.SH2) == n(d.EH) && value >= n(d.EM)))
            assign({&d.SM2, &d.EM2}, v);
        break;
    case DayField::EndHour2:
        if (value >= n(d.SH2))
            assign({&d.EH2}, v);
        if (n(d.EM2) < n(d.SM2))
            assign({&d.EM2}, d.SM2);
        break;
    case DayField::EndMinute2:
        if (n(d.EH2) > n(d.SH2) || (n(d.EH2) == n(d.SH2) && value >= n(d.SM2)))
            assign({&d.EM2}, v);
        break;
    }
}

} // namespace

// The enum's first four values are period 1 and the last four period 2; day 3, EndHour2 (index 6)
// gives 28 + 8 + 2 + 1 = 39.
int weekFieldNumber(int day, DayField field) {
    requireDay(day);
    const int index = static_cast<int>(field);
    const int period = index / 4;
    return period * 28 + 4 * (day - 1) + index % 4 + 1;
}

WeekFieldPosition weekFieldPosition(int fieldNumber) {
    if (fieldNumber < 1 || fieldNumber > kWeekFields)
        throw std::out_of_range("week field " + std::to_string(fieldNumber) + " is outside 1..56");
    // The inverse of weekFieldNumber: 39 lies in period 2 at offset 10, so day 10 / 4 + 1 = 3 and
    // field 4 + 10 % 4, EndHour2.
    const bool period2 = fieldNumber >= kPeriod2FirstField;
    const int offset = fieldNumber - (period2 ? kPeriod2FirstField : 1);
    return {offset / 4 + 1, static_cast<DayField>((period2 ? 4 : 0) + offset % 4)};
}

bool isHourField(DayField field) {
    return static_cast<int>(field) % 2 == 0;
}

std::optional<int> nextWeekFieldAfter(int fieldNumber) {
    const WeekFieldPosition pos = weekFieldPosition(fieldNumber);
    if (pos.field == DayField::EndMinute2)
        return std::nullopt;
    // The next enum value is looked up anew, so Monday's EndMinute (field 4) is followed by
    // StartHour2, field 29, not field 5.
    return weekFieldNumber(pos.day, static_cast<DayField>(static_cast<int>(pos.field) + 1));
}

std::string& WeekSchedule::field(int fieldNumber) {
    // Called only for its exception: a number outside 1..56 throws before the array is indexed.
    weekFieldPosition(fieldNumber); // range check
    return fields[fieldNumber - 1];
}

const std::string& WeekSchedule::field(int fieldNumber) const {
    weekFieldPosition(fieldNumber);
    return fields[fieldNumber - 1];
}

void WeekSchedule::setTime(int fieldNumber, std::string_view value) {
    const WeekFieldPosition pos = weekFieldPosition(fieldNumber);
    const int d = pos.day;
    // The references point into fields, so the cascade edits the schedule in place.
    DayFields day{dayField(d, DayField::StartHour),  dayField(d, DayField::StartMinute),
                  dayField(d, DayField::EndHour),    dayField(d, DayField::EndMinute),
                  dayField(d, DayField::StartHour2), dayField(d, DayField::StartMinute2),
                  dayField(d, DayField::EndHour2),   dayField(d, DayField::EndMinute2)};
    applyCascade(day, pos.field, std::string(value));
    // Runs after every choice, taken or refused, with floor 0, so only the week's period 2 ends
    // decide the switch-off hour.
    chooseSwitchOffHour(0);
}

void WeekSchedule::chooseSwitchOffHour(int hour) {
    // A chosen hour below any day's period 2 end hour is raised to the latest one. Non-stop days
    // count too, since their fields are read as they stand.
    int latest = hour;
    for (int d = 1; d <= kWeekDays; ++d)
        latest = std::max(latest, n(dayField(d, DayField::EndHour2)));
    switchOffHour = twoDigitNumber(latest);
    chooseSwitchOffMinute(0);
}

void WeekSchedule::chooseSwitchOffMinute(int minute) {
    const int offHour = n(switchOffHour);
    // The minute floor is the latest EM2 among days whose EH2 equals the switch-off hour. Monday
    // 18:30 and Tuesday 18:45 give 45 for hour 18; at an hour no day ends at, the chosen minute
    // stands.
    int latest = minute;
    for (int d = 1; d <= kWeekDays; ++d)
        if (n(dayField(d, DayField::EndHour2)) == offHour)
            latest = std::max(latest, n(dayField(d, DayField::EndMinute2)));
    switchOffMinute = twoDigitNumber(latest);
    const int offMinute = n(switchOffMinute);
    const int onHour = n(switchOnHour);
    if (offHour < onHour || (offHour == onHour && offMinute < n(switchOnMinute))) {
        switchOnHour = switchOffHour;
        switchOnMinute = switchOffMinute;
    }
}

void WeekSchedule::chooseSwitchOnHour(int hour) {
    switchOnHour = twoDigitNumber(std::min(hour, n(switchOffHour)));
    chooseSwitchOnMinute(0);
}

void WeekSchedule::chooseSwitchOnMinute(int minute) {
    // Only when the on hour is not below the off hour is the minute capped: with off 18:45 and on
    // hour 18, a chosen 50 becomes 45.
    if (n(switchOnHour) < n(switchOffHour))
        switchOnMinute = twoDigitNumber(minute);
    else
        switchOnMinute = twoDigitNumber(std::min(minute, n(switchOffMinute)));
}

WeekScheduleBodies WeekSchedule::bodies() const {
    WeekScheduleBodies out;
    out.timeness.reserve(kWeekDays * 16);
    for (int d = 1; d <= kWeekDays; ++d) {
        // A non-stop day sends fixed digits in place of its fields, which stay as they are.
        if (nonStop[d - 1]) {
            out.timeness += "00002359";
            out.timeness += "23590000";
            continue;
        }
        for (int f = 0; f < 8; ++f)
            out.timeness += twoDigitField(dayField(d, static_cast<DayField>(f)));
    }
    if (switchOff) {
        out.timeStop = twoDigitField(switchOffHour) + twoDigitField(switchOffMinute);
        out.timeStart = twoDigitField(switchOnHour) + twoDigitField(switchOnMinute);
    } else {
        out.timeStop = "2400";
        out.timeStart = "2400";
    }
    return out;
}

std::string WeekSchedule::toText() const {
    std::string text;
    text.reserve(kWeekScheduleTextLength);
    for (const std::string& f : fields)
        text += twoDigitField(f);
    for (bool on : nonStop)
        text += on ? '1' : '0';
    text += switchOff ? '1' : '0';
    text += twoDigitField(switchOffHour);
    text += twoDigitField(switchOffMinute);
    text += twoDigitField(switchOnHour);
    text += twoDigitField(switchOnMinute);
    return text;
}

WeekSchedule WeekSchedule::fromText(std::string_view text) {
    WeekSchedule s;
    for (int k = 1; k <= kWeekFields; ++k)
        s.fields[k - 1] = textAt(text, 2 * k - 1, 2);
    for (int d = 1; d <= kWeekDays; ++d)
        s.nonStop[d - 1] = textAt(text, 112 + d, 1) == "1";
    s.switchOff = textAt(text, 120, 1) == "1";
    s.switchOffHour = textAt(text, 121, 2);
    s.switchOffMinute = textAt(text, 123, 2);
    s.switchOnHour = textAt(text, 125, 2);
    s.switchOnMinute = textAt(text, 127, 2);
    return s;
}

Result<void> WeekSchedule::textProblem(std::string_view text) {
    // The length is checked first, so a wrong length is reported as such rather than by a bad
    // character.
    if (text.size() != kWeekScheduleTextLength)
        return keyedError(ErrorKind::Damaged, {}, messages::kWeekTextLength,
                          {std::to_string(text.size()), std::to_string(kWeekScheduleTextLength)});
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Zero-based 112..119 are the seven non-stop flags and the option flag; every other
        // character must be a digit. Only the first offending character is reported, at its
        // 1-based position.
        const bool flag = i >= 112 && i < 120;
        const bool fits = flag ? (c == '0' || c == '1') : (c >= '0' && c <= '9');
        if (!fits)
            return keyedError(ErrorKind::Damaged, {},
                              flag ? messages::kWeekTextNotFlag : messages::kWeekTextNotDigit,
                              {std::to_string(i + 1), std::string(1, c)});
    }
    return {};
}

} // namespace halvane::schedule
