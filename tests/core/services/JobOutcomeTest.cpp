// What a window branches on in a job's outcome: the kind of each sign's failure.

#include "core/services/JobOutcome.h"

#include "core/link/LinkMessages.h"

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

// A sign's failure reads in the user's language: the text of its outcome key, then its detail
// from the detail's own key and values. An outcome read back from the history has only its
// stored message, and a language without the texts gives the English sentences.
TEST(JobOutcome, ASignsFailureIsToldInTheCurrentLanguage) {
    const link::SendStepResult failed =
        link::stepResult("A", "upload", "AnswerError",
                         keyedError(ErrorKind::Answer, "", link::messages::kSendRowFailed,
                                    {"3", "the bitmap cannot be read"}));
    const auto outcomes = signOutcomesOf({"A"}, {failed}, false);
    ASSERT_EQ(outcomes.size(), 1u);
    const SignOutcome& outcome = outcomes[0];
    EXPECT_EQ(outcome.message, "AnswerError (row 3: the bitmap cannot be read)");
    ASSERT_TRUE(outcome.reason);
    EXPECT_EQ(outcome.reason->key, "SendRowFailed");

    i18n::MessageTexts french;
    french.setText("AnswerError", "ÉCHEC DE LA COMMUNICATION !");
    french.setText("SendRowFailed", "ligne %1 : %2");
    french.setText("LinkOutcomeNoPort", "Aucun port trouvé.");
    EXPECT_EQ(outcomeText(french, outcome),
              "ÉCHEC DE LA COMMUNICATION ! (ligne 3 : the bitmap cannot be read)");
    EXPECT_EQ(outcomeText(french, failed), outcomeText(french, outcome))
        << "the step says the same";
    EXPECT_EQ(outcomeText(i18n::MessageTexts{}, outcome),
              "COMMUNICATION FAILED! Check the link to the cross. (row 3: the bitmap cannot be "
              "read)");

    // A detail without a key stays as it was written; an outcome without a detail is its key's
    // text alone.
    const auto noPort = signOutcomesOf({"B"}, {{"B", "port", "NoPort", "plug it in"}}, false);
    EXPECT_EQ(outcomeText(french, noPort.at(0)), "Aucun port trouvé. (plug it in)");
    const auto stored = SignOutcome{"C", SignOutcome::State::Failed, "clock", "AnswerError", {}};
    EXPECT_EQ(outcomeText(french, stored), "AnswerError");
}

// An outcome read back from the history: its leading outcome key is said in the language, the
// detail after it stays as stored, and a message that starts with no known key is left whole.
TEST(JobOutcome, AStoredOutcomeSaysItsKeyInTheCurrentLanguage) {
    i18n::MessageTexts french;
    french.setText("AnswerError", "ÉCHEC DE LA COMMUNICATION !");
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"AnswerError (row 3: x)", "ÉCHEC DE LA COMMUNICATION ! (row 3: x)"},
        {"AnswerError", "ÉCHEC DE LA COMMUNICATION !"},
        {"Stopped", "Stopped."},
        {"the sign was unplugged", "the sign was unplugged"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storedOutcomeText(french, c.stored), c.shown) << c.stored;
}

} // namespace
} // namespace halvane::services
