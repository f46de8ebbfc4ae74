/*
 * Tests drive OpeningHoursDialogModel over a ScheduleFixtureContext whose settings file holds the
 * fixture text. show() loads the stored week into a WeekSchedule and records its text form as the
 * context's shown state. Edits go through chooseDayTime, setSwitchOff and setAllDaysNonStop.
 * validate() writes the field texts back and returns the message bodies, and close() reports
 * whether the send job is cancelled together with the text to keep as history. writeini stores a
 * schedule text without showing it.
 */
#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/schedule/WeekScheduleSettings.h"

#include "ScheduleTestSupport.h"

#include <gtest/gtest.h>

namespace halvane::schedule {
namespace {

using test::ScheduleFixtureContext;

TEST(OpeningHoursDialog, EmptySettingsShowTheDialogDefaults) {
    ScheduleFixtureContext f;
    OpeningHoursDialogModel dialog(f.context);
    dialog.show();
    const WeekSchedule& s = dialog.schedule();
    // With no settings file, every day shows the dialog's own defaults for both periods and is not
    // non-stop.
    for (int d = 1; d <= kWeekDays; ++d) {
        EXPECT_EQ(s.dayField(d, DayField::StartHour), "09");
        EXPECT_EQ(s.dayField(d, DayField::EndHour), "17");
        EXPECT_EQ(s.dayField(d, DayField::StartHour2), "09");
        EXPECT_EQ(s.dayField(d, DayField::EndMinute2), "00");
        EXPECT_FALSE(s.nonStop[d - 1]);
    }
    EXPECT_FALSE(s.switchOff);
    // The four switch texts joined in the order off hour, off minute, on hour, on minute.
    EXPECT_EQ(s.switchOffHour + s.switchOffMinute + s.switchOnHour + s.switchOnMinute, "18000900");
    EXPECT_TRUE(dialog.dialogPending());
    // show() records the schedule's text form as the shown state, which close() later returns as
    // the history text.
    EXPECT_EQ(f.context.shownStateText, s.toText());
}

TEST(OpeningHoursDialog, MondayNonStopOnShowSetsEveryDayWithoutWarning) {
    // Monday's stored flag alone decides the box, so Tuesday's stored 0 is overridden once the box
    // turns every day on.
    ScheduleFixtureContext f("[time]\r\nnon-stop1=1\r\nnon-stop2=0\r\n");
    OpeningHoursDialogModel dialog(f.context);
    dialog.show();
    EXPECT_TRUE(dialog.allDaysNonStopBox());
    for (int d = 1; d <= kWeekDays; ++d)
        EXPECT_TRUE(dialog.schedule().nonStop[d - 1]) << d;
    // The text form holds 56 two-character day fields first, so the seven non-stop flags start at
    // offset 112.
    EXPECT_EQ(f.context.shownStateText.substr(112, 7), "1111111");
    // A box set by show() asks nothing, and the context's warning setting is left on.
    EXPECT_TRUE(f.context.nonStopWarningEnabled);

    // The box keeps its state between shows: with Monday stored off it is cleared again, and
    // with it every day.
    f.folder.write("tiaoping.ini", "[time]\r\nnon-stop1=0\r\nnon-stop2=1\r\n");
    // The second show() reads the file again; the cleared box clears Tuesday even though it is
    // stored as 1.
    dialog.show();
    EXPECT_FALSE(dialog.allDaysNonStopBox());
    EXPECT_FALSE(dialog.schedule().nonStop[1]);
}

TEST(OpeningHoursDialog, UserNonStopChangeWarnsUntilAnsweredOk) {
    ScheduleFixtureContext f;
    OpeningHoursDialogModel dialog(f.context);
    // Before show() the change is refused: no warning is returned and the schedule stays as it
    // was.
    EXPECT_EQ(dialog.setAllDaysNonStop(true), std::nullopt) << "ignored while hidden";
    EXPECT_FALSE(dialog.schedule().nonStop[0]);

    dialog.show();
    // While shown, each user change returns the warning for its direction until one is answered
    // OK; after that, changes return no warning.
    EXPECT_EQ(dialog.setAllDaysNonStop(true), NonStopWarning::NonStopOn);
    dialog.answerNonStopWarning(false);
    EXPECT_EQ(dialog.setAllDaysNonStop(false), NonStopWarning::NonStopOff);
    dialog.answerNonStopWarning(true);
    EXPECT_EQ(dialog.setAllDaysNonStop(true), std::nullopt);
    // With every day non-stop, a day's time fields are disabled.
    EXPECT_FALSE(dialog.schedule().dayFieldsEnabled(5));
}

TEST(OpeningHoursDialog, ValidationWritesFieldTextsAndBuildsBodies) {
    // A one-digit stored hour checks both the padding in the bodies and the unpadded text written
    // back.
    ScheduleFixtureContext f("[time]\r\nstarth2.1=7\r\n");
    OpeningHoursDialogModel dialog(f.context);
    dialog.show();
    dialog.setSwitchOff(true);
    dialog.chooseDayTime(weekFieldNumber(7, DayField::EndHour2), "19");
    const WeekValidation v = dialog.validate();
    EXPECT_FALSE(v.writeError);
    // The timeness body has 16 characters per day, so Tuesday's start hour is at offset 16, padded
    // from "7" to "07".
    EXPECT_EQ(v.bodies.timeness.substr(16, 2), "07");
    // With switch-off on, the stop time follows the latest period end chosen on Sunday, and the
    // start is the default switch-on.
    EXPECT_EQ(v.bodies.timeStop, "1900");
    EXPECT_EQ(v.bodies.timeStart, "0900");
    EXPECT_FALSE(dialog.dialogPending());

    const app::Settings& settings = f.context.settings;
    // validate() writes each field text unchanged, so a one-digit text stays one digit.
    EXPECT_EQ(settings.getString("time", "starth2.1"), "7") << "field text as it stands";
    EXPECT_EQ(settings.getString("time", "endh7.2"), "19");
    EXPECT_EQ(settings.getString("time", "endh1.2"), "17");
    EXPECT_EQ(settings.getString("time", "non-stop3"), "0");
    EXPECT_EQ(settings.getString("time", "NormalCheck"), "1");
    // NormalCloseth takes the switch-off hour, which followed Sunday's new end.
    EXPECT_EQ(settings.getString("time", "NormalCloseth"), "19");
    EXPECT_EQ(f.context.shownStateText, dialog.schedule().toText());

    // After validate(), closing does not cancel the send job.
    const WeekDialogClose closed = dialog.close();
    EXPECT_FALSE(closed.sendJobCancelled);
    EXPECT_EQ(closed.historyScheduleText, f.context.shownStateText);
}

TEST(OpeningHoursDialog, ClosingWithoutValidationWritesNothingAndCancels) {
    const std::string stored = "[time]\r\nstarth1.1=08\r\n";
    ScheduleFixtureContext f(stored);
    OpeningHoursDialogModel dialog(f.context);
    dialog.show();
    const std::string shown = f.context.shownStateText;
    dialog.chooseDayTime(1, "10");
    // The edit after show() is neither written nor part of the history: the file keeps its bytes
    // and the history is the text recorded at show().
    const WeekDialogClose closed = dialog.close();
    EXPECT_TRUE(closed.sendJobCancelled);
    EXPECT_EQ(closed.historyScheduleText, shown);
    EXPECT_EQ(f.settingsBytes(), stored);
}

TEST(OpeningHoursDialog, WriteiniStoresTheTextButNotTheShownState) {
    ScheduleFixtureContext f;
    // A first dialog builds a schedule text with one changed field and one non-stop flag to feed
    // to writeini.
    OpeningHoursDialogModel source(f.context);
    source.show();
    source.chooseDayTime(weekFieldNumber(2, DayField::StartHour), "06");
    source.schedule().nonStop[6] = true;
    const std::string text = source.schedule().toText();

    ScheduleFixtureContext g;
    g.context.shownStateText = "before";
    OpeningHoursDialogModel dialog(g.context);
    // writeini works on a dialog that was never shown and leaves the shown state as it found it.
    EXPECT_TRUE(dialog.writeini(text));
    EXPECT_EQ(g.context.shownStateText, "before");
    EXPECT_EQ(g.context.settings.getString("time", "starth2.1"), "06");
    EXPECT_EQ(g.context.settings.getString("time", "non-stop7"), "1");
    // Loading the written keys gives back the same text, so text and keys round-trip.
    EXPECT_EQ(loadWeekSchedule(g.context.settings).toText(), text);
}

} // namespace
} // namespace halvane::schedule
