/*
 * Runs link jobs one at a time on a background thread. Each job factory returns a named closure
 * that builds its own LinkConnection from a copied LinkSetup and a relay observer, runs its
 * exchanges and fills a JobOutcome. JobRelay turns step events into weighted progress for the
 * whole job, while UpgradeRelay passes the upgrade's own bar through. LinkWorker keeps at most one
 * pending or running job under mutex_: start queues it with a fresh stop source, loop takes it,
 * runs it, stores the outcome, frees the slot and then tells the observer; wait and waitFor block
 * until idle().
 */
#include "core/services/LinkWorker.h"

#include "core/link/upgrade/SignUpgrade.h"
#include "core/link/upgrade/TransportUpgradeLink.h"
#include "core/services/HistoryService.h"
#include "core/services/ServiceMessages.h"

#include <algorithm>
#include <numeric>

namespace halvane::services {
namespace {

// Passes the transport's reports on to the job's observer, turns the job's steps into events,
// and keeps the progress of the whole job: every planned step has a weight (roughly its time
// on the line, in milliseconds), and the current step's own progress moves within its share.
class JobRelay final : public link::JobObserver, public link::SendJobEvents {
  public:
    // The planned steps and their weights are parallel vectors, with one weight per (sign, step)
    // pair in the order the job runs them.
    JobRelay(LinkJobObserver& target, std::vector<std::pair<std::string, std::string>> planned,
             std::vector<std::int64_t> weights)
        : target_(target), planned_(std::move(planned)), weights_(std::move(weights)) {
        // total_ is at least 1, so report never divides by zero when the plan is empty or every
        // weight is zero.
        total_ = std::max<std::int64_t>(
            1, std::accumulate(weights_.begin(), weights_.end(), std::int64_t{0}));
    }

    // --- link::JobObserver ---
    void status(link::StatusKey key, link::StatusColour colour) override {
        target_.status(key, colour);
    }
    void statusText(std::string_view text, link::StatusColour colour) override {
        target_.statusText(text, colour);
    }
    void portError(const Error& error) override {
        // The latest port error is kept so finishOutcome can copy it into the outcome.
        lastPortError = error;
        target_.portError(error);
    }
    void progress(int percent) override {
        target_.progress(percent);
        // The step's own percent moves within its weight; for example, with done_ 2300, weight
        // 1000 and 50%, the job is at 2800 units, which is 50 when total_ is 5600.
        if (current_ < weights_.size())
            report(done_ + weights_[current_] * std::clamp(percent, 0, 100) / 100);
    }
    void showHelpPanel(bool shown) override { target_.showHelpPanel(shown); }
    void monitorLine(std::string_view line) override { target_.monitorLine(line); }
    void bytesExchanged(link::ByteDirection direction, link::ByteView bytes) override {
        target_.bytesExchanged(direction, bytes);
    }

    // --- link::SendJobEvents ---
    void signStarted(int index, int count, const std::string& sign) override {
        target_.signStarted(index, count, sign);
    }
    void stepStarted(const std::string& sign, const std::string& step) override {
        // Steps run in planned order; one that a failure skipped is passed over.
        for (std::size_t i = current_; i < planned_.size(); ++i) {
            if (planned_[i].first == sign && planned_[i].second == step) {
                // Weights of skipped planned steps count as done, so the bar does not lag behind;
                // if no planned entry matches, current_ and done_ stay as they are.
                for (std::size_t k = current_; k < i; ++k)
                    done_ += weights_[k];
                current_ = i;
                break;
            }
        }
        report(done_);
        target_.stepStarted(sign, step);
    }
    void stepFinished(const link::SendStepResult& result) override {
        // The step advances only when the result matches the current planned step; other results,
        // such as a "port" step, change no progress here.
        if (current_ < planned_.size() && planned_[current_].first == result.sign &&
            planned_[current_].second == result.step) {
            done_ += weights_[current_];
            ++current_;
        }
        report(done_);
        target_.stepFinished(result);
    }

    // Forces 100% at the end of a job that was not stopped.
    void finish() { report(total_); }

    std::optional<Error> lastPortError;

