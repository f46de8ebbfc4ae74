/*
 * Turns a job's step results into one outcome per sign, converts states to and from the words
 * stored in the history, and renders outcomes and stored messages in the user's language. Live
 * outcomes carry an outcome key and reason for outcomeText, while outcomes read from the history
 * have only a message, which storedOutcomeText and kindOfOutcome split at its first space to
 * recover the key. JobOutcome::allOk combines refusal, stop, steps and sign outcomes into one
 * verdict.
 */
#include "core/services/JobOutcome.h"

#include "core/services/ServiceMessages.h"

#include <algorithm>

namespace halvane::services {

const char* stateName(SignOutcome::State state) {
    switch (state) {
    case SignOutcome::State::Succeeded:
        return "succeeded";
    case SignOutcome::State::Failed:
        return "failed";
    case SignOutcome::State::Stopped:
        return "stopped";
    }
    // Reached only by a value outside the enum; such a value is named "failed".
    return "failed";
}

// Only exact lowercase words match: "Succeeded" or "unknown" both become Failed.
SignOutcome::State stateFromName(std::string_view name) {
    if (name == "succeeded")
        return SignOutcome::State::Succeeded;
    if (name == "stopped")
        return SignOutcome::State::Stopped;
    return SignOutcome::State::Failed;
}

// Sign "A" failed at "upload" with an empty message gives "A failed at upload"; a stop with no
// step gives just "A stopped".
std::string describe(const SignOutcome& outcome) {
    std::string text = outcome.sign + " " + stateName(outcome.state);
    if (outcome.state == SignOutcome::State::Failed) {
        text += " at " + outcome.failedStep;
        if (!outcome.message.empty())
            text += ": " + outcome.message;
    } else if (outcome.state == SignOutcome::State::Stopped && !outcome.failedStep.empty()) {
        text += " at " + outcome.failedStep;
    }
    return text;
}

std::string outcomeKeyText(const i18n::MessageTexts& texts, std::string_view key) {
    // AnswerError and SendingOk pass an English fallback with their key; any key not listed here
    // is returned unchanged.
    if (key == "AnswerError")
        return i18n::localizedText(texts, key,
                                   "COMMUNICATION FAILED! Check the link to the cross.");
    if (key == "SendingOk")
        return i18n::localizedText(texts, key, "SENT SUCCESSFULLY!");
    if (key == "PortError")
        return i18n::localizedText(texts, messages::kLinkOutcomePortError);
    if (key == "NoPort")
        return i18n::localizedText(texts, messages::kLinkOutcomeNoPort);
    if (key == "Stopped")
        return i18n::localizedText(texts, messages::kLinkOutcomeStopped);
    if (key == "NotSent")
        return i18n::localizedText(texts, messages::kLinkOutcomeNotSent);
    return std::string(key);
}

std::string outcomeText(const i18n::MessageTexts& texts, const SignOutcome& outcome) {
    if (outcome.outcomeKey.empty())
        return outcome.message;
    std::string text = outcomeKeyText(texts, outcome.outcomeKey);
    // The detail is added only when the reason has a message.
    if (outcome.reason && !outcome.reason->message.empty())
        text += " (" + i18n::errorText(texts, *outcome.reason) + ")";
    return text;
}

std::string storedOutcomeText(const i18n::MessageTexts& texts, std::string_view message) {
    // "AnswerError (row 3)" splits into key "AnswerError" and " (row 3)", whose leading space is
    // kept; with no space the whole message is taken as the key.
    const std::size_t end = message.find(' ');
    const std::string said = outcomeKeyText(texts, message.substr(0, end));
    return end == std::string_view::npos ? said : said + std::string(message.substr(end));
}

std::string outcomeText(const i18n::MessageTexts& texts, const link::SendStepResult& step) {
    std::string text = outcomeKeyText(texts, step.outcome);
    if (!step.ok() && !step.detail.empty())
        text += " (" + i18n::errorText(texts, *step.failure()) + ")";
    return text;
}

std::optional<ErrorKind> kindOfOutcome(SignOutcome::State state, std::string_view message) {
    switch (state) {
    case SignOutcome::State::Succeeded:
        return std::nullopt;
    case SignOutcome::State::Stopped:
        return ErrorKind::Stopped;
    case SignOutcome::State::Failed:
        break;
    }
    // A failed outcome's kind comes from the first word of its message, e.g. "PortError (x)" uses
    // "PortError".
    return link::errorKindOfOutcome(message.substr(0, message.find(' ')));
}

namespace {

std::string messageOf(const link::SendStepResult& step) {
    return step.detail.empty() ? step.outcome : step.outcome + " (" + step.detail + ")";
}

// The outcome of one sign from its steps: the first failure counts; a stop after it keeps
// the failure (the sign did fail), a stop before any failure makes the sign stopped.
SignOutcome outcomeOf(const std::string& sign, const std::vector<link::SendStepResult>& steps,
                      bool jobStopped, bool reached) {
    SignOutcome outcome;
    outcome.sign = sign;
    // Steps of other signs are skipped; both branches act only while the state is still Succeeded,
    // so the first stop or failure wins and later steps change nothing.
    for (const link::SendStepResult& step : steps) {
        if (step.sign != sign)
            continue;
        if (step.stopped()) {
            if (outcome.state == SignOutcome::State::Succeeded) {
                // A stop records the step but no message or outcome key.
                outcome.state = SignOutcome::State::Stopped;
                outcome.failedStep = step.step;
                outcome.kind = ErrorKind::Stopped;
            }
            continue;
        }
        if (!step.ok() && outcome.state == SignOutcome::State::Succeeded) {
            outcome.state = SignOutcome::State::Failed;
            outcome.failedStep = step.step;
            outcome.message = messageOf(step);
            outcome.kind = link::errorKindOfOutcome(step.outcome);
            outcome.outcomeKey = step.outcome;
            if (!step.detail.empty())
                outcome.reason = step.failure();
        }
    }
    // A sign with no failure that never reached its last step is Stopped, with no failed step.
    if (jobStopped && !reached && outcome.state == SignOutcome::State::Succeeded) {
        outcome.state = SignOutcome::State::Stopped;
        outcome.kind = ErrorKind::Stopped;
    }
    return outcome;
}

} // namespace

std::vector<SignOutcome>
signOutcomesOf(const std::vector<std::string>& signs,
               const std::vector<link::SendStepResult>& steps, bool stopped,
               const std::vector<std::pair<std::string, std::string>>& planned) {
    // In a stopped job a sign without a failure counts as done only when its last planned step
    // (or, without a plan, any step of it) has a result.
    auto done = [&](const std::string& sign) {
        // Later pairs overwrite earlier ones, so this ends as the sign's last planned step.
        std::string lastPlanned;
        for (const auto& [plannedSign, step] : planned)
            if (plannedSign == sign)
                lastPlanned = step;
        return std::any_of(steps.begin(), steps.end(), [&](const link::SendStepResult& s) {
            return s.sign == sign && !s.stopped() && (lastPlanned.empty() || s.step == lastPlanned);
        });
    };
    std::vector<SignOutcome> outcomes;
    for (const std::string& sign : signs)
        outcomes.push_back(outcomeOf(sign, steps, stopped, !stopped || done(sign)));
    // The "*" outcome is computed as if the job ran to its end, so it is added only when a "*"
    // step failed or was stopped.
    const SignOutcome all = outcomeOf("*", steps, false, true);
    if (all.state != SignOutcome::State::Succeeded)
        outcomes.push_back(all);
    return outcomes;
}

bool JobOutcome::allOk() const {
    // With no refusal, no stop and empty steps and signs, both all_of calls are true and the job
    // counts as all ok.
    return !refused && !stopped &&
           std::all_of(steps.begin(), steps.end(),
                       [](const link::SendStepResult& s) { return s.ok(); }) &&
           std::all_of(signs.begin(), signs.end(), [](const SignOutcome& s) {
               return s.state == SignOutcome::State::Succeeded;
           });
}

} // namespace halvane::services
