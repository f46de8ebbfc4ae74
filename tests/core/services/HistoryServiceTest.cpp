// Replaying entries into the editor (what the window shows, which send it offers), and the
// history window's sentence for a replay that failed part way, in the user's language.

#include "ServicesRig.h"

#include "core/i18n/LanguageFiles.h"
#include "core/schedule/ScheduleMessages.h"
#include "core/services/HistoryService.h"
#include "core/services/ServiceMessages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace halvane::services {
namespace {

using test::ServicesRig;

i18n::MessageTexts shippedTexts(const char* language) {
    i18n::MessageTexts texts;
    texts.apply(i18n::LanguageFile::load(
        std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language", language));
    return texts;
}

// A replay that restored the brightness, then could not write the week schedule.
ReplayedEntry restoreFailedAfterBrightness() {
    ReplayedEntry replayed;
    replayed.restored.restored = {
        keyedError(ErrorKind::Io, "", schedule::messages::kRestoredBrightnessNormal)};
    const Error cause = keyedError(ErrorKind::ReadOnly, "tiaoping.ini",
                                   schedule::messages::kRestoreWeekScheduleFailed, {"disk full"});
    replayed.restored.error = cause;
    // As the replay makes it: the failure wrapped, the restored list as the last value.
    replayed.error = keyedError(cause.kind, cause.file, messages::kHistoryRestoreFailedAfter,
                                {"5", cause.message, replayed.restored.restored[0].message})
                         .because(1, cause);
    return replayed;
}

TEST(ReplayErrorText, TheFailureAndWhatWasRestoredAreSaidInTheUserLanguage) {
    const ReplayedEntry replayed = restoreFailedAfterBrightness();
    EXPECT_EQ(replayed.error->message,
              "history entry 5: the week schedule was not restored: disk full; restored before "
              "that: the brightness of the normal program");
    EXPECT_EQ(replayErrorText(shippedTexts("ENGLISH"), replayed), replayed.error->message);
    EXPECT_EQ(replayErrorText(shippedTexts("FRANCAIS"), replayed),
              "entrée 5 de l'historique : l'horaire de la semaine n'a pas été rétabli : disk full "
              "; rétabli auparavant : la luminosité du programme normal");

    // A failed read after nothing was restored names only its cause.
    ReplayedEntry unread;
    unread.details.replay.error =
        keyedError(ErrorKind::Damaged, "", schedule::messages::kRestoreWeekScheduleFailed, {"x"});
    unread.error = keyedError(ErrorKind::Damaged, "", messages::kHistoryReadFailedNothingRestored,
                              {unread.details.replay.error->message})
                       .because(0, *unread.details.replay.error);
    EXPECT_EQ(replayErrorText(shippedTexts("FRANCAIS"), unread),
              "l'horaire de la semaine n'a pas été rétabli : x ; rien n'a été rétabli");
    EXPECT_EQ(replayErrorText(shippedTexts("FRANCAIS"), ReplayedEntry{}), "");
}

std::vector<program::ProjectRecord> rowsOfAnimations(int count) {
    std::vector<program::ProjectRecord> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto& r = rows[static_cast<std::size_t>(i)];
        r.index = std::to_string(i);
        r.caption = "row " + std::to_string(i + 1);
        r.name = "7";
        r.time = "0";
        r.date_time = std::string(28, '0');
        r.dates = "NO";
        r.datee = "NO";
    }
    return rows;
}

std::int64_t record(ServicesRig& rig, program::HistoryEntryType type, bool special, int rows) {
    auto store = program::HistoryStore::open(rig.folder.path(), rig.clock).value();
    program::HistoryEntryInput in;
    in.type = type;
    in.name = "entry";
    in.signs = {"LD010-0001", "LD010-0002"};
    in.specialProgram = special;
    in.bright = 3;
    in.brightAuto = 2;
    for (int day = 0; day < 7; ++day)
        in.normalSchedule += "0800120014001900";
    in.normalSchedule += "0000000"
                         "0"
                         "2400"
                         "2400";
    in.specialSchedule = "01-02-203002-02-203003-02-203004-02-203005-02-203006-02-2030"
                         "000023550000235500002355"
                         "000";
    in.program = rowsOfAnimations(rows);
    return store->recordEntry(in).value().id;
}

TEST(ReplayIntoEditor, AProgramEntryBecomesTheProgramBeingEditedAndOffersItsSend) {
    ServicesRig rig({"LD010-0001"});
    const std::int64_t special = record(rig, program::HistoryEntryType::SpecialProgram, true, 3);
    const std::int64_t brightness = record(rig, program::HistoryEntryType::Brightness, true, 0);

    const EditorReplay program = replayIntoEditor(*rig.context, special);
    EXPECT_TRUE(program.problems(rig.context->messageTexts).empty());
    EXPECT_EQ(program.program, std::optional<int>(program::kSpecialProgram));
    EXPECT_EQ(program.rows, 3);
    EXPECT_EQ(rig.context->ActiveProgram, program::kSpecialProgram);
    EXPECT_EQ(rig.context->specialProgram.workingCount(), 3);
    ASSERT_TRUE(program.replayed.send);
    EXPECT_EQ(program.replayed.send->kind, app::SendJobKind::Full);
    EXPECT_TRUE(program.replayed.send->specialProgram);
    EXPECT_EQ(program.replayed.send->signs, (std::vector<std::string>{"LD010-0001", "LD010-0002"}));

    // A brightness entry restores its values and shows no program; its send is the brightness
    // send of the program it was for.
    const EditorReplay bright = replayIntoEditor(*rig.context, brightness);
    EXPECT_FALSE(bright.program);
    ASSERT_TRUE(bright.replayed.send);
    EXPECT_EQ(bright.replayed.send->kind, app::SendJobKind::Brightness);
    EXPECT_TRUE(bright.replayed.send->specialProgram);
    EXPECT_EQ(rig.context->settings.getInt("bright", "Sbright", -1), 3);
    EXPECT_EQ(rig.context->specialProgram.workingCount(), 3) << "the program shown stays";

    // Restoring the newest normal program empties the special one first; there is none, so
    // nothing is replayed and nothing emptied.
    const CurrentProgramsRestore none =
        restoreCurrentPrograms(*rig.context, program::HistoryRestore::NormalProgram);
    EXPECT_TRUE(none.replays.empty());
    EXPECT_TRUE(none.emptied.empty());
    const CurrentProgramsRestore restored =
        restoreCurrentPrograms(*rig.context, program::HistoryRestore::SpecialProgram);
    ASSERT_EQ(restored.replays.size(), 1u);
    EXPECT_EQ(restored.replays[0].rows, 3);
}

} // namespace
} // namespace halvane::services
