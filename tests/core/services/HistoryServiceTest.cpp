// The history window's sentence for a replay that failed part way, in the user's language.

#include "core/services/HistoryService.h"
#include "core/i18n/LanguageFiles.h"
#include "core/schedule/ScheduleMessages.h"
#include "core/services/ServiceMessages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace halvane::services {
namespace {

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

} // namespace
} // namespace halvane::services
