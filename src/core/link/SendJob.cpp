/*
 * SendJob runs one send job over the targets of a SendDatabase; the job's kind chooses which steps
 * each sign gets. Every step goes through step(), which ends the job on a stop request, marks
 * steps of a sign given up on as NotSent, emits start events, and counts unanswered exchanges per
 * sign. Each result is pushed into a SendJobReport under an outcome key, and errorKindOfOutcome
 * maps that key to an ErrorKind. For Full jobs planUploads must fill input.uploads before
 * SendRecord, because the upload step only looks plans up. plannedSteps lists the step names in
 * the order SendRecord takes them when nothing stops early.
 */
#include "core/link/SendJob.h"

#include "core/app/IniFile.h"
#include "core/app/ModelRules.h"
#include "core/link/LinkMessages.h"

#include <algorithm>

namespace halvane::link {
namespace {

// Shown as the status text when a job starts.
constexpr std::string_view kWaitText = "patientez svp...";

// One FP-family target is enough to set fpFamilyInTargets in every target's upload plan.
bool anyFpTarget(const app::SendDatabase& database) {
    return std::any_of(database.targets.begin(), database.targets.end(),
                       [](const app::SendTarget& t) {
                           return app::modelFamily(t.Number) == app::ModelFamily::FP;
                       });
}

// A brightness problem supplied by the caller is reported in preference to the generic message.
Error noBrightnessReason(const SendJobInput& input) {
    return input.brightnessProblem
               ? *input.brightnessProblem
               : keyedError(ErrorKind::RefusedInput, "", messages::kSendNoBrightness);
}

} // namespace

// Any other key, "SendingOk" included, maps to Io; failure() only calls this for results that are
// not ok.
ErrorKind errorKindOfOutcome(std::string_view key) {
    if (key == "AnswerError" || key == "NotSent")
        return ErrorKind::Answer;
    if (key == "PortError")
        return ErrorKind::Port;
    if (key == "NoPort")
        return ErrorKind::NotFound;
    if (key == "Stopped")
        return ErrorKind::Stopped;
    return ErrorKind::Io;
}

// Three cases. With no detail, the message is the outcome key itself. With a detail but no reason,
// the detail becomes the message. With a reason, its message and arguments are kept, but its kind
// is replaced by the outcome's and its file is cleared.
std::optional<Error> SendStepResult::failure() const {
    if (ok())
        return std::nullopt;
    if (detail.empty())
        return Error{errorKindOfOutcome(outcome), {}, outcome};
    if (!reason)
        return Error{errorKindOfOutcome(outcome), {}, detail};
    Error error = *reason;
    error.kind = errorKindOfOutcome(outcome);
    error.file.clear();
    return error;
}

// The detail is the error's message, and the whole error is kept as the reason.
SendStepResult stepResult(std::string sign, std::string step, std::string outcome,
                          const Error& why) {
    return {std::move(sign), std::move(step), std::move(outcome), why.message, why};
}

// A report that never started is not all ok even though it has no steps; a started report with no
// steps is.
bool SendJobReport::allOk() const {
    return started &&
           std::all_of(steps.begin(), steps.end(), [](const SendStepResult& s) { return s.ok(); });
}

// Returns (title, text); the text joins four message parts with blank lines between them.
std::pair<std::string, std::string> randomPlayQuestion(const i18n::MessageTexts& texts) {
    const std::string text = texts.text("RandomEnable_C1") + "\n\n" +
                             texts.text("RandomEnable_C2") + "\n" + texts.text("RandomEnable_C3") +
                             "\n\n" + texts.text("RandomEnable_C4");
    return {texts.text("RandomEnable_Tip"), text};
}

// Pieces that fail to parse or fall outside 0..255 are dropped. Because the loop runs while start
// <= size, the last piece after the final comma is also tried. Example: "3,300,12" reads pieces
// "3", "300" and "12" and gives [3, 12].
std::vector<std::uint8_t> parseRandomList(std::string_view text) {
    std::vector<std::uint8_t> list;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const auto number = app::parseIniInteger(text.substr(start, comma - start));
        if (number && *number >= 0 && *number <= 255)
            list.push_back(static_cast<std::uint8_t>(*number));
        start = comma + 1;
    }
    return list;
}