  private:
    // Units become a percent by integer division; for example, 2800 of 5600 gives 50.
    void report(std::int64_t units) {
        const int percent =
            static_cast<int>(std::clamp<std::int64_t>(units * 100 / total_, 0, 100));
        // Job progress only ever rises, so a step restarting its own bar or a repeated report
        // never moves the job's bar back or sends the same value twice.
        if (percent > lastPercent_) {
            lastPercent_ = percent;
            target_.jobProgress(percent);
        }
    }

    LinkJobObserver& target_;
    std::vector<std::pair<std::string, std::string>> planned_;
    std::vector<std::int64_t> weights_;
    std::int64_t total_ = 1;
    std::int64_t done_ = 0;
    std::size_t current_ = 0;
    int lastPercent_ = 0;
};

// The time a step takes on the line, roughly: the pause before it, its bytes at 9600 baud
// (about one byte per millisecond) and the sign's answer.
std::int64_t stepWeight(const link::SendJobInput& input, const std::string& sign,
                        const std::string& step) {
    // The weight is 2000 ms of pause plus 300 for the exchange.
    if (step == "master" || step == "brightness")
        return 2300; // S2: 2000 ms pause
    if (step == "port")
        return 10;
    // An upload costs 300 plus each frame's byte count plus 30; for example, frames of 1000 and
    // 500 bytes give 300 + 1030 + 530 = 1860. A sign with no planned upload gets 300.
    if (step == "upload") {
        std::int64_t ms = 300;
        const auto planned = input.uploads.find(sign);
        if (planned != input.uploads.end())
            for (const link::ItemFrame& frame : planned->second.frames)
                ms += static_cast<std::int64_t>(frame.bytes.size()) + 30;
        return ms;
    }
    return 300;
}

std::vector<std::int64_t>
weightsOf(const link::SendJobInput& input,
          const std::vector<std::pair<std::string, std::string>>& planned) {
    std::vector<std::int64_t> weights;
    for (const auto& [sign, step] : planned)
        weights.push_back(stepWeight(input, sign, step));
    return weights;
}

// A success gives "SendingOk"; a failure takes its key from the senders' last exchange outcome,
// and any outcome other than Stopped or PortError counts as an answer error.
link::SendStepResult exchangeResult(const std::string& sign, const std::string& step, bool ok,
                                    const link::CommandSenders& senders) {
    std::string key = "SendingOk";
    if (!ok) {
        switch (senders.lastOutcome()) {
        case link::ExchangeOutcome::Stopped:
            key = "Stopped";
            break;
        case link::ExchangeOutcome::PortError:
            key = "PortError";
            break;
        default:
            key = "AnswerError";
            break;
        }
    }
    return {sign, step, key, {}};
}

void finishOutcome(JobOutcome& out, const LinkJobRun& run, const LinkConnection& connection,
                   const JobRelay& relay, const std::vector<std::string>& signs,
                   const std::vector<std::pair<std::string, std::string>>& planned = {}) {
    // The job counts as stopped if it was flagged so or if any of its steps stopped.
    out.stopped = out.stopped || std::any_of(out.steps.begin(), out.steps.end(),
                                             [](const auto& s) { return s.stopped(); });
    (void)run;
    out.signs = signOutcomesOf(signs, out.steps, out.stopped, planned);
    out.portError = relay.lastPortError;
    // A port already set in the outcome wins over the connection's.
    out.detectedPort = out.detectedPort ? out.detectedPort : connection.detectedPort();
    // The connection's notices are appended after any already in the outcome, such as history
    // notices.
    out.notices.insert(out.notices.end(), connection.notices().begin(), connection.notices().end());
}

// Exchanges with one sign after another, each on the port chosen for it.
JobOutcome runCommands(LinkJobRun& run, const LinkSetup& setup, const std::string& name,
                       const std::string& step, const std::vector<SignCommand>& commands,
                       bool detect) {
    JobOutcome out;
    out.job = name;
    std::vector<std::pair<std::string, std::string>> planned;
    std::vector<std::string> signs;
    for (const SignCommand& c : commands) {
        planned.emplace_back(c.sign, step);
        signs.push_back(c.sign);
    }
    // Every command is one planned step of weight 1, so each sign moves the bar by an equal share.
    JobRelay relay(run.observer, planned, std::vector<std::int64_t>(planned.size(), 1));
    LinkConnection connection(setup, relay);
    connection.setStopToken(run.stop);
    const int count = static_cast<int>(commands.size());
    for (int i = 0; i < count; ++i) {
        const SignCommand& command = commands[static_cast<std::size_t>(i)];
        // A stop before a sign records that sign as Stopped and leaves the remaining signs without
        // steps.
        if (run.stop.stop_requested()) {
            out.steps.push_back({command.sign, step, "Stopped", {}});
            break;
        }
        relay.signStarted(i, count, command.sign);
        relay.stepStarted(command.sign, step);
        // A failed port choice is recorded as a "port" step; because it does not match the planned
        // step, the relay catches up at the next sign's stepStarted.
        if (!connection.selectPort(command.sign, detect)) {
            const link::SendStepResult r =
                run.stop.stop_requested()
                    ? link::SendStepResult{command.sign, "port", "Stopped", {}}
                    : link::stepResult(command.sign, "port", "NoPort", connection.noPortError());
            out.steps.push_back(r);
            relay.stepFinished(r);
            continue;
        }
        const bool ok = command.exchange(connection.senders());
        out.steps.push_back(exchangeResult(command.sign, step, ok, connection.senders()));
        relay.stepFinished(out.steps.back());
    }
    finishOutcome(out, run, connection, relay, signs, planned);
    // A stopped job keeps its bar where it stopped.
    if (!out.stopped)
        relay.finish();
    return out;
}

} // namespace

// --- jobs ---------------------------------------------------------------------------------

LinkJob sendJob(SendPlan plan, LinkSetup setup) {
    // The closure reaches the plan through a shared pointer because the lambda is not mutable; the
    // run can still change the plan, for example in packPlan, through *shared.
    auto shared = std::make_shared<SendPlan>(std::move(plan));
    return LinkJob{
        "send", [shared, setup](LinkJobRun& run) {
            SendPlan& plan = *shared;
            JobOutcome out;
            out.job = "send";
            // A plan problem wins over a cancel; either way the line is never touched.
            if (plan.problem || plan.cancelled) {
                out.refused =
                    plan.problem ? *plan.problem
                                 : keyedError(ErrorKind::Stopped, "", messages::kLinkSendCancelled);
                return out;
            }
            // The frames and the program copy are made here, off the window's thread.
            try {
                // An exception while packing refuses the job as Damaged with nothing sent.
                packPlan(plan, setup.programFolder);
            } catch (const std::exception& e) {
                out.refused =
                    errorFromException(ErrorKind::Damaged, "", messages::kLinkNothingSent, e);
                return out;
            }
            const auto planned = link::plannedSteps(plan.input);
            JobRelay relay(run.observer, planned, weightsOf(plan.input, planned));
            LinkConnection connection(setup, relay);
            connection.setStopToken(run.stop);
            const auto& targets = plan.input.database.targets;
            // The master pass talks to every sign before any detection: start on the known port.
            if (!targets.empty() && !connection.selectPort(targets.front().Number)) {
                if (run.stop.stop_requested())
                    out.stopped = true;
                else
                    out.refused = connection.noPortError();
                out.notices = connection.notices();
                return out;
            }
            link::SendJobHooks hooks;
            // The hooks capture connection, plan and out by reference; they are valid because
            // SendRecord runs before this scope ends.
            hooks.selectPort = [&](const std::string& address) {
                return connection.selectPort(address);
            };
            // A known history problem is returned first; nothing is written when recording is off;
            // otherwise the new record's id and notices go into the outcome.
            hooks.recordHistory = [&]() -> Result<void> {
                if (plan.historyProblem)
                    return *plan.historyProblem;
                if (!plan.recordHistory)
                    return {};
                RecordedSend recorded = recordSend(setup.programFolder, *setup.clock, plan.history);
                out.historyId = recorded.id;
                out.notices.insert(out.notices.end(), recorded.notices.begin(),
                                   recorded.notices.end());
                if (recorded.error)
                    return *recorded.error;
                return {};
            };
            link::SendJob job(connection.senders(), hooks, run.stop, &relay);
            const link::SendJobReport report = job.SendRecord(plan.input);
            out.steps = report.steps;
            out.stopped = report.stopped;
            out.historyError = report.historyError;
            finishOutcome(out, run, connection, relay, plan.signs(), planned);
            // The per-sign outcome is written to the history record only after finishOutcome has
            // filled out.signs; a write failure becomes a notice.
            if (out.historyId)
                if (auto recorded =
                        recordOutcome(setup.programFolder, *setup.clock, *out.historyId, out.signs);
                    !recorded)
                    out.notices.push_back(keyedError(recorded.error().kind, recorded.error().file,
                                                     messages::kLinkOutcomeNotRecorded,
                                                     {recorded.error().message}));
            if (!out.stopped)
                relay.finish();
            return out;
        }};
}

LinkJob commandJob(LinkSetup setup, std::string sign, std::string step,
                   std::function<bool(link::CommandSenders&)> exchange, bool detect) {
    return LinkJob{
        step, [=](LinkJobRun& run) {
            // The job name and the step name are the same string.
            return runCommands(run, setup, step, step, {SignCommand{sign, exchange}}, detect);
        }};
}

LinkJob commandsJob(LinkSetup setup, std::string step, std::vector<SignCommand> commands) {
    // Unlike commandJob, detection is always allowed here.
    return LinkJob{
        step, [=](LinkJobRun& run) { return runCommands(run, setup, step, step, commands, true); }};
}

LinkJob versionJob(LinkSetup setup, std::string sign) {
    return LinkJob{"version", [=](LinkJobRun& run) {
                       // version is filled only if the exchange actually ran; it stays empty when
                       // the job stopped or no port was found.
                       std::optional<Result<link::SignVersion>> version;
                       JobOutcome out =
                           runCommands(run, setup, "version", "version",
                                       {SignCommand{sign,
                                                    [&](link::CommandSenders& senders) {
                                                        version = senders.queryVersion(sign);
                                                        return version->ok();
                                                    }}},
                                       true);
                       out.version = version;
                       return out;
                   }};
}

LinkJob detectionJob(LinkSetup setup, std::string sign) {
    return LinkJob{"detect", [=](LinkJobRun& run) {
                       JobOutcome out;
                       out.job = "detect";
                       // Detection is a single planned step of weight 1.
                       JobRelay relay(run.observer, {{sign, "detect"}}, {1});
                       LinkConnection connection(setup, relay);
                       connection.setStopToken(run.stop);
                       relay.stepStarted(sign, "detect");
                       if (auto detected = connection.detect(sign); !detected)
                           out.detectionProblem = detected.error();
                       // A stop takes precedence over any detection problem when the step is
                       // recorded.
                       if (run.stop.stop_requested())
                           out.steps.push_back({sign, "detect", "Stopped", {}});
                       else if (out.detectionProblem)
                           out.steps.push_back(
                               link::stepResult(sign, "detect", "NoPort", *out.detectionProblem));
                       else
                           out.steps.push_back({sign, "detect", "SendingOk", {}});
                       relay.stepFinished(out.steps.back());
                       // No plan is passed, so signOutcomesOf gets its default empty plan.
                       finishOutcome(out, run, connection, relay, {sign});
                       if (!out.stopped)
                           relay.finish();
                       return out;
                   }};
}

namespace {

// The upgrade's reports: messages kept for the outcome, monitor lines only when wanted.
class UpgradeRelay final : public link::upgrade::UpgradeObserver {
  public:
    UpgradeRelay(LinkJobObserver& target, bool monitor) : target_(target), monitor_(monitor) {}
    void status(link::StatusKey key, link::StatusColour colour) override {
        target_.status(key, colour);
    }
    void statusText(std::string_view text, link::StatusColour colour) override {
        target_.statusText(text, colour);
    }
    void portError(const Error& error) override {
        lastPortError = error;
        target_.portError(error);
    }
    // The upgrade's bar already spans all signs, so it is passed through as job progress, only
    // when it rises.
    void progress(int percent) override {
        target_.progress(percent);
        // The upgrade's own bar runs once over every sign: it is the job's progress.
        if (percent > lastPercent_) {
            lastPercent_ = percent;
            target_.jobProgress(percent);
        }
    }
    void showHelpPanel(bool shown) override { target_.showHelpPanel(shown); }
    // Monitor lines reach the observer only when the request asked for them.
    void monitorLine(std::string_view line) override {
        if (monitor_)
            target_.monitorLine(line);
    }
    void bytesExchanged(link::ByteDirection direction, link::ByteView bytes) override {
        target_.bytesExchanged(direction, bytes);
    }
    // Messages are not forwarded; they are kept for the outcome.
    void message(const Error& text) override { messages.push_back(text); }

