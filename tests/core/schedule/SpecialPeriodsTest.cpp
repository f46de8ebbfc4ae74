/*
 * Tests the special periods: six points of a date and a time, paired into three start/end rows,
 * each row with a flag. The helpers render points as "YYYYMMDD hh:mm" and build six points on
 * kToday from hour and minute texts. CalendarDate parsing, the order kept by popuClick and
 * setDate, the timeness body, detection of a row ending before it starts, and the round trip of
 * the text form are tested directly. The dialog-model tests load points from the settings file
 * through show(), write them back through validate() or writeini, and check whether close()
 * cancels the send job.
 */
#include "core/schedule/SpecialPeriods.h"
#include "core/schedule/SpecialPeriodsDialogModel.h"
#include "core/schedule/SpecialPeriodsSettings.h"

#include "ScheduleTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace halvane::schedule {
namespace {

using test::ScheduleFixtureContext;

// Same date as the fixture's default clock, so dialog-loaded dates equal it.
constexpr CalendarDate kToday{2024, 3, 5};

// Points written as "YYYYMMDD hh:mm".
std::string point(const SpecialPeriods& s, int i) {
    // Points are numbered from 1; hourOf and minuteOf return the field texts as they stand,
    // unpadded.
    return s.dateOf(i).toYearMonthDay() + " " + s.hourOf(i) + ":" + s.minuteOf(i);
}

std::string points(const SpecialPeriods& s) {
    std::string out;
    for (int i = 1; i <= kSpecialPoints; ++i)
        out += point(s, i) + (i < kSpecialPoints ? ", " : "");
    return out;
}

// Column 0 holds each point's hour and column 1 its minute; every date stays as initial(kToday)
// set it.
SpecialPeriods sameDay(const char* const (&times)[6][2]) {
    SpecialPeriods s = SpecialPeriods::initial(kToday);
    for (int i = 1; i <= kSpecialPoints; ++i) {
        s.hourOf(i) = times[i - 1][0];
        s.minuteOf(i) = times[i - 1][1];
    }
    return s;
}

TEST(CalendarDate, ReadsAndWritesTheStoredForm) {
    EXPECT_EQ((CalendarDate{2024, 3, 5}).toDayMonthYear(), "05-03-2024");
    EXPECT_EQ(CalendarDate::parseDayMonthYear("05-03-2024"), (CalendarDate{2024, 3, 5}));
    // Surrounding spaces and one-digit day and month are accepted.
    EXPECT_EQ(CalendarDate::parseDayMonthYear(" 5-3-2024 "), (CalendarDate{2024, 3, 5}));
    EXPECT_EQ(CalendarDate::parseDayMonthYear("29-02-2024"), (CalendarDate{2024, 2, 29}));
    // Rejected: empty, year first, 29 February in a non-leap year, slashes, a two-digit year,
    // month 13, a non-digit, trailing text and an empty day.
    for (const char* bad : {"", "2024-03-05", "29-02-2023", "05/03/2024", "05-03-24", "05-13-2024",
                            "0a-03-2024", "05-03-2024x", "-03-2024"})
        EXPECT_FALSE(CalendarDate::parseDayMonthYear(bad)) << bad;
}

TEST(SpecialPeriodsOrder, LaterPointsArePushedEarlierOnesPulledUp) {
    const char* const base[6][2] = {{"00", "00"}, {"08", "00"}, {"08", "00"},
                                    {"09", "00"}, {"09", "30"}, {"12", "00"}};

    SpecialPeriods s = sameDay(base);
    // Field k edits point (k+1)/2, its hour when k is odd and its minute when k is even. Here
    // point 3 becomes 10:00, so points 4 (09:00) and 5 (09:30) are pushed to 10:00, while point 6
    // (12:00) stays.
    s.popuClick(5, "10"); // row 2 start hour
    EXPECT_EQ(points(s), "20240305 00:00, 20240305 08:00, 20240305 10:00, "
                         "20240305 10:00, 20240305 10:00, 20240305 12:00");

    s = sameDay(base);
    // Point 4 takes 08:45 even though its 09:00 was already later; point 5 is left alone.
    s.popuClick(6, "45"); // row 2 start minute: the row's end takes the start time
    EXPECT_EQ(point(s, 4), "20240305 08:45");
    EXPECT_EQ(point(s, 5), "20240305 09:30");

    s = sameDay(base);
    s.hourOf(1) = "06";
    // Field 3 is point 2's hour: 05 is before point 1's 06:00, so point 2 becomes 06:00.
    s.popuClick(3, "05"); // row 1 end before its start is brought up to it
    EXPECT_EQ(point(s, 2), "20240305 06:00");

    s = sameDay(base);
    s.setDate(4, {2024, 3, 9});
    // Moving point 4 to the 9th first pushes points 5 and 6 to point 4's date and time; moving
    // point 3 before point 2 then pulls it to point 2's date and time.
    s.setDate(3, {2024, 3, 1}); // before point 2: takes point 2's date and time
    EXPECT_EQ(point(s, 3), "20240305 08:00");
    EXPECT_EQ(point(s, 4), "20240309 09:00");
    EXPECT_EQ(point(s, 5), "20240309 09:00") << "pushed to point 4";
    EXPECT_EQ(point(s, 6), "20240309 09:00");

    s = sameDay(base);
    s.setDate(1, {2024, 4, 1});
    // Every later point dated the 5th is now before point 1, so each takes point 1's date and
    // time.
    EXPECT_EQ(points(s), "20240401 00:00, 20240401 00:00, 20240401 00:00, "
                         "20240401 00:00, 20240401 00:00, 20240401 00:00");
}

TEST(SpecialPeriodsBody, FlaggedRowSendsItsStartTwice) {
    const char* const times[6][2] = {{"08", "00"}, {"20", "30"}, {"21", "00"},
                                     {"22", "15"}, {"7", "05"},  {"23", "55"}};
    SpecialPeriods s = sameDay(times);
    s.dates[5] = {2024, 12, 31};
    // Twelve characters per point, in point order with no sorting; point 5's one-digit hour is
    // padded, even though it is earlier than point 4.
    EXPECT_EQ(s.timeness(), "202403050800"
                            "202403052030"
                            "202403052100"
                            "202403052215"
                            "202403050705"
                            "202412312355");
    // Row 2 is points 3 and 4: once flagged, point 4's slot at offset 36 carries point 3's value,
    // and the body keeps its 72 characters.
    s.setRowFlag(2, true);
    EXPECT_FALSE(s.rowControlsEnabled(2));
    EXPECT_EQ(s.timeness().substr(36, 12), "202403052100");
    EXPECT_EQ(s.timeness().size(), 72u);
}

TEST(SpecialPeriodsBody, APeriodEndingBeforeItStartsIsNamed) {
    // Each case gives the six times, the three row flags and the row expected to end before it
    // starts, if any.
    const struct {
        const char* name;
        const char* times[6][2];
        std::array<bool, 3> flags;
        std::optional<int> row;
    } cases[] = {
        {"in order, equal points",
         {{"08", "00"}, {"08", "00"}, {"09", "00"}, {"10", "00"}, {"10", "00"}, {"23", "55"}},
         {},
         std::nullopt},
        {"row 2 by five minutes",
         {{"08", "00"}, {"09", "00"}, {"09", "30"}, {"09", "25"}, {"10", "00"}, {"11", "00"}},
         {},
         2},
        {"flagged row sends its start twice",
         {{"08", "00"}, {"09", "00"}, {"09", "30"}, {"09", "25"}, {"10", "00"}, {"11", "00"}},
         {false, true, false},
         std::nullopt},
        // A field that is not two digits is sent as "00": the body decides.
        {"end hour sent as 00",
         {{"08", "00"}, {"x", "00"}, {"09", "00"}, {"10", "00"}, {"10", "00"}, {"11", "00"}},
         {},
         1},
    };
    for (const auto& c : cases) {
        SpecialPeriods s = sameDay(c.times);
        s.rowFlags = c.flags;
        // Row 2 of the second case: point 4 at 09:25 is before point 3 at 09:30. The flag makes
        // row 2 send its start twice, which hides that. The "x" hour sends point 2 as 00:00,
        // before point 1's 08:00.
        EXPECT_EQ(s.rowEndingBeforeStart(), c.row) << c.name;
        // The order check fails exactly when a row is named.
        EXPECT_EQ(!s.periodOrderProblem().ok(), c.row.has_value()) << c.name;
    }

    // Stored from 10-12 23:00 to 17-12 10:00, read on 17-12: the passed start date is shown
    // as today, which puts the period's start after its end.
    ScheduleFixtureContext f("[time]\r\nSpecialTimeYear1=10-12-2024\r\nSpecialTime1=23\r\n"
                             "SpecialTimeYear2=17-12-2024\r\nSpecialTime3=10\r\n"
                             "SpecialTimeYear3=18-12-2024\r\nSpecialTimeYear4=18-12-2024\r\n"
                             "SpecialTimeYear5=18-12-2024\r\nSpecialTimeYear6=18-12-2024\r\n");
    // SpecialTime keys number fields like popuClick, so SpecialTime1 is point 1's hour and
    // SpecialTime3 is point 2's hour.
    SpecialPeriods loaded;
    // A false return means no date was unreadable; loading does not reorder the points.
    ASSERT_FALSE(loadSpecialPeriods(f.context.settings, {2024, 12, 17}, loaded));
    EXPECT_EQ(point(loaded, 1), "20241217 23:00");
    EXPECT_EQ(point(loaded, 2), "20241217 10:00");
    const auto order = loaded.periodOrderProblem();
    ASSERT_FALSE(order);
    EXPECT_EQ(order.error().kind, ErrorKind::RefusedInput);
    EXPECT_EQ(order.error().message, "special period 1 ends on 17-12-2024 at 10:00, before "
                                     "it starts on 17-12-2024 at 23:00");
}

// The text holds six ten-character dates, then six four-digit times, then three flag digits: 60 +
// 24 + 3 = 87.
TEST(SpecialPeriodText, BuildsAndReadsEveryPosition) {
    SpecialPeriods s = SpecialPeriods::initial(kToday);
    s.dates[5] = {2025, 1, 2};
    // Field 12 is point 6's minute, written as "05" in the text.
    s.field(12) = "5";
    s.rowFlags = {false, true, false};
    const std::string text = s.toText();
    ASSERT_EQ(text.size(), 87u);
    EXPECT_EQ(text.substr(0, 10), "05-03-2024");
    EXPECT_EQ(text.substr(50, 10), "02-01-2025");
    EXPECT_EQ(text.substr(60, 24), "000023550000235500002305");
    EXPECT_EQ(text.substr(84), "010");

    // Reading a readable text gives back SpecialPeriods, whose text equals the original.
    auto back = std::get<SpecialPeriods>(readSpecialPeriodText(text));
    EXPECT_EQ(back.toText(), text);

    // A text of times only is ignored: it gives neither periods nor an error.
    EXPECT_TRUE(std::holds_alternative<SpecialTextIgnored>(readSpecialPeriodText("0930120000")));
    // The second date is not a real day, so reading stops at point 2, and the message carries the
    // text and the expected format.
    const auto bad = readSpecialPeriodText("05-03-2024"
                                           "31-02-2024");
    ASSERT_TRUE(std::holds_alternative<SpecialTextUnreadable>(bad));
    EXPECT_EQ(std::get<SpecialTextUnreadable>(bad).point, 2);
    EXPECT_EQ(std::get<SpecialTextUnreadable>(bad).message,
              "time:05-03-202431-02-2024\ndd-MM-yyyy");
}

TEST(SpecialPeriodsDialog, ShowsPastAndMissingDatesAsToday) {
    ScheduleFixtureContext f("[time]\r\nSpecialTimeYear1=01-01-2013\r\n"
                             "SpecialTimeYear2=05-03-2024\r\nSpecialTimeYear3=24-12-2024\r\n"
                             "SpecialTime3=18\r\nSpecialTimeCheck2=1\r\n");
    SpecialPeriodsDialogModel dialog(f.context);
    // show() returns no problem here: the 2013 date is past, point 4 has no date, and both show as
    // today, while a future date is kept.
    EXPECT_FALSE(dialog.show());
    const SpecialPeriods& p = dialog.periods();
    EXPECT_EQ(p.dateOf(1), kToday);
    EXPECT_EQ(p.dateOf(2), kToday);
    EXPECT_EQ(p.dateOf(3), (CalendarDate{2024, 12, 24}));
    EXPECT_EQ(p.dateOf(4), kToday) << "missing";
    EXPECT_EQ(p.field(3), "18");
    EXPECT_EQ(p.field(4), "00");
    EXPECT_TRUE(p.rowFlags[1]);
    EXPECT_EQ(f.context.shownStateText, p.toText());

    // validate() writes the dates as shown, so past and missing dates are now stored as today, and
    // the row flag is written back.
    const SpecialValidation v = dialog.validate();
    EXPECT_FALSE(v.writeError);
    EXPECT_EQ(v.timeness.substr(0, 8), "20240305");
    EXPECT_EQ(f.context.settings.getString("time", "SpecialTimeYear1"), "05-03-2024");
    EXPECT_EQ(f.context.settings.getString("time", "SpecialTimeYear4"), "05-03-2024");
    EXPECT_EQ(f.context.settings.getString("time", "SpecialTimeCheck2"), "1");
    EXPECT_FALSE(dialog.close().sendJobCancelled);
}

TEST(SpecialPeriodsDialog, UnreadableDateStopsLoadingButStillCancelsWhenLeft) {
    ScheduleFixtureContext f("[time]\r\nSpecialTimeYear1=24-12-2024\r\n"
                             "SpecialTimeYear2=Christmas\r\nSpecialTime1=18\r\n");
    f.context.shownStateText = "before";
    SpecialPeriodsDialogModel dialog(f.context);
    // Point 2's date cannot be read, so loading stops there: point 1's date is in, no time field
    // is, and the shown state is untouched.
    const auto problem = dialog.show();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->point, 2);
    EXPECT_EQ(problem->message(), "dd-MM-yyyy");
    EXPECT_NE(problem->describe(f.context.settings).find("SpecialTimeYear2=Christmas"),
              std::string::npos);
    EXPECT_EQ(dialog.periods().dateOf(1), (CalendarDate{2024, 12, 24}));
    EXPECT_EQ(dialog.periods().field(1), "00") << "fields are not loaded";
    EXPECT_EQ(f.context.shownStateText, "before");
    // The dialog was never validated, so leaving it still cancels the send job.
    EXPECT_TRUE(dialog.close().sendJobCancelled);
}