// Only Full jobs get plans, and a sign listed twice is planned once. Each plan points at
// input.dates, so it reads dates stored inside the very input that holds it.
void planUploads(SendJobInput& input) {
    input.uploads.clear();
    if (input.kind != app::SendJobKind::Full)
        return;
    const bool fp = anyFpTarget(input.database);
    for (const app::SendTarget& target : input.database.targets) {
        if (input.uploads.count(target.Number))
            continue;
        UploadPlanInput plan;
        plan.address = target.Number;
        plan.modelString = app::modelString(target.Number);
        plan.specialProgram = input.specialProgram;
        plan.fpFamilyInTargets = fp;
        plan.catalogueNumbers = input.catalogueNumbers;
        plan.language = input.language;
        plan.dates = &input.dates;
        input.uploads.emplace(target.Number, planProgramUpload(plan, input.rows));
    }
}

// Brightness, schedule and clock jobs skip the master and startdisplay steps. Special programs
// drop the switch times and the random steps.
std::vector<std::pair<std::string, std::string>> plannedSteps(const SendJobInput& input) {
    std::vector<std::pair<std::string, std::string>> steps;
    const auto& targets = input.database.targets;
    auto schedule = [&](const std::string& sign) {
        steps.emplace_back(sign, "schedule");
        if (!input.specialProgram) {
            steps.emplace_back(sign, "switch-off");
            steps.emplace_back(sign, "switch-on");
        }
    };
    switch (input.kind) {
    case app::SendJobKind::Full:
        for (const app::SendTarget& t : targets)
            steps.emplace_back(t.Number, "master");
        for (const app::SendTarget& t : targets) {
            steps.emplace_back(t.Number, "port");
            steps.emplace_back(t.Number, "clock");
            steps.emplace_back(t.Number, "brightness");
            schedule(t.Number);
            if (!input.specialProgram) {
                steps.emplace_back(t.Number, "random-list");
                steps.emplace_back(t.Number, "random-switch");
            }
            steps.emplace_back(t.Number, "upload");
        }
        steps.emplace_back("*", "startdisplay");
        break;
    case app::SendJobKind::Clock:
        for (const app::SendTarget& t : targets) {
            steps.emplace_back(t.Number, "port");
            steps.emplace_back(t.Number, "clock");
        }
        break;
    case app::SendJobKind::Brightness:
        for (const app::SendTarget& t : targets)
            steps.emplace_back(t.Number, "brightness");
        break;
    case app::SendJobKind::Schedule:
        for (const app::SendTarget& t : targets)
            schedule(t.Number);
        break;
    }
    return steps;
}

// The event is sent after the push, so it sees the result as stored in the report.
void SendJob::push(SendJobReport& report, SendStepResult result) {
    report.steps.push_back(std::move(result));
    events_->stepFinished(report.steps.back());
}

// A stop takes precedence over any other failure. Otherwise the senders' last outcome decides
// between PortError and AnswerError.
void SendJob::note(SendJobReport& report, const std::string& sign, const std::string& step, bool ok,
                   std::string detail) {
    // A failure of the port is the port error whichever step met it, as for the uploads.
    std::string key = "SendingOk";
    if (!ok && stopping())
        key = "Stopped";
    else if (!ok)
        key = senders_.lastOutcome() == ExchangeOutcome::PortError ? "PortError" : "AnswerError";
    push(report, {sign, step, key, std::move(detail)});
}

void SendJob::noteNoBrightness(SendJobReport& report, const std::string& sign,
                               const Error& reason) {
    push(report, stepResult(sign, "brightness", "AnswerError", reason));
}

// Sent maps to SendingOk; any outcome not tested here does too.
void SendJob::noteUpload(SendJobReport& report, const std::string& sign, const std::string& step,
                         UploadOutcome outcome, std::string detail) {
    std::string key = "SendingOk";
    if (outcome == UploadOutcome::NotAcknowledged)
        key = "AnswerError";
    else if (outcome == UploadOutcome::PortNotOpened || outcome == UploadOutcome::LineLost)
        key = "PortError";
    else if (outcome == UploadOutcome::Stopped)
        key = "Stopped";
    push(report, {sign, step, key, std::move(detail)});
}

// Returns false only when the job must end because of a stop. A sign already given up on gets a
// NotSent line and true, so the job goes on with its other steps and signs.
bool SendJob::step(SendJobReport& report, const std::string& sign, const std::string& name,
                   const std::function<void()>& run) {
    if (stopping()) {
        push(report, {sign, name, "Stopped", {}});
        return false;
    }
    // operator[] enters a new sign as false, meaning not given up.
    if (notReached_[sign]) {
        push(report,
             stepResult(sign, name, "NotSent",
                        keyedError(ErrorKind::Answer, "", messages::kSendSignNotReached, {sign})));
        return true;
    }
    events_->stepStarted(sign, name);
    const std::size_t firstResult = report.steps.size();
    run();
    if (!stopping()) {
        countSilence(report, firstResult, sign);
        return true;
    }
    // The step met the stop request after its own result: the job ends here all the same.
    if (report.steps.empty() || !report.steps.back().stopped())
        push(report, {sign, name, "Stopped", {}});
    return false;
}

