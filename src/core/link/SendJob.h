#pragma once
// The send job: everything a send carries to the chosen signs, in the order the signs need it.
//
//   (the questions of the job are asked before, on the caller's thread: services/SendPlan.h)
//   SendRecord      history entry; then by kind, for every target sign in order:
//     full      pass 1: master address (0xA0) to every sign
//               pass 2, per sign: port, clock, brightness, week or special schedule,
//               switch-off and switch-on times (normal program), random list and switch
//               (normal program), the display program; after all signs "Startdisplay"
//     clock     clock per sign
//     brightness, schedule   that body per sign
//
// One sign's failure never stops the others, and a failed step never stops the next step of
// the same sign: only a failed upload stops the rest of that upload. A sign that does not say a
// single byte to two of its steps in a row is not reached: its remaining steps are reported as
// "NotSent" without being tried, so a dead sign costs seconds, not minutes. A stop request (the
// transport's stop token) ends the job before its next step: the step under way and every
// step not yet run are reported as "Stopped". Runs on the link worker thread; progress
// reaches the window through JobObserver, the job's steps through SendJobEvents.

#include "core/Result.h"
#include "core/app/SendDatabase.h"
#include "core/i18n/MessageTexts.h"
#include "core/link/CommandFrame.h"
#include "core/link/CommandSenders.h"
#include "core/link/ItemFrames.h"
#include "core/link/ProgramUpload.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace halvane::link {

// One line of the job's result: "LD010-0001 upload AnswerError".
struct SendStepResult {
    std::string sign;
    std::string step;    // master, port, clock, brightness, schedule, switch-off, switch-on,
                         // random-list, random-switch, upload, startdisplay
    std::string outcome; // SendingOk, AnswerError, PortError, NoPort, Stopped, NotSent
    std::string detail;  // why, when there is more to say (e.g. an unreadable bitmap)
    // The error the detail is the sentence of, so that a window can show it in the user's
    // language (with its key, values and any error it wraps); nothing for a plain detail.
    std::optional<Error> reason = {};
    bool ok() const { return outcome == "SendingOk"; }
    bool stopped() const { return outcome == "Stopped"; }
    // The failure of a step that did not succeed: the kind of its outcome key
    // (errorKindOfOutcome) and the detail (with its key and values), or the key when there is
    // no detail. Nothing on success.
    std::optional<Error> failure() const;
};

// A step result whose detail is the sentence of an error, kept with its key and values.
SendStepResult stepResult(std::string sign, std::string step, std::string outcome,
                          const Error& why);

// The kind of an outcome key: AnswerError and NotSent -> Answer, PortError -> Port, NoPort ->
// NotFound, Stopped -> Stopped; Io for any other failure key.
ErrorKind errorKindOfOutcome(std::string_view key);

// The job's steps as they happen, for a live view (called on the job's thread).
class SendJobEvents {
  public:
    virtual ~SendJobEvents() = default;
    // Sign index (0-based) of count begins its own steps (the second pass of a full job).
    virtual void signStarted(int index, int count, const std::string& sign) {
        (void)index;
        (void)count;
        (void)sign;
    }
    virtual void stepStarted(const std::string& sign, const std::string& step) {
        (void)sign;
        (void)step;
    }
    virtual void stepFinished(const SendStepResult& result) { (void)result; }
};

// What the job does besides talking to the signs.
struct SendJobHooks {
    // Records the history entry of the job; the error when that failed (the send goes on).
    std::function<Result<void>()> recordHistory;
    // Chooses the port for a sign before its exchanges (detection, unless the port is fixed).
    // False when no port could be found: the sign's exchanges then fail on their own.
    std::function<bool(const std::string& address)> selectPort;
};

struct SendJobInput {
    app::SendJobKind kind = app::SendJobKind::Full;
    bool specialProgram = false;
    app::SendDatabase database;
    // Why database.Brightness is empty, reported on the brightness step (default: none
    // was chosen).
    std::optional<Error> brightnessProblem;
    std::string masterAddress = std::string(kNoMasterAddress);
    // The rows of the visible list and R of the progress formula.
    std::vector<UploadRow> rows;
    int workingRows = 0;
    program::TheDateAndTime dates;
    // The animation numbers of the catalogue for the target signs, in catalogue order.
    std::vector<int> catalogueNumbers;
    std::string language;
    // Random-play lists by family index 0 (FP), 1 (GB), 2 (other listed); family 3 gets none.
    std::array<std::vector<std::uint8_t>, 3> randomLists;
    // The answer to the random-play question (asked before the job).
    bool randomPlay = false;
    // The item frames of every target, by address, built before the job (planUploads), so
    // that the job reads no bitmap and no program while it runs.
    std::map<std::string, UploadPlan> uploads;
};