    std::vector<Error> messages;
    std::optional<Error> lastPortError;

  private:
    LinkJobObserver& target_;
    bool monitor_;
    int lastPercent_ = 0;
};

} // namespace

LinkJob upgradeJob(LinkSetup setup, UpgradeRequest request) {
    return LinkJob{
        "upgrade", [=](LinkJobRun& run) {
            JobOutcome out;
            out.job = "upgrade";
            UpgradeRelay relay(run.observer, request.monitor);
            LinkConnection connection(setup, relay);
            connection.setStopToken(run.stop);
            // When several signs have no port, the no-port notice is added only once.
            bool noPortShown = false;
            link::upgrade::TransportUpgradeLink upgradeLink(
                connection.senders(), [&](const std::string& serial) {
                    if (!connection.selectPort(serial)) {
                        // Clears the transport's path so later exchanges do not go to the previous
                        // sign's port.
                        connection.transport().setPortPath({});
                        if (!noPortShown)
                            out.notices.push_back(connection.noPortError());
                        noPortShown = true;
                    }
                });
            // The upgrade reads and writes the settings through a Settings object of its own,
            // separate from the connection's.
            app::Settings settings(setup.programFolder);
            link::upgrade::SignUpgrade upgrade({setup.programFolder, settings, *setup.clock},
                                               upgradeLink, relay);
            upgrade.setStopToken(run.stop);
            upgrade.reset(request.signs);
            // A port error already in the outcome is kept over the relay's last one.
            auto finish = [&] {
                out.upgradeRows = upgrade.rows();
                out.upgradeMessages = relay.messages;
                if (!out.portError)
                    out.portError = relay.lastPortError;
                out.notices.insert(out.notices.end(), connection.notices().begin(),
                                   connection.notices().end());
                return out;
            };
            // Steps go straight to the job observer, so only the upgrade's own bar drives job
            // progress.
            run.observer.stepStarted("*", "check");
            const bool answered = upgrade.checkCurrentVersions();
            out.stopped = run.stop.stop_requested();
            // If versions were answered and the job then stopped, the step is still Stopped.
            out.steps.push_back(
                answered
                    ? link::SendStepResult{"*", "check", out.stopped ? "Stopped" : "SendingOk", {}}
                    : link::stepResult(
                          "*", "check", out.stopped ? "Stopped" : "AnswerError",
                          keyedError(ErrorKind::Answer, "", messages::kLinkNoVersionAnswer)));
            run.observer.stepFinished(out.steps.back());
            // The job ends after the check when stopped, when only a check was asked, or when a
            // load was asked but no sign answered; Inspect goes on even without an answer.
            if (out.stopped || request.step == UpgradeRequest::Step::Check ||
                (!answered && request.step == UpgradeRequest::Step::Load))
                return finish();
            run.observer.stepStarted("*", "unpack");
            if (auto chosen = upgrade.choosePackage(request.package); !chosen) {
                out.steps.push_back(link::stepResult("*", "unpack", "AnswerError", chosen.error()));
                run.observer.stepFinished(out.steps.back());
                return finish();
            }
            out.unpackedPackage = upgrade.package()->path();
            out.steps.push_back({"*", "unpack", "SendingOk", {}});
            run.observer.stepFinished(out.steps.back());
            if (request.step == UpgradeRequest::Step::Inspect)
                return finish();
            run.observer.stepStarted("*", "load");
            const link::upgrade::UpgradeOutcome outcome = upgrade.load();
            out.stopped = run.stop.stop_requested();
            out.upgradeOutcome = outcome;
            out.upgraderPackage = upgrade.upgraderPackage();
            // Both a completed upgrade and a requested restart count as success.
            const bool ok = outcome == link::upgrade::UpgradeOutcome::Complete ||
                            outcome == link::upgrade::UpgradeOutcome::RestartRequested;
            // The outcome's sentence is attached as the step's error in every case, including
            // success.
            out.steps.push_back(link::stepResult(
                "*", "load", out.stopped ? "Stopped" : (ok ? "SendingOk" : "AnswerError"),
                keyedError(ErrorKind::Io, "", link::upgrade::outcomeSentence(outcome))));
            run.observer.stepFinished(out.steps.back());
            return finish();
        }};
}

// --- the worker ---------------------------------------------------------------------------

LinkWorker::LinkWorker() : thread_([this](std::stop_token stop) { loop(stop); }) {}

// The current job is stopped first, then the loop's token; the notify wakes the loop and any
// waiter before the jthread joins.
LinkWorker::~LinkWorker() {
    requestStop();
    thread_.request_stop();
    changed_.notify_all();
    // jthread joins here.
}

// Only one job at a time: a job that is pending or running refuses the new one as Busy. Setting
// running_ here makes busy() true at once, and each job gets a fresh stop source, so an earlier
// stop never carries over.
Result<void> LinkWorker::start(LinkJob job, LinkJobObserver& observer) {
    std::lock_guard lock(mutex_);
    if (running_ || pending_)
        return keyedError(ErrorKind::Busy, "", messages::kLinkJobRunning);
    pending_ = std::move(job);
    observer_ = &observer;
    running_ = true;
    jobStop_.emplace();
    changed_.notify_all();
    return {};
}

// With no job, there is nothing to stop and the call does nothing.
void LinkWorker::requestStop() {
    std::lock_guard lock(mutex_);
    if (jobStop_)
        jobStop_->request_stop();
}

bool LinkWorker::busy() const {
    std::lock_guard lock(mutex_);
    return running_;
}

JobOutcome LinkWorker::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return idle(); });
    // Returns the outcome of the last finished job.
    return last_;
}