// "*" is the broadcast startdisplay step, not a sign. firstResult at the end means run() pushed
// nothing, so the counter is left as it was.
void SendJob::countSilence(const SendJobReport& report, std::size_t firstResult,
                           const std::string& sign) {
    if (sign == "*" || firstResult >= report.steps.size())
        return;
    const SendStepResult& result = report.steps.back();
    // Only an exchange whose wait ran out without a byte counts: a wrong answer, a port
    // failure or a step that never reached the line says nothing about the sign being there.
    const bool unanswered =
        result.outcome == "AnswerError" && senders_.transport().lastWaitHeardNothing();
    // Example: two silent AnswerErrors in a row count 1 and 2, and a SendingOk then resets the
    // count to 0. Reaching kUnansweredStepsBeforeGivingUp marks the sign, and every later step of
    // it becomes NotSent.
    int& inRow = unansweredInRow_[sign];
    inRow = unanswered ? inRow + 1 : 0;
    if (inRow >= kUnansweredStepsBeforeGivingUp)
        notReached_[sign] = true;
}

// A missing selectPort hook counts as success. On failure the report gets NoPort, or Stopped when
// a stop is pending. The false result makes the caller skip that sign's remaining steps.
bool SendJob::choosePort(const std::string& address, SendJobReport& report) {
    events_->stepStarted(address, "port");
    if (!hooks_.selectPort || hooks_.selectPort(address)) {
        // Not a line of the report (the job's printed result never listed it), only an event.
        events_->stepFinished({address, "port", "SendingOk", {}});
        return true;
    }
    if (stopping())
        push(report, {address, "port", "Stopped", {}});
    else
        push(report,
             stepResult(address, "port", "NoPort",
                        keyedError(ErrorKind::NotFound, "", messages::kSendNoSignOnAnyPort)));
    return false;
}

// A failed history record is kept in the report but does not stop the job.
SendJobReport SendJob::SendRecord(const SendJobInput& input) {
    SendJobReport report;
    report.started = true;
    JobObserver& observer = senders_.transport().observer();
    observer.statusText(kWaitText, StatusColour::Green);
    observer.status(StatusKey::SendingOk, StatusColour::Green);
    if (hooks_.recordHistory)
        if (auto recorded = hooks_.recordHistory(); !recorded)
            report.historyError = recorded.error();

    const auto& targets = input.database.targets;
    const int count = static_cast<int>(targets.size());
    // Returns a copy of the report, flagged as stopped.
    auto stopped = [&report] {
        report.stopped = true;
        return report;
    };
    switch (input.kind) {
    case app::SendJobKind::Full:
        // Every target receives its master step before any sign starts its own steps.
        for (const app::SendTarget& target : targets)
            if (!step(report, target.Number, "master", [&] {
                    note(report, target.Number, "master",
                         senders_.setMaster(target.Number, input.masterAddress));
                }))
                return stopped();
        for (int i = 0; i < count; ++i) {
            events_->signStarted(i, count, targets[static_cast<std::size_t>(i)].Number);
            fullJobForSign(input, targets[static_cast<std::size_t>(i)].Number, report);
            if (stopping())
                return stopped();
        }
        if (!step(report, "*", "startdisplay",
                  [&] { note(report, "*", "startdisplay", senders_.sendStartDisplay()); }))
            return stopped();
        break;
    case app::SendJobKind::Clock:
        for (int i = 0; i < count; ++i) {
            const std::string& sign = targets[static_cast<std::size_t>(i)].Number;
            events_->signStarted(i, count, sign);
            // Checked before choosePort so that no port search starts after a stop.
            if (stopping())
                return stopped();
            // When no port is found the clock step is skipped and the loop moves on; only a stop
            // inside the step ends the job.
            if (choosePort(sign, report) && !step(report, sign, "clock", [&] {
                    note(report, sign, "clock", senders_.setClock(sign));
                }))
                return stopped();
            // Catches a stop that choosePort met, since its false return alone does not end the
            // loop.
            if (stopping())
                return stopped();
        }
        break;
    case app::SendJobKind::Brightness:
        for (int i = 0; i < count; ++i) {
            const std::string& sign = targets[static_cast<std::size_t>(i)].Number;
            events_->signStarted(i, count, sign);
            // At least two brightness bytes are needed: the first goes as its own argument and the
            // rest as a view.
            if (!step(report, sign, "brightness", [&] {
                    const auto& b = input.database.Brightness;
                    if (b.size() >= 2)
                        note(report, sign, "brightness",
                             senders_.sendS2(sign, b[0], ByteView(b).subspan(1)));
                    else
                        noteNoBrightness(report, sign, noBrightnessReason(input));
                }))
                return stopped();
        }
        break;
    case app::SendJobKind::Schedule:
        for (int i = 0; i < count; ++i) {
            const std::string& sign = targets[static_cast<std::size_t>(i)].Number;
            events_->signStarted(i, count, sign);
            // scheduleUploads gives no result, so a stop it met is checked here.
            scheduleUploads(input, sign, report);
            if (stopping())
                return stopped();
        }
        break;
    }
    return report;
}

