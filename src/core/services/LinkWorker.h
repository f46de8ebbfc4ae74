#pragma once
// The link worker: one thread that runs the serial jobs of the application, one job at a
// time, so that no window ever waits for the sign.
//
// Jobs: a send plan, a single command (port dialog, master/slave dialog, clock), the version
// query, the port detection, the upgrade. start() refuses a second job while one runs, with a
// message that says so.
//
// Stopping: requestStop() sets the job's std::stop_token. Every wait of the transport (the
// pauses of PumpDelay, the acknowledgement and answer waits) ends early on it, and the jobs
// look at it between frames, steps, signs and upgrade blocks, so a stopped job ends within
// 100 ms: the port is closed without letting queued bytes out, the history entry says
// "stopped", and the outcome has stopped set.
//
// Events: the observer's calls arrive ON THE WORKER THREAD. A window must not touch widgets
// from them: it hands each event over to its own thread (a queued signal or
// QMetaObject::invokeMethod with Qt::QueuedConnection) and copies what it needs, since the
// arguments live only for the call. The observer must outlive the job (until jobFinished).

#include "core/link/JobObserver.h"
#include "core/services/JobOutcome.h"
#include "core/services/LinkConnection.h"
#include "core/services/SendPlan.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace halvane::services {

// What a job reports while it runs. Inherits the transport's reports (status texts, the
// progress of the current step, port errors, monitor lines) and adds the job's own.
class LinkJobObserver : public link::JobObserver {
  public:
    // The job began (name as in JobOutcome::job).
    virtual void jobStarted(const std::string& job) { (void)job; }
    // Sign index (0-based) of count: its steps follow.
    virtual void signStarted(int index, int count, const std::string& sign) {
        (void)index;
        (void)count;
        (void)sign;
    }
    // A step of a sign ("clock", "upload" ...; sign "*" for startdisplay) starts / ended.
    virtual void stepStarted(const std::string& sign, const std::string& step) {
        (void)sign;
        (void)step;
    }
    virtual void stepFinished(const link::SendStepResult& result) { (void)result; }
    // Progress over the whole job, 0..100, never going back (not restarting per sign).
    virtual void jobProgress(int percent) { (void)percent; }
    // The job ended (also when stopped); the last call of a job.
    virtual void jobFinished(const JobOutcome& outcome) { (void)outcome; }
};

// What a running job gets from the worker.
struct LinkJobRun {
    std::stop_token stop;
    LinkJobObserver& observer;
};

// A job for the worker: its name and its work (which fills the outcome's fields).
struct LinkJob {
    std::string name;
    std::function<JobOutcome(LinkJobRun&)> run;
};

// --- jobs ---------------------------------------------------------------------------------

// The send job of a plan: its packing (packPlan), port, history entry, every sign's steps, the
// entry's outcome.
LinkJob sendJob(SendPlan plan, LinkSetup link);
// One exchange with a sign through the senders (port dialog buttons, master, clock ...):
// `step` names it in the outcome; detect false keeps the port as it stands (rotation).
LinkJob commandJob(LinkSetup link, std::string sign, std::string step,
                   std::function<bool(link::CommandSenders&)> exchange, bool detect = true);
// The same exchange for several signs in a row (the master/slave dialog's Set / UnSet).
struct SignCommand {
    std::string sign;
    std::function<bool(link::CommandSenders&)> exchange;
};
LinkJob commandsJob(LinkSetup link, std::string step, std::vector<SignCommand> commands);
// The version query; the outcome's version holds the answer.
LinkJob versionJob(LinkSetup link, std::string sign);
// The port detection for a sign; the outcome's detectedPort holds the device it stored.
LinkJob detectionJob(LinkSetup link, std::string sign);

// The upgrade window's three steps for every known sign: check the current versions; also
// unpack the package and compare (inspect); also load it (load). The outcome's upgradeRows
// hold the window's list after the last step done.
struct UpgradeRequest {
    enum class Step { Check, Inspect, Load };
    Step step = Step::Load;
    std::filesystem::path package;  // inspect, load
    std::vector<std::string> signs; // the device profiles
    bool monitor = false;           // pass the data monitor's lines to the observer
};
LinkJob upgradeJob(LinkSetup link, UpgradeRequest request);

class LinkWorker {
  public:
    LinkWorker();
    // Stops a running job and waits for the thread.
    ~LinkWorker();
    LinkWorker(const LinkWorker&) = delete;
    LinkWorker& operator=(const LinkWorker&) = delete;

    // Starts the job on the worker thread. Refused with a Busy error (the message says why,
    // nothing runs) while another job runs.
    Result<void> start(LinkJob job, LinkJobObserver& observer);
    // Asks the running job to stop (nothing when none runs). Safe from any thread, also from
    // a signal-watching thread.
    void requestStop();
    bool busy() const;
    // Blocks until no job runs and returns the outcome of the last job that ended.
    JobOutcome wait();
    // As wait, for at most ms milliseconds: nothing while the job still runs.
    std::optional<JobOutcome> waitFor(std::int64_t ms);

  private:
    void loop(std::stop_token workerStop);
    // No job runs and the last one's end has been told to its observer (mutex_ held).
    bool idle() const { return !running_ && !delivering_; }

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<LinkJob> pending_;
    LinkJobObserver* observer_ = nullptr;
    bool running_ = false;    // a job is pending or running: start() refuses another
    bool delivering_ = false; // the ended job's observer is being told
    std::optional<std::stop_source> jobStop_;
    JobOutcome last_;
    std::jthread thread_;
};

} // namespace halvane::services
