/*
 * Tests how a brightness profile, made of an automatic flag and a level, maps to a level button
 * and to the bytes sent to the sign, and how the dialog and the quick buttons store it. The dialog
 * model works through a BrightnessProfileEditor that holds the button states. show loads one
 * program's stored profile, pressLevelButton returns that button's command, ok writes the choice
 * to [bright] and returns the command, and close reports the history values and whether the send
 * job was cancelled.
 */
#include "core/schedule/BrightnessDialogModel.h"
#include "core/schedule/BrightnessProfileEditor.h"
#include "core/schedule/ScheduleCommands.h"

#include "ScheduleTestSupport.h"

#include <gtest/gtest.h>

namespace halvane::schedule {
namespace {

using test::ScheduleFixtureContext;

// Automatic ignores the level, manual gives its level, and no other pair selects one - also
// those that (a - 1) x (b - 1) + a - 1 would land on 0..3.
TEST(BrightnessLevelIndex, OnlyTheDesignedPairsSelectALevel) {
    struct Case {
        BrightnessProfile profile;
        int index;
    };
    constexpr int none = kNoBrightnessLevel;
    // Only automatic 2 with level 1 to 3 gives that level. The formula would map {2, 0} to 1 × −1
    // + 1 = 0 and {3, 1} to 2 × 0 + 2 = 2, yet both must stay none.
    for (const Case& c : {Case{{1, 1}, 0}, Case{{1, 3}, 0}, Case{{1, 0}, 0}, Case{{1, 9}, 0},
                          Case{{2, 1}, 1}, Case{{2, 2}, 2}, Case{{2, 3}, 3}, Case{{2, 0}, none},
                          Case{{2, 4}, none}, Case{{2, 5}, none}, Case{{3, 1}, none},
                          Case{{3, 0}, none}, Case{{0, 2}, none}, Case{{-1, 1}, none}}) {
        EXPECT_EQ(brightnessLevelIndex(c.profile), c.index)
            << c.profile.automatic << "," << c.profile.level;
    }
    // A command is a program byte, 0xDC for normal and 0xDE for special, followed by the level as
    // a digit. The literal is split so that the hex escape cannot take the digit into itself.
    EXPECT_EQ(brightnessCommand(program::kNormalProgram, 2), "\xDC"
                                                             "2");
    EXPECT_EQ(brightnessCommand(program::kSpecialProgram, 0), "\xDE"
                                                              "0");
    // The automatic flag goes in the high nibble and the level in the low one, so {2, 3} gives
    // 0x23.
    EXPECT_EQ(brightnessProjectByte({2, 3}), 0x23);
}

TEST(BrightnessDialog, WithoutSectionShowsAutomaticAndOkWritesOnlyTheFlag) {
    ScheduleFixtureContext f("[Language]\r\nLanguage=ENGLISH\r\n");
    BrightnessProfileEditor editor;
    BrightnessDialogModel dialog(editor);
    dialog.show(f.context.settings, program::kNormalProgram);
    EXPECT_EQ(dialog.markedIndex(), 0);
    EXPECT_EQ(dialog.page(), 1);
    EXPECT_TRUE(dialog.dialogPending());

    const BrightnessOk ok = dialog.ok(f.context.settings);
    EXPECT_EQ(ok.brightness, brightnessCommand(program::kNormalProgram, 0));
    const app::IniEntries bright = f.context.settings.section("bright");
    ASSERT_EQ(bright.size(), 1u);
    EXPECT_EQ(bright[0], (std::pair<std::string, std::string>{"brightauto", "1"}));
    EXPECT_FALSE(dialog.close(f.context.settings).sendJobCancelled);
}

TEST(BrightnessDialog, HighOnTheSpecialProgramWritesItsOwnKeys) {
    ScheduleFixtureContext f("[bright]\r\nbrightauto=1\r\nbright=1\r\n");
    BrightnessProfileEditor editor;
    BrightnessDialogModel dialog(editor);
    dialog.show(f.context.settings, program::kSpecialProgram);
    EXPECT_EQ(dialog.pressLevelButton(3), "\xDE"
                                          "3");
    EXPECT_EQ(dialog.markedIndex(), 3);
    const BrightnessOk ok = dialog.ok(f.context.settings);
    EXPECT_EQ(ok.brightness, "\xDE"
                             "3");
    const app::Settings& s = f.context.settings;
    EXPECT_EQ(s.getString("bright", "Sbrightauto"), "2");
    EXPECT_EQ(s.getString("bright", "Sbright"), "3");
    // The special program's keys carry an S prefix, and the normal program's brightauto=1 stays as
    // it was.
    EXPECT_EQ(s.getString("bright", "brightauto"), "1");
    const BrightnessClose closed = dialog.close(s);
    EXPECT_EQ(closed.historyBright, 3);
    EXPECT_EQ(closed.historyBrightAuto, 2);
}

TEST(BrightnessDialog, ClosingWithoutOkDropsTheChoiceAndCancels) {
    const std::string stored = "[bright]\r\nbrightauto=2\r\nbright=2\r\n";
    ScheduleFixtureContext f(stored);
    BrightnessProfileEditor editor;
    BrightnessDialogModel dialog(editor);
    dialog.show(f.context.settings, program::kNormalProgram);
    EXPECT_EQ(dialog.markedIndex(), 2);
    // Index 0 is the automatic button, so pressing it checks automatic in the editor.
    dialog.pressLevelButton(0);
    EXPECT_TRUE(editor.automaticChecked);
    const BrightnessClose closed = dialog.close(f.context.settings);
    EXPECT_TRUE(closed.sendJobCancelled);
    EXPECT_EQ(closed.historyBrightAuto, 2);
    EXPECT_EQ(closed.historyBright, 2);
    // Closing without ok writes nothing, so the file keeps its exact bytes. The editor's buttons
    // go back to the stored manual level 2, which levelChecked holds at index 1.
    EXPECT_EQ(f.settingsBytes(), stored);
    EXPECT_TRUE(editor.manualChecked);
    EXPECT_FALSE(editor.automaticChecked);
    EXPECT_TRUE(editor.levelChecked[1]);
}

TEST(BrightnessDialog, ValuesOutOfRangeAreKeptAndLeaveTheCommandAlone) {
    ScheduleFixtureContext f("[bright]\r\nbrightauto=2\r\nbright=5\r\n");
    BrightnessProfileEditor editor;
    BrightnessDialogModel dialog(editor);
    dialog.show(f.context.settings, program::kNormalProgram);
    const BrightnessOk ok = dialog.ok(f.context.settings);
    // Level 5 has no button, so ok returns no command and leaves the stored 5 in place.
    EXPECT_FALSE(ok.brightness);
    EXPECT_EQ(f.context.settings.getString("bright", "bright"), "5");

    // Rewrites the settings file with brightauto=7, which is neither 1 nor 2, after manual and
    // level 3 were checked by hand.
    f.folder.write("tiaoping.ini", "[bright]\r\nbrightauto=7\r\n");
    editor.checkManual();
    editor.checkLevel(3);
    editor.loadProfile(f.context.settings, program::kNormalProgram);
    EXPECT_TRUE(editor.manualChecked) << "an unknown flag leaves the buttons as they are";
    // levelChecked is indexed by level minus one, so level 3 is index 2.
    EXPECT_TRUE(editor.levelChecked[2]);
}

TEST(BrightnessQuickButtons, StoreAtOnceAndKeepTheLevelWhenAutomatic) {
    ScheduleFixtureContext f("[bright]\r\nbrightauto=2\r\nbright=3\r\n");
    BrightnessProfileEditor editor;
    app::Settings& s = f.context.settings;
    editor.loadProfile(s, program::kNormalProgram);

    // A quick button writes the settings at once. Choosing automatic sets brightauto=1 but keeps
    // the stored level 3.
    EXPECT_EQ(applyQuickBrightnessButton(editor, s, program::kNormalProgram, 0).markedIndex, 0);
    EXPECT_EQ(s.getString("bright", "brightauto"), "1");
    EXPECT_EQ(s.getString("bright", "bright"), "3");

    EXPECT_EQ(applyQuickBrightnessButton(editor, s, program::kNormalProgram, 3).markedIndex, 3);
    EXPECT_EQ(brightnessLevelIndex(loadBrightnessProfile(s, program::kNormalProgram)), 3);

    applyQuickBrightnessButton(editor, s, program::kNormalProgram, 1);
    EXPECT_EQ(loadBrightnessProfile(s, program::kNormalProgram), (BrightnessProfile{2, 1}));
    applyQuickBrightnessButton(editor, s, program::kSpecialProgram, 2);
    EXPECT_EQ(loadBrightnessProfile(s, program::kSpecialProgram), (BrightnessProfile{2, 2}));
    EXPECT_EQ(loadBrightnessProfile(s, program::kNormalProgram), (BrightnessProfile{2, 1}));
}

} // namespace
} // namespace halvane::schedule
