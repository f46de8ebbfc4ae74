// What a window branches on in a job's outcome: the kind of each sign's failure.

#include "core/services/JobOutcome.h"

#include <gtest/gtest.h>

namespace halvane::services {
namespace {

TEST(JobOutcome, EachSignsFailureHasTheKindOfItsOutcome) {
    struct Case {
        const char* label;
        std::vector<link::SendStepResult> steps;
        bool stopped;
        SignOutcome::State state;
        std::optional<ErrorKind> kind;
    } cases[] = {
        {"every step ok",
         {{"A", "clock", "SendingOk", {}}},
         false,
         SignOutcome::State::Succeeded,
         std::nullopt},
        {"no answer",
         {{"A", "clock", "AnswerError", {}}},
         false,
         SignOutcome::State::Failed,
         ErrorKind::Answer},
        {"port failed",
         {{"A", "upload", "PortError", {}}},
         false,
         SignOutcome::State::Failed,
         ErrorKind::Port},
        {"no port",
         {{"A", "port", "NoPort", "plug in the transmitter"}},
         false,
         SignOutcome::State::Failed,
         ErrorKind::NotFound},
        {"stopped at a step",
         {{"A", "upload", "Stopped", {}}},
         true,
         SignOutcome::State::Stopped,
         ErrorKind::Stopped},
        {"stopped before its turn", {}, true, SignOutcome::State::Stopped, ErrorKind::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto outcomes = signOutcomesOf({"A"}, c.steps, c.stopped);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].state, c.state);
        EXPECT_EQ(outcomes[0].kind, c.kind);
        // The history stores state and message only; the kind comes back from them.
        EXPECT_EQ(kindOfOutcome(outcomes[0].state, outcomes[0].message), c.kind);
        for (const link::SendStepResult& step : c.steps) {
            if (!step.ok()) {
                EXPECT_EQ(step.failure()->kind, *c.kind);
            }
        }
    }
}

} // namespace
} // namespace halvane::services
