/*
 * Tests WeekSchedule, the week's dialog fields: eight time texts for each of seven days in two
 * periods, a non-stop flag per day, and switch-off and switch-on times with their on/off option.
 * weekFieldNumber maps day and field to dialog numbers 1 to 56, and setTime applies a choice to
 * one field, then moves the day's later fields so the day stays in order. The switch-time choices
 * are kept between the latest period end and each other. bodies() and toText() build fixed-length
 * messages and a text that fromText reads back.
 */
#include "core/schedule/WeekSchedule.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace halvane::schedule {
namespace {

using DayTexts = std::array<const char*, 8>; // SH SM EH EM SH2 SM2 EH2 EM2

// Every day gets the same eight texts, and the switch times are 18:00 off and 09:00 on.
WeekSchedule weekWithEveryDay(const DayTexts& day) {
    WeekSchedule s;
    for (int d = 1; d <= kWeekDays; ++d)
        for (int f = 0; f < 8; ++f)
            s.dayField(d, static_cast<DayField>(f)) = day[f];
    s.switchOffHour = "18";
    s.switchOffMinute = "00";
    s.switchOnHour = "09";
    s.switchOnMinute = "00";
    return s;
}

std::string joined(const WeekSchedule& s, int d) {
    std::string out;
    for (int f = 0; f < 8; ++f)
        out += s.dayField(d, static_cast<DayField>(f)) + (f == 3 ? " | " : f < 7 ? " " : "");
    return out;
}

std::string joined(const DayTexts& t) {
    std::string out;
    for (int f = 0; f < 8; ++f)
        out += std::string(t[f]) + (f == 3 ? " | " : f < 7 ? " " : "");
    return out;
}

TEST(WeekFieldNumbering, DaysAndPeriodsMapToTheDialogFields) {
    // The first periods of all days fill fields 1 to 28, four per day, and the second periods fill
    // 29 to 56. For example, day 3's EH2 is 28 + (3 − 1)·4 + 3 = 39.
    EXPECT_EQ(weekFieldNumber(1, DayField::StartHour), 1);
    EXPECT_EQ(weekFieldNumber(1, DayField::EndMinute), 4);
    EXPECT_EQ(weekFieldNumber(1, DayField::StartHour2), 29);
    EXPECT_EQ(weekFieldNumber(1, DayField::EndMinute2), 32);
    EXPECT_EQ(weekFieldNumber(3, DayField::EndHour2), 39);
    EXPECT_EQ(weekFieldNumber(7, DayField::EndMinute2), 56);
    for (int k = 1; k <= kWeekFields; ++k) {
        const WeekFieldPosition pos = weekFieldPosition(k);
        EXPECT_EQ(weekFieldNumber(pos.day, pos.field), k);
    }
    EXPECT_THROW(weekFieldPosition(0), std::out_of_range);
    EXPECT_THROW(weekFieldPosition(57), std::out_of_range);
}

// One setTime choice: the day's texts before it, the focused field and the value, then the texts
// expected after it.
struct CascadeCase {
    const char* what;
    DayTexts before;
    DayField focused;
    const char* value;
    DayTexts after;
};

const DayTexts kOrdinary{"09", "30", "12", "00", "14", "00", "18", "00"};

// A refused value leaves its field unchanged, but the checks that follow can still move later
// minutes.
const CascadeCase kCascadeCases[] = {
    {"start hour collapses the day to one instant",
     kOrdinary,
     DayField::StartHour,
     "10",
     {"10", "30", "10", "30", "10", "30", "10", "30"}},
    {"start minute copies to every minute",
     kOrdinary,
     DayField::StartMinute,
     "15",
     {"09", "15", "12", "15", "14", "15", "18", "15"}},
    {"end hour again raises the end minute to the start minute",
     kOrdinary,
     DayField::EndHour,
     "12",
     {"09", "30", "12", "30", "12", "30", "12", "30"}},
    {"end hour before the start is refused, the minute check still runs",
     kOrdinary,
     DayField::EndHour,
     "08",
     {"09", "30", "12", "30", "14", "30", "18", "30"}},
    {"end hour equal to the start hour is taken",
     {"09", "00", "12", "00", "14", "00", "18", "00"},
     DayField::EndHour,
     "09",
     {"09", "00", "09", "00", "09", "00", "09", "00"}},
    {"end minute after a later end hour is taken",
     kOrdinary,
     DayField::EndMinute,
     "45",
     {"09", "30", "12", "45", "14", "45", "18", "45"}},
    {"end minute before the start minute on the same hour is refused",
     {"09", "30", "09", "30", "14", "00", "18", "00"},
     DayField::EndMinute,
     "15",
     {"09", "30", "09", "30", "14", "00", "18", "00"}},
    {"end minute at the start minute on the same hour is taken",
     {"09", "30", "09", "30", "14", "00", "18", "00"},
     DayField::EndMinute,
     "30",
     {"09", "30", "09", "30", "14", "30", "18", "30"}},
    {"period 2 start before period 1 end is refused", kOrdinary, DayField::StartHour2, "11",
     kOrdinary},
    {"period 2 start pulls its end along",
     kOrdinary,
     DayField::StartHour2,
     "15",
     {"09", "30", "12", "00", "15", "00", "15", "00"}},
    {"period 2 start minute raised to period 1 end minute",
     {"09", "00", "12", "30", "12", "00", "18", "00"},
     DayField::StartHour2,
     "12",
     {"09", "00", "12", "30", "12", "30", "12", "30"}},
    {"period 2 start minute after a later hour is taken",
     kOrdinary,
     DayField::StartMinute2,
     "20",
     {"09", "30", "12", "00", "14", "20", "18", "20"}},
    {"period 2 start minute before period 1 end on the same hour is refused",
     {"09", "00", "12", "30", "12", "30", "18", "00"},
     DayField::StartMinute2,
     "15",
     {"09", "00", "12", "30", "12", "30", "18", "00"}},
    {"period 2 start minute at period 1 end on the same hour is taken",
     {"09", "00", "12", "30", "12", "45", "18", "00"},
     DayField::StartMinute2,
     "30",
     {"09", "00", "12", "30", "12", "30", "18", "30"}},
    {"period 2 end before its start is refused", kOrdinary, DayField::EndHour2, "13", kOrdinary},
    {"period 2 end is taken",
     kOrdinary,
     DayField::EndHour2,
     "20",
     {"09", "30", "12", "00", "14", "00", "20", "00"}},
    {"period 2 end on its start hour raises the end minute",
     {"09", "00", "12", "00", "14", "30", "18", "00"},
     DayField::EndHour2,
     "14",
     {"09", "00", "12", "00", "14", "30", "14", "30"}},
    {"period 2 end minute after a later hour is taken",
     kOrdinary,
     DayField::EndMinute2,
     "55",
     {"09", "30", "12", "00", "14", "00", "18", "55"}},
    {"period 2 end minute before its start on the same hour is refused",
     {"09", "00", "12", "00", "14", "30", "14", "30"},
     DayField::EndMinute2,
     "10",
     {"09", "00", "12", "00", "14", "30", "14", "30"}},
    {"period 2 end minute at its start on the same hour is taken",
     {"09", "00", "12", "00", "14", "30", "14", "45"},
     DayField::EndMinute2,
     "30",
     {"09", "00", "12", "00", "14", "30", "14", "30"}},
    {"one-digit texts compare as numbers",
     {"9", "0", "12", "0", "14", "0", "18", "0"},
     DayField::EndHour,
     "10",
     {"9", "0", "10", "0", "10", "0", "10", "0"}},
};

// Each case runs on days 1, 4 and 7, and every other day must keep kOrdinary untouched.
TEST(WeekScheduleCascade, EachFieldKeepsTheDayInOrder) {
    for (const CascadeCase& c : kCascadeCases) {
        for (int day : {1, 4, 7}) {
            WeekSchedule s = weekWithEveryDay(kOrdinary);
            for (int f = 0; f < 8; ++f)
                s.dayField(day, static_cast<DayField>(f)) = c.before[f];
            s.setTime(weekFieldNumber(day, c.focused), c.value);
            EXPECT_EQ(joined(s, day), joined(c.after)) << c.what << ", day " << day;
            for (int other = 1; other <= kWeekDays; ++other) {
                if (other != day) {
                    EXPECT_EQ(joined(s, other), joined(kOrdinary)) << c.what << ", day " << other;
                }
            }
        }
    }
}

TEST(WeekScheduleSwitchTimes, SwitchOffFollowsTheLatestPeriodEnd) {
    WeekSchedule s = weekWithEveryDay({"09", "00", "12", "00", "14", "00", "18", "00"});
    s.setTime(weekFieldNumber(7, DayField::EndHour2), "19");
    s.setTime(weekFieldNumber(7, DayField::EndMinute2), "30");
    // Sunday's end of 19:30 is the latest in the week, so the switch-off follows it.
    EXPECT_EQ(s.switchOffHour + ":" + s.switchOffMinute, "19:30");

    s.chooseSwitchOffHour(18);
    // Hour 18 and minute 15 would put the switch-off before 19:30, so both are refused; hour 21
    // then minute 15 give 21:15.
    EXPECT_EQ(s.switchOffHour + ":" + s.switchOffMinute, "19:30");
    s.chooseSwitchOffMinute(15);
    EXPECT_EQ(s.switchOffHour + ":" + s.switchOffMinute, "19:30");
    s.chooseSwitchOffHour(21);
    s.chooseSwitchOffMinute(15);
    EXPECT_EQ(s.switchOffHour + ":" + s.switchOffMinute, "21:15");

    // A refused choice still recomputes: the switch-off falls back to the week's latest end.
    s.setTime(weekFieldNumber(7, DayField::EndHour2), "03");
    EXPECT_EQ(s.switchOffHour + ":" + s.switchOffMinute, "19:30");
}

TEST(WeekScheduleSwitchTimes, SwitchOnNeverAfterSwitchOff) {
    WeekSchedule s = weekWithEveryDay({"09", "00", "12", "00", "14", "00", "19", "30"});
    s.chooseSwitchOffHour(0);
    // Hour 0 is before the latest end, so the switch-off stays 19:30.
    ASSERT_EQ(s.switchOffHour + ":" + s.switchOffMinute, "19:30");

    s.chooseSwitchOnHour(20);
    // Hour 20 is cut to the switch-off hour 19; minute 45 then would pass 19:30, so it becomes 30.
    EXPECT_EQ(s.switchOnHour + ":" + s.switchOnMinute, "19:00");
    s.chooseSwitchOnMinute(45);
    EXPECT_EQ(s.switchOnHour + ":" + s.switchOnMinute, "19:30");
    s.chooseSwitchOnHour(7);
    s.chooseSwitchOnMinute(45);
    // Chosen integers come back padded to two digits.
    EXPECT_EQ(s.switchOnHour + ":" + s.switchOnMinute, "07:45");

    // Moving the switch-off before the switch-on drags the switch-on down with it.
    s.switchOnHour = "22";
    s.switchOnMinute = "10";
    s.chooseSwitchOffHour(20);
    // The switch-off hour 20 gives 20:00, and the switch-on 22:10 after it is lowered to 20:00.
    EXPECT_EQ(s.switchOffHour + ":" + s.switchOffMinute, "20:00");
    EXPECT_EQ(s.switchOnHour + ":" + s.switchOnMinute, "20:00");
}

TEST(WeekScheduleBodies, NonStopDaysAndPaddedFields) {
    WeekSchedule s = weekWithEveryDay({"09", "00", "12", "00", "14", "00", "18", "00"});
    s.nonStop[0] = true;
    s.dayField(3, DayField::StartHour) = "7";
    const WeekScheduleBodies b = s.bodies();
    // Sixteen characters per day, four padded hhmm values, for seven days: 112.
    ASSERT_EQ(b.timeness.size(), 112u);
    // Monday is non-stop, so its times give way to the fixed non-stop form; day 3's "7" is padded
    // to "07".
    EXPECT_EQ(b.timeness.substr(0, 16), "0000235923590000");
    EXPECT_EQ(b.timeness.substr(16, 16), "0900120014001800");
    EXPECT_EQ(b.timeness.substr(32, 16), "0700120014001800");
    for (int d = 4; d <= 7; ++d)
        EXPECT_EQ(b.timeness.substr(16 * (d - 1), 16), "0900120014001800") << d;
}

TEST(WeekScheduleBodies, SwitchTimesOnlyWhenTheOptionIsOn) {
    WeekSchedule s = weekWithEveryDay(kOrdinary);
    s.switchOffHour = "19";
    s.switchOffMinute = "30";
    s.switchOnHour = "7";
    s.switchOnMinute = "05";
    // With the option off, both switch bodies are the same fixed text whatever the times are.
    EXPECT_EQ(s.bodies().timeStop, "2400");
    EXPECT_EQ(s.bodies().timeStart, "2400");
    s.switchOff = true;
    EXPECT_EQ(s.bodies().timeStop, "1930");
    EXPECT_EQ(s.bodies().timeStart, "0705");
}

TEST(WeekScheduleText, BuildsEveryPositionAndReadsItBack) {
    WeekSchedule s = weekWithEveryDay(kOrdinary);
    // Field 5 is day 2's start hour.
    s.field(5) = "7";
    s.nonStop = {true, false, false, true, false, false, true};
    s.switchOff = true;
    s.switchOffHour = "19";
    s.switchOffMinute = "5";
    s.switchOnHour = "08";
    s.switchOnMinute = "30";
    const std::string text = s.toText();
    // 56 two-digit fields (112), seven non-stop flags, the switch-off flag, then four two-digit
    // switch texts: 112 + 7 + 1 + 8 = 128.
    ASSERT_EQ(text.size(), 128u);
    EXPECT_EQ(text.substr(0, 8), "09301200");
    EXPECT_EQ(text.substr(8, 2), "07");
    // Offset 56 is field 29, Monday's second period.
    EXPECT_EQ(text.substr(56, 8), "14001800");
    EXPECT_EQ(text.substr(112, 7), "1001001");
    EXPECT_EQ(text.substr(119), "1190508"
                                "30");

    const WeekSchedule back = WeekSchedule::fromText(text);
    // fromText reads fixed two-character slots, so the texts come back padded.
    EXPECT_EQ(back.field(5), "07");
    EXPECT_EQ(back.nonStop, s.nonStop);
    EXPECT_TRUE(back.switchOff);
    EXPECT_EQ(back.switchOffMinute, "05");
    EXPECT_EQ(back.toText(), text);
}

TEST(WeekScheduleText, ShortTextLeavesLaterFieldsEmptyAndBodiesKeepTheirLength) {
    // Fields 1 to 3 take two characters each, field 4 gets the one left, and every later field is
    // empty.
    const WeekSchedule s = WeekSchedule::fromText("0930120");
    EXPECT_EQ(s.field(3), "12");
    EXPECT_EQ(s.field(4), "0");
    EXPECT_EQ(s.field(5), "");
    EXPECT_FALSE(s.nonStop[0]);
    EXPECT_FALSE(s.switchOff);
    EXPECT_EQ(s.switchOnMinute, "");
    EXPECT_EQ(s.bodies().timeness.size(), 112u);
    // Field 4's "0" and the empty field 5 are both padded to "00", so the body keeps its full
    // length.
    EXPECT_EQ(s.bodies().timeness.substr(0, 10), "0930120000");
    EXPECT_EQ(s.toText().size(), 128u);
}

} // namespace
} // namespace halvane::schedule
namespace halvane::schedule {
namespace {

TEST(WeekFieldFocus, MovesThroughTheDayThenToItsNonStopBox) {
    // After a day's first-period end minute, focus moves to the same day's second-period start,
    // field 28 + 4·(day − 1) + 1.
    EXPECT_EQ(nextWeekFieldAfter(4), 29) << "Monday EM goes to SH2";
    EXPECT_EQ(nextWeekFieldAfter(29), 30);
    EXPECT_EQ(nextWeekFieldAfter(32), std::nullopt) << "Monday EM2: the day's non-stop box";
    EXPECT_EQ(nextWeekFieldAfter(28), 53) << "Sunday EM goes to Sunday SH2";
}

} // namespace
} // namespace halvane::schedule
