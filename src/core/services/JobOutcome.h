#pragma once
// How a link job ended, as the windows, the CLI and the history see it: every step with its
// result, and one outcome per sign (succeeded, failed at a step with the message, stopped).

#include "core/Result.h"
#include "core/link/Answers.h"
#include "core/link/SendJob.h"
#include "core/link/upgrade/SignUpgrade.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::services {

// The outcome of one sign in a job.
struct SignOutcome {
    enum class State {
        Succeeded, // every step of the sign succeeded
        Failed,    // a step failed: failedStep and message say which and why
        Stopped,   // the job was stopped before the sign's steps were all done
    };
    std::string sign; // the sign's address; "*" for the steps sent to every sign at once
    State state = State::Succeeded;
    std::string failedStep; // the first step that failed ("clock", "upload" ...)
    std::string message;    // its outcome key and detail ("AnswerError (row 3: ...)")
    // What a window branches on: the kind of the failure (Answer, Port, NotFound for no port)
    // or Stopped; nothing when the sign succeeded.
    std::optional<ErrorKind> kind = {};
    // The failed step's outcome key ("AnswerError", "PortError", "NoPort") and its detail with
    // the detail's language key, so that outcomeText() can say the message in the user's
    // language. Empty for an outcome read back from the history, which keeps only the message.
    std::string outcomeKey = {};
    std::optional<Error> reason = {};
};

// "succeeded", "failed", "stopped" (the words the history and the CLI print).
const char* stateName(SignOutcome::State state);
// The state of a word from stateName; Failed for anything else.
SignOutcome::State stateFromName(std::string_view name);
// One line for a person: "LD010-0001 failed at upload: AnswerError (row 3: ...)".
std::string describe(const SignOutcome& outcome);
// The text of an outcome key in the current language: AnswerError and SendingOk as section
// Message gives them, PortError, NoPort and Stopped from their own sentences; the key itself
// for any other.
std::string outcomeKeyText(const i18n::MessageTexts& texts, std::string_view key);
// The message of a failed outcome in the current language: the text of its outcome key, then
// its detail in brackets. An outcome without a key (read from the history) gives its message
// as stored.
std::string outcomeText(const i18n::MessageTexts& texts, const SignOutcome& outcome);
// An outcome's message as the history stores it ("AnswerError (row 3: ...)"), its leading
// outcome key said in the current language; the rest as stored.
std::string storedOutcomeText(const i18n::MessageTexts& texts, std::string_view message);
// The same for one step: the text of its outcome key, and its detail in brackets when it failed.
std::string outcomeText(const i18n::MessageTexts& texts, const link::SendStepResult& step);
// The kind of a failed or stopped outcome from its state and message (whose first word is the
// outcome key), as the history stores them; nothing for a success.
std::optional<ErrorKind> kindOfOutcome(SignOutcome::State state, std::string_view message);

// Per-sign outcomes of a job from its step results, in the order of the signs. Steps of the
// sign "*" (startdisplay) give a "*" outcome only when they failed or were stopped. In a
// stopped job, a sign without a failure whose last planned step (link::plannedSteps; without
// a plan: any step) has no result is Stopped.
std::vector<SignOutcome>
signOutcomesOf(const std::vector<std::string>& signs,
               const std::vector<link::SendStepResult>& steps, bool stopped,
               const std::vector<std::pair<std::string, std::string>>& planned = {});

struct JobOutcome {
    // The job's name ("send", "set-clock", "version", "detect", "upgrade" ...).
    std::string job;
    // Refused before it ran: why; nothing else is set. Kinds: Busy (another job runs),
    // NotFound (no port for the sign), Stopped (the user cancelled the send), or the plan's
    // problem (SendPlan::problem).
    std::optional<Error> refused;
    // The job ran into a stop request and ended early (port closed, history says so).
    bool stopped = false;
    // Every step that ran, in order ("LD010-0001 upload AnswerError (why)").
    std::vector<link::SendStepResult> steps;
    // One per sign of the job, in the order of the signs.
    std::vector<SignOutcome> signs;
    // The port error the transport reported last (port not opened, line lost), if any.
    std::optional<Error> portError;
    // Job-specific results.
    std::optional<Result<link::SignVersion>> version; // version job: the answer, or why none
    std::optional<std::string> detectedPort;          // detection job: the device found
    std::optional<Error> detectionProblem;            // detection job: why none was found
    std::optional<link::upgrade::UpgradeOutcome> upgradeOutcome; // upgrade job (load)
    std::optional<std::string> upgraderPackage;         // upgrade job: restart with this package
    std::vector<Error> upgradeMessages;                 // upgrade job: what it said
    std::vector<link::upgrade::UpgradeRow> upgradeRows; // upgrade job: the window's list, per sign
    std::optional<std::filesystem::path> unpackedPackage; // upgrade job: where it was unpacked
    // History: the entry recorded before sending, and what went wrong with it.
    std::optional<std::int64_t> historyId;
    std::optional<Error> historyError;
    // Things the user should be told even on success (settings not written, a program copy
    // renamed ...), in the order they happened; each with its language key.
    std::vector<Error> notices;

    // Ran to its end and every step succeeded.
    bool allOk() const;
};

} // namespace halvane::services