TEST(SpecialPeriodsDialog, WriteiniWritesKeysOnlyForAReadableText) {
    const std::string stored = "[time]\r\nSpecialTime1=07\r\n";
    ScheduleFixtureContext f(stored);
    SpecialPeriodsDialogModel dialog(f.context);
    // A text without dashes is accepted without writing anything; one that reads as broken returns
    // false and also writes nothing.
    EXPECT_TRUE(dialog.writeini("no dashes at all"));
    EXPECT_EQ(f.settingsBytes(), stored);
    EXPECT_FALSE(dialog.writeini("01-01-2013xx"));
    EXPECT_EQ(f.settingsBytes(), stored);

    // An initial text gives starts at 00 and ends at minute 55, so SpecialTime2 and SpecialTime4
    // are point 1's and point 2's minutes.
    SpecialPeriods s = SpecialPeriods::initial({2023, 6, 1});
    s.rowFlags[2] = true;
    EXPECT_TRUE(dialog.writeini(s.toText()));
    EXPECT_EQ(f.context.settings.getString("time", "SpecialTimeYear6"), "01-06-2023");
    EXPECT_EQ(f.context.settings.getString("time", "SpecialTime2"), "00");
    EXPECT_EQ(f.context.settings.getString("time", "SpecialTime4"), "55");
    EXPECT_EQ(f.context.settings.getString("time", "SpecialTimeCheck3"), "1");
}

} // namespace
} // namespace halvane::schedule