// Each later upload runs unless the step before it ended the job; a failed schedule upload does
// not prevent the switch times. A special program sends only the schedule, under its special
// command.
void SendJob::scheduleUploads(const SendJobInput& input, const std::string& address,
                              SendJobReport& report) {
    const app::SendDatabase& db = input.database;
    if (!step(report, address, "schedule", [&] {
            noteUpload(report, address, "schedule",
                       uploader_.uploadSetting(address, SettingUpload::Schedule,
                                               input.specialProgram, bytesOf(db.Timeness)));
        }))
        return;
    if (input.specialProgram)
        return;
    if (!step(report, address, "switch-off", [&] {
            noteUpload(report, address, "switch-off",
                       uploader_.uploadSetting(address, SettingUpload::SwitchOffTime, false,
                                               bytesOf(db.TimeStop)));
        }))
        return;
    step(report, address, "switch-on", [&] {
        noteUpload(report, address, "switch-on",
                   uploader_.uploadSetting(address, SettingUpload::SwitchOnTime, false,
                                           bytesOf(db.TimeStart)));
    });
}

void SendJob::fullJobForSign(const SendJobInput& input, const std::string& address,
                             SendJobReport& report) {
    // Progress is reset to 0 for each sign.
    senders_.transport().observer().progress(0);
    if (!choosePort(address, report))
        return;
    if (!step(report, address, "clock",
              [&] { note(report, address, "clock", senders_.setClock(address)); }))
        return;

    if (!step(report, address, "brightness", [&] {
            const auto& b = input.database.Brightness;
            if (b.size() >= 2)
                note(report, address, "brightness",
                     senders_.sendS2(address, b[0], ByteView(b).subspan(1)));
            else
                noteNoBrightness(report, address, noBrightnessReason(input));
        }))
        return;

    scheduleUploads(input, address, report);
    if (stopping())
        return;

    if (!input.specialProgram) {
        // The family's number selects one of the random lists; a family outside 0..2 gets an empty
        // list, which is still sent.
        const int family = static_cast<int>(app::modelFamily(address));
        const std::vector<std::uint8_t> list =
            family >= 0 && family <= 2 ? input.randomLists[static_cast<std::size_t>(family)]
                                       : std::vector<std::uint8_t>{};
        if (!step(report, address, "random-list", [&] {
                note(report, address, "random-list", senders_.sendRandomList(address, list));
            }))
            return;
        if (!step(report, address, "random-switch", [&] {
                note(report, address, "random-switch",
                     senders_.sendRandomSwitch(address, input.randomPlay));
            }))
            return;
    }

    // Two refusals come before any frame is sent. A missing plan, or a plan with problems, reports
    // failure as AnswerError; only the first problem is named, with a 1-based row (row 0 shows as
    // "1").
    step(report, address, "upload", [&] {
        const auto planned = input.uploads.find(address);
        if (planned == input.uploads.end()) {
            senders_.transport().observer().reportFailure();
            push(report,
                 stepResult(address, "upload", "AnswerError",
                            keyedError(ErrorKind::Answer, "", messages::kSendFramesNotPrepared)));
            return;
        }
        const UploadPlan& frames = planned->second;
        if (!frames.problems.empty()) {
            // Sending part of a program would leave the sign with a different one than the
            // user composed; the sign keeps its previous program instead, and the reason is
            // reported.
            const auto& [row, why] = frames.problems.front();
            senders_.transport().observer().reportFailure();
            push(report, stepResult(address, "upload", "AnswerError",
                                    keyedError(ErrorKind::Answer, "", messages::kSendRowFailed,
                                               {std::to_string(row + 1), why})));
            return;
        }
        // Purging before each row is asked for only for the normal program.
        noteUpload(
            report, address, "upload",
            uploader_.uploadProgram(frames.frames, input.workingRows, !input.specialProgram));
    });
}

} // namespace halvane::link
