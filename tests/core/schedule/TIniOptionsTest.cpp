/*
 * Tests TIniOptions, a record of the time and brightness options that is loaded from and saved to
 * the settings file, and restoreHistoryBrightness, which rewrites both sections in that record's
 * form. Saving writes the record's own integer defaults for keys the file lacks, keeps other
 * sections and writes no key the record does not hold. Loading turns dialog texts into integers
 * and flags. The restore tests check the result seen through the week dialog, and that a restore
 * racing another writer keeps that writer's last value.
 */
#include "core/schedule/TIniOptions.h"
#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/schedule/ScheduleCommands.h"

#include "ScheduleTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace halvane::schedule {
namespace {

using test::ScheduleFixtureContext;

TEST(TIniOptions, OwnDefaultsAreWrittenAsIntegers) {
    ScheduleFixtureContext f("[other]\r\nkeep=yes\r\n");
    TIniOptions options;
    options.LoadSettings(nullptr); // no file: nothing happens
    // The file has no [time] or [bright] section, so the saved values are all the record's
    // defaults.
    options.LoadFromFile(f.context.settings.path());
    ASSERT_TRUE(options.SaveToFile(f.context.settings.path()));

    const app::Settings& s = f.context.settings;
    // Integers are written without padding: "9", not "09".
    EXPECT_EQ(s.getString("time", "starth1.1"), "9");
    EXPECT_EQ(s.getString("time", "endh4.1"), "12");
    EXPECT_EQ(s.getString("time", "starth7.2"), "14");
    EXPECT_EQ(s.getString("time", "endh7.2"), "18");
    EXPECT_EQ(s.getString("time", "endm7.2"), "0");
    EXPECT_EQ(s.getString("time", "non-stop5"), "1");
    EXPECT_EQ(s.getString("time", "NormalCheck"), "0");
    EXPECT_EQ(s.getString("time", "NormalCloseth"), "18");
    EXPECT_EQ(s.getString("time", "SpecialTimeYear6"), "01-01-2013");
    EXPECT_EQ(s.getString("time", "SpecialTime12"), "00");
    EXPECT_EQ(s.getString("bright", "Sbright"), "2");
    EXPECT_EQ(s.getString("other", "keep", ""), "yes");
    EXPECT_FALSE(s.file().readValue("time", "SpecialTimeCheck1")) << "not part of the record";
}

TEST(TIniOptions, ReadsDialogTextsAndFlags) {
    ScheduleFixtureContext f("[time]\r\nstarth3.2=09\r\nendm3.2=05\r\nnon-stop2=0\r\n"
                             "non-stop3=2\r\nNormalCheck=1\r\nstarth1.1=x\r\n"
                             "SpecialTime4=7\r\n[bright]\r\nbright=3\r\n");
    TIniOptions options;
    options.LoadFromFile(f.context.settings.path());
    // Stored "09" and "05" are read as the integers 9 and 5.
    EXPECT_EQ(options.period(3, 2).starth, 9);
    EXPECT_EQ(options.period(3, 2).endm, 5);
    EXPECT_EQ(options.period(1, 1).starth, 9) << "unreadable value takes the default";
    EXPECT_FALSE(options.timenonstop[1]);
    // timenonstop is indexed from 0, so [2] is non-stop3, whose stored 2 counts as set.
    EXPECT_TRUE(options.timenonstop[2]);
    EXPECT_TRUE(options.timeNormalCheck);
    // Special times stay text as stored, indexed from 0: [3] is SpecialTime4.
    EXPECT_EQ(options.timeSpecialTime[3], "7");
    EXPECT_EQ(options.brightbright, 3);
    // brightauto is absent, so the record keeps its default.
    EXPECT_EQ(options.brightbrightauto, 2);
}

TEST(HistoryBrightnessRestore, RewritesBothSectionsInTheRecordForm) {
    ScheduleFixtureContext f("[time]\r\nstarth1.1=08\r\nSpecialTimeCheck2=1\r\n"
                             "[bright]\r\nbrightauto=1\r\nbright=1\r\n");
    OpeningHoursDialogModel before(f.context);
    before.show();
    // Before the restore, only starth1.1 is stored and the dialog fills every other field with its
    // own defaults.
    EXPECT_EQ(before.schedule().dayField(2, DayField::EndHour), "17");
    EXPECT_FALSE(before.schedule().nonStop[1]);
    before.close();

    ASSERT_TRUE(
        restoreHistoryBrightness(f.context.settings.path(), program::kSpecialProgram, {2, 3}));
    const app::Settings& s = f.context.settings;
    EXPECT_EQ(s.getString("bright", "Sbrightauto"), "2");
    EXPECT_EQ(s.getString("bright", "Sbright"), "3");
    EXPECT_EQ(s.getString("bright", "brightauto"), "1");
    EXPECT_EQ(s.getString("time", "starth1.1"), "8");
    EXPECT_EQ(s.getString("time", "SpecialTimeCheck2"), "1");

    OpeningHoursDialogModel after(f.context);
    after.show();
    const WeekSchedule& w = after.schedule();
    // The restore wrote the record's defaults for every time key, which the dialog now shows as
    // one-digit and two-digit integer texts.
    EXPECT_EQ(w.dayField(2, DayField::StartHour), "9");
    EXPECT_EQ(w.dayField(2, DayField::EndHour), "12");
    EXPECT_EQ(w.dayField(2, DayField::StartHour2), "14");
    EXPECT_EQ(w.dayField(2, DayField::EndHour2), "18");
    for (int d = 1; d <= kWeekDays; ++d)
        EXPECT_TRUE(w.nonStop[d - 1]) << d;
    // Monday is non-stop, so its first 16 body characters are the fixed non-stop form.
    EXPECT_EQ(w.bodies().timeness.substr(0, 16), "0000235923590000");
}

TEST(HistoryBrightnessRestore, KeepsTimesStoredMeanwhileByOtherWriters) {
    // The restore writes every time key back: it must write the values of the file as it is
    // at that moment, not of an earlier read, or it reverts another writer's change.
    ScheduleFixtureContext f("[time]\r\nstarth1.1=08\r\n");
    const auto path = f.context.settings.path();
    constexpr int kLastHour = 23;
    std::thread restorer([&path] {
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(restoreHistoryBrightness(path, program::kSpecialProgram, {2, 3}));
    });
    std::thread editor([&path] {
        // The editor uses its own Settings on the same folder, so both threads write one file.
        app::Settings settings(path.parent_path());
        for (int hour = 0; hour <= kLastHour; ++hour)
            EXPECT_TRUE(settings.setInt("time", "starth1.1", hour));
    });
    restorer.join();
    editor.join();
    // The last value written by the editor, 23, must survive any restore that runs after it.
    EXPECT_EQ(f.context.settings.getInt("time", "starth1.1", -1), kLastHour);
}

} // namespace
} // namespace halvane::schedule
