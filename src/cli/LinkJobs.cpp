/*
 * Runs a link job on a worker thread while a process-wide SIGINT handler turns Ctrl+C into a flag,
 * and draws the job's progress on stderr. runLinkJob makes an InterruptGuard, starts the worker,
 * then waits in short steps, checking the flag each time and asking the worker to stop at most
 * once. A count of live guards lets only the outermost one install the handler and put the
 * previous one back. TerminalObserver writes under a mutex, with last_ = -1 meaning no bar line is
 * open.
 */
#include "LinkJobs.h"

#include <csignal>
#include <iostream>

namespace halvane::cli {
namespace {

// Written only by onInterrupt and cleared only when the outermost guard is made; volatile
// sig_atomic_t lets the handler's write be seen by the waiting loop.
volatile std::sig_atomic_t interruptedFlag = 0;
// A plain int, so the nesting count only stays right when guards are made and ended on one thread.
int guards = 0;
void (*previousHandler)(int) = SIG_DFL;

extern "C" void onInterrupt(int) {
    interruptedFlag = 1;
}

} // namespace

InterruptGuard::InterruptGuard() {
    // Inner guards only count, so a Ctrl+C already seen under an outer guard is not cleared by a
    // nested one.
    if (guards++ == 0) {
        interruptedFlag = 0;
        // Only a flag is set in the handler; the stop request itself is made on the thread
        // that waits for the job.
        previousHandler = std::signal(SIGINT, onInterrupt);
        // When installing fails, the destructor restores SIG_DFL rather than handing SIG_ERR back
        // to std::signal.
        if (previousHandler == SIG_ERR)
            previousHandler = SIG_DFL;
    }
}

InterruptGuard::~InterruptGuard() {
    if (--guards == 0)
        std::signal(SIGINT, previousHandler);
}

bool InterruptGuard::interrupted() {
    return interruptedFlag != 0;
}

services::LinkSetup linkSetup(CliGlobals& globals) {
    return services::linkSetupFrom(globals.context(), globals.port);
}

services::JobOutcome runLinkJob(CliGlobals& globals, services::LinkJob job,
                                services::LinkJobObserver& observer) {
    const InterruptGuard guard;
    if (InterruptGuard::interrupted()) {
        // Ctrl+C came while the job was being prepared: it never starts.
        services::JobOutcome outcome;
        outcome.job = job.name;
        outcome.stopped = true;
        return outcome;
    }
    services::LinkWorker worker;
    // A refused start yields an outcome holding only the refusal; the job name is not filled in
    // here.
    if (auto started = worker.start(std::move(job), observer); !started) {
        services::JobOutcome outcome;
        outcome.refused = started.error();
        return outcome;
    }
    std::optional<services::JobOutcome> outcome;
    bool stopAsked = false;
    // The loop keeps waiting after the stop request, so the job's own outcome is always what is
    // returned.
    do {
        if (InterruptGuard::interrupted() && !stopAsked) {
            worker.requestStop();
            stopAsked = true;
        }
    } while (!(outcome = worker.waitFor(10)));
    if (outcome->detectedPort)
        services::rememberDetectedPort(globals.context(), *outcome->detectedPort);
    return *outcome;
}

void TerminalObserver::jobProgress(int percent) {
    if (!showBar_)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (percent == last_)
        return;
    last_ = percent;
    // The bar is 30 cells wide: 45% gives 45*30/100 = 13 '#' and 17 '.'.
    const int filled = percent * 30 / 100;
    std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(30 - filled), '.') << "] " << percent << "%"
              << std::flush;
}

void TerminalObserver::portError(const Error& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Ends an open bar line so the message starts on its own line; resetting last_ makes the next
    // percentage redraw even if unchanged.
    if (showBar_ && last_ >= 0)
        std::cerr << "\n";
    last_ = -1;
    std::cerr << "halvane-cli: " << error.message << "\n";
}

void TerminalObserver::finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (showBar_ && last_ >= 0)
        std::cerr << "\n";
    last_ = -1;
}

} // namespace halvane::cli
