/*
 * Tests the dialog that sets a dated time window for one row of a program's date-and-time record.
 * show loads the row, with times 00:00-23:59 for an empty one. Calendar clicks and setTime keep
 * the end from falling before the start, unless NON-STOP spans several days. validate packs the
 * window back into the row and puts a date prefix before the row's caption. NON-STOP is the
 * record-wide Ctimeflag, not a setting of one row.
 */
#include "core/schedule/DateWindowDialogModel.h"

#include <gtest/gtest.h>

namespace halvane::schedule {
namespace {

// A fixed today keeps the shown defaults independent of the clock.
constexpr CalendarDate kToday{2025, 3, 10};

// Uses the same SH:SM-EH:EM form as the TimeCase strings.
std::string times(const DateWindowDialogModel& d) {
    return d.field(DateWindowField::StartHour) + ":" + d.field(DateWindowField::StartMinute) + "-" +
           d.field(DateWindowField::EndHour) + ":" + d.field(DateWindowField::EndMinute);
}

TEST(DateWindowDialog, ValidationPacksTheWindowAndPrefixesTheCaption) {
    program::TheDateAndTime record;
    record.date_time[11][12] = 0x55; // bytes 10..13 are kept
    DateWindowDialogModel dialog;
    dialog.show(record, 11, kToday);
    EXPECT_EQ(times(dialog), "00:00-23:59");
    dialog.clickStartCalendar({2025, 3, 14});
    dialog.clickEndCalendar({2025, 4, 2});
    dialog.setTime(DateWindowField::StartHour, "08");
    dialog.setTime(DateWindowField::StartMinute, "30");
    dialog.setTime(DateWindowField::EndHour, "18");
    dialog.setTime(DateWindowField::EndMinute, "00");

    const std::string caption = dialog.validate(record, "12:Texte.3");
    EXPECT_EQ(caption, "14/3 To 2/4  12:Texte.3");
    // Each number is packed as two decimal digits in one byte, so 2025 becomes 0x25 and day 14
    // becomes 0x14. Bytes 0 to 5 hold the start and end dates, and 6 to 9 hold the times.
    const program::DateTimeBytes expected{0x25, 0x03, 0x14, 0x25, 0x04, 0x02, 0x08,
                                          0x30, 0x18, 0x00, 0x00, 0x00, 0x55, 0x00};
    EXPECT_EQ(record.date_time[11], expected);
    EXPECT_EQ(record.flag[11], 1);
    EXPECT_EQ(record.Tanswer[11][0], 1);
    // Tanswer's byte 13 holds the 0x55 that was set at byte 12 of date_time, and its byte 0 is 1.
    EXPECT_EQ(record.Tanswer[11][13], 0x55);
    // The stored dates use dd/mm/yyyy with leading zeros, unlike the d/m form of the caption
    // prefix.
    EXPECT_EQ(record.dates[11], "14/03/2025");
    EXPECT_EQ(record.datee[11], "02/04/2025");

    // A second window on the same row replaces the prefix and keeps the position label.
    dialog.show(record, 11, kToday);
    EXPECT_EQ(dialog.startDate(), (CalendarDate{2025, 3, 14}));
    EXPECT_EQ(dialog.endDate(), (CalendarDate{2025, 4, 2}));
    EXPECT_EQ(times(dialog), "08:30-18:00");
    dialog.clickEndCalendar({2025, 5, 1});
    // The old "14/3 To 2/4  " prefix is dropped rather than stacked in front of the new one.
    EXPECT_EQ(dialog.validate(record, caption), "14/3 To 1/5  12:Texte.3");
}

TEST(DateWindowDialog, CalendarsKeepTheEndOnOrAfterTheStart) {
    program::TheDateAndTime record;
    DateWindowDialogModel dialog;
    dialog.show(record, 0, kToday);
    dialog.setNonStop(record, true);
    dialog.clickStartCalendar({2025, 6, 10});
    dialog.clickEndCalendar({2025, 6, 12});
    dialog.setTime(DateWindowField::EndHour, "06");
    dialog.clickEndCalendar({2025, 6, 1}); // before the start: ignored
    EXPECT_EQ(dialog.endDate(), (CalendarDate{2025, 6, 12}));
    EXPECT_EQ(dialog.field(DateWindowField::EndHour), "06");

    dialog.clickEndCalendar({2025, 6, 10}); // same day again: end time takes the start time
    EXPECT_EQ(times(dialog), "00:00-00:00");
    dialog.clickEndCalendar({2025, 6, 20});
    dialog.setTime(DateWindowField::EndHour, "07");
    dialog.clickStartCalendar({2025, 7, 1}); // resets the end date and time
    EXPECT_EQ(dialog.endDate(), (CalendarDate{2025, 7, 1}));
    EXPECT_EQ(times(dialog), "00:00-00:00");
}

// Describes one setTime step on row 2. before and after are in SH:SM-EH:EM form, and severalDays
// puts the end date two days after the start.
struct TimeCase {
    const char* what;
    bool nonStop;
    bool severalDays;
    const char* before; // SH SM EH EM
    DateWindowField focused;
    const char* value;
    const char* after;
};

TEST(DateWindowDialog, SetTimeKeepsTheEndAfterTheStartUnlessNonStopOverDays) {
    const TimeCase cases[] = {
        {"start hour pulls the end hour", false, false, "08:30-18:00", DateWindowField::StartHour,
         "10", "10:30-10:00"},
        {"start minute pulls the end minute", false, false, "08:30-18:00",
         DateWindowField::StartMinute, "45", "08:45-18:45"},
        {"end hour before the start is refused, minute check runs", false, false, "08:30-08:00",
         DateWindowField::EndHour, "07", "08:30-08:30"},
        {"end minute on the start hour must not fall before", false, false, "08:30-08:30",
         DateWindowField::EndMinute, "15", "08:30-08:30"},
        {"end minute after a later hour is taken", false, false, "08:30-18:00",
         DateWindowField::EndMinute, "15", "08:30-18:15"},
        {"NON-STOP on one day still keeps the order", true, false, "08:30-18:00",
         DateWindowField::EndHour, "07", "08:30-18:30"},
        {"NON-STOP over several days takes any end", true, true, "08:30-18:00",
         DateWindowField::EndHour, "07", "08:30-07:00"},
        {"NON-STOP over several days: start alone", true, true, "08:30-18:00",
         DateWindowField::StartHour, "20", "20:30-18:00"},
    };
    for (const TimeCase& c : cases) {
        program::TheDateAndTime record;
        const std::string b = c.before;
        // flag 1 marks the row as filled, as validate leaves it.
        record.flag[2] = 1;
        record.dates[2] = "01/06/2025";
        record.datee[2] = c.severalDays ? "03/06/2025" : "01/06/2025";
        // The four times go into bytes 6 to 9. Positions 0, 3, 6 and 9 pick SH, SM, EH and EM out
        // of the before string, so "08:30-18:00" gives 0x08, 0x30, 0x18 and 0x00.
        record.date_time[2][6] = program::packTwoDigits(std::stoi(b.substr(0, 2)));
        record.date_time[2][7] = program::packTwoDigits(std::stoi(b.substr(3, 2)));
        record.date_time[2][8] = program::packTwoDigits(std::stoi(b.substr(6, 2)));
        record.date_time[2][9] = program::packTwoDigits(std::stoi(b.substr(9, 2)));
        record.Ctimeflag = c.nonStop ? 1 : 0;
        DateWindowDialogModel dialog;
        dialog.show(record, 2, kToday);
        // Confirms that show read the packed bytes back before the step is judged.
        ASSERT_EQ(times(dialog), c.before) << c.what;
        dialog.setTime(c.focused, c.value);
        EXPECT_EQ(times(dialog), c.after) << c.what;
    }
}

TEST(DateWindowDialog, NonStopSetsTheProgramWideFlag) {
    program::TheDateAndTime record;
    DateWindowDialogModel dialog;
    dialog.show(record, 0, kToday);
    EXPECT_TRUE(dialog.nonStop()) << "Ctimeflag is 1 from start-up";
    dialog.clickEndCalendar({2025, 3, 12});
    dialog.setTime(DateWindowField::StartHour, "09");
    dialog.setNonStop(record, false);
    EXPECT_EQ(record.Ctimeflag, 0);
    // With the window ending two days later, turning NON-STOP off leaves the end time equal to the
    // start time, 09:00.
    EXPECT_EQ(times(dialog), "09:00-09:00");
    dialog.setNonStop(record, true);
    EXPECT_EQ(record.Ctimeflag, 1);
}

TEST(DateWindowDialog, UnreadableStoredDatesShowToday) {
    program::TheDateAndTime record;
    record.flag[4] = 1;
    record.dates[4] = "NO";
    // Month 13 makes this date as unreadable as "NO".
    record.datee[4] = "2025-13-01";
    DateWindowDialogModel dialog;
    dialog.show(record, 4, kToday);
    EXPECT_EQ(dialog.startDate(), kToday);
    EXPECT_EQ(dialog.endDate(), kToday);
    // parseShortDate reads the day first and also accepts dots and dashes as separators.
    EXPECT_EQ(parseShortDate("3.4.2025"), (CalendarDate{2025, 4, 3}));
    EXPECT_EQ(parseShortDate("14-03-2025"), (CalendarDate{2025, 3, 14}));
}

} // namespace
} // namespace halvane::schedule
