// The progress window's state over a job: what it shows from the job's reports, and its
// close rule.

#include "core/services/ProgressState.h"

#include <gtest/gtest.h>

namespace halvane::services {
namespace {

TEST(ProgressState, TheWindowClosesOnlyOnceAfterTheJobEnded) {
    ProgressState state;
    state.jobStarted();
    EXPECT_EQ(state.textKey(), "Sending");
    EXPECT_FALSE(state.okEnabled());
    EXPECT_FALSE(state.requestClose()) << "ignored while the job runs";

    state.statusText("patientez svp...", link::StatusColour::Green);
    EXPECT_EQ(state.text(), "patientez svp...");
    EXPECT_TRUE(state.textKey().empty());
    state.progress(140);
    EXPECT_EQ(state.percent(), 100);
    state.status(link::StatusKey::AnswerError, link::StatusColour::Red);
    state.showHelpPanel(true);
    EXPECT_EQ(state.textKey(), "AnswerError");
    EXPECT_EQ(state.colour(), link::StatusColour::Red);
    EXPECT_FALSE(state.requestClose());

    JobOutcome stopped;
    stopped.stopped = true;
    state.jobFinished(stopped);
    EXPECT_TRUE(state.okEnabled());
    EXPECT_TRUE(state.stopped());
    EXPECT_TRUE(state.requestClose());
    EXPECT_FALSE(state.requestClose()) << "the flag is cleared by the close";

    // The next job starts afresh.
    state.jobStarted();
    EXPECT_FALSE(state.helpPanel());
    EXPECT_EQ(state.percent(), 0);
    EXPECT_FALSE(state.requestClose());
}

} // namespace
} // namespace halvane::services