// Builds input.uploads for every target from the rows, date windows and catalogue.
void planUploads(SendJobInput& input);

// The steps a job of this input runs, in order, as (sign, step): for progress over the
// whole job. A step that a failure skips simply never starts.
std::vector<std::pair<std::string, std::string>> plannedSteps(const SendJobInput& input);

struct SendJobReport {
    bool started = false;
    bool stopped = false; // a stop request ended the job early
    std::vector<SendStepResult> steps;
    std::optional<Error> historyError;
    bool allOk() const;
};

// The answer to the random-play question, kept in the program-wide RandomAnswer (0 not asked,
// 1 accepted, 2 refused) that the animation selection dialog asks, reads and resets too: one
// answer for the whole run, whichever of the two asked.
class RandomPlayMemory {
  public:
    explicit RandomPlayMemory(int& RandomAnswer) : RandomAnswer_(RandomAnswer) {}
    // Nothing while the question has not been answered.
    std::optional<bool> answer() const {
        if (RandomAnswer_ == 1)
            return true;
        if (RandomAnswer_ == 2)
            return false;
        return std::nullopt;
    }
    void remember(bool accepted) { RandomAnswer_ = accepted ? 1 : 2; }

  private:
    int& RandomAnswer_;
};

class SendJob {
  public:
    static constexpr int kUnansweredStepsBeforeGivingUp = 2;

    SendJob(CommandSenders& senders, SendJobHooks hooks, std::stop_token stop = {},
            SendJobEvents* events = nullptr)
        : senders_(senders), uploader_(senders.transport()), hooks_(std::move(hooks)),
          stop_(std::move(stop)), events_(events ? events : &silentEvents_) {}

    // The exchanges with every target sign.
    SendJobReport SendRecord(const SendJobInput& input);

  private:
    void fullJobForSign(const SendJobInput& input, const std::string& address,
                        SendJobReport& report);
    void scheduleUploads(const SendJobInput& input, const std::string& address,
                         SendJobReport& report);
    bool choosePort(const std::string& address, SendJobReport& report);
    // Runs one step unless a stop was requested (then it is reported as stopped); the step
    // reports its own result. False when the job is to stop.
    bool step(SendJobReport& report, const std::string& sign, const std::string& name,
              const std::function<void()>& run);
    bool stopping() const { return stop_.stop_requested(); }
    // After a step of sign that ran from report.steps[firstResult]: counts the steps in a row
    // the sign did not answer at all, and gives the sign up at the second.
    void countSilence(const SendJobReport& report, std::size_t firstResult,
                      const std::string& sign);
    void note(SendJobReport& report, const std::string& sign, const std::string& step, bool ok,
              std::string detail = {});
    void noteNoBrightness(SendJobReport& report, const std::string& sign, const Error& reason);
    void noteUpload(SendJobReport& report, const std::string& sign, const std::string& step,
                    UploadOutcome outcome, std::string detail = {});
    void push(SendJobReport& report, SendStepResult result);

    CommandSenders& senders_;
    ProgramUploader uploader_;
    SendJobHooks hooks_;
    std::stop_token stop_;
    SendJobEvents silentEvents_;
    SendJobEvents* events_;
    std::map<std::string, int> unansweredInRow_;
    std::map<std::string, bool> notReached_;
};

// The random-play question from the language file (keys RandomEnable_Tip, _C1.._C4, joined
// with two line breaks after C1, one after C2, two after C3).
std::pair<std::string, std::string> randomPlayQuestion(const i18n::MessageTexts& texts);

// A comma-separated list of numbers as list bytes ("3,7,12"); entries that are not numbers
// in 0..255 are left out.
std::vector<std::uint8_t> parseRandomList(std::string_view text);

} // namespace halvane::link