// Gives nullopt if the worker is not idle within ms milliseconds.
std::optional<JobOutcome> LinkWorker::waitFor(std::int64_t ms) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return idle(); }))
        return std::nullopt;
    return last_;
}

void LinkWorker::loop(std::stop_token workerStop) {
    while (true) {
        LinkJob job;
        LinkJobObserver* observer = nullptr;
        std::stop_token stop;
        {
            std::unique_lock lock(mutex_);
            // The wait also returns once the worker's token is stopped; with nothing pending, that
            // means shutdown.
            changed_.wait(lock, workerStop, [this] { return pending_.has_value(); });
            if (!pending_)
                return; // the worker is being destroyed
            job = std::move(*pending_);
            pending_.reset();
            observer = observer_;
            // start always creates jobStop_ together with pending_, so it exists here.
            stop = jobStop_->get_token();
        }
        // Observer calls run outside the lock, so the observer can call start, busy or requestStop
        // from inside them.
        observer->jobStarted(job.name);
        LinkJobRun run{stop, *observer};
        JobOutcome outcome;
        try {
            outcome = job.run(run);
        } catch (const std::exception& e) {
            // A job must not take the worker down: the failure is its outcome.
            outcome.refused = errorFromException(ErrorKind::Io, "", messages::kLinkJobFailed, e);
        }
        // A job that left its name empty gets the LinkJob's name.
        if (outcome.job.empty())
            outcome.job = job.name;
        // The slot is free before the observer hears of the end: a window that starts its next
        // job as soon as it is told (from this thread or its own) is not refused as busy.
        // wait() still returns only after the observer was told.
        {
            std::lock_guard lock(mutex_);
            last_ = outcome;
            running_ = false;
            delivering_ = true;
            observer_ = nullptr;
            jobStop_.reset();
        }
        // The local observer pointer is used because observer_ was cleared above.
        observer->jobFinished(outcome);
        {
            std::lock_guard lock(mutex_);
            delivering_ = false;
        }
        // Waiters are woken only after delivering_ is cleared, once the observer has heard of the
        // end.
        changed_.notify_all();
    }
}

} // namespace halvane::services
