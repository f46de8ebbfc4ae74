#include "LinkJobs.h"

#include <csignal>
#include <iostream>

namespace halvane::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int) {
    interrupted = 1;
}

} // namespace

services::LinkSetup linkSetup(CliGlobals& globals) {
    return services::linkSetupFrom(globals.context(), globals.port);
}

services::JobOutcome runLinkJob(CliGlobals& globals, services::LinkJob job,
                                services::LinkJobObserver& observer) {
    services::LinkWorker worker;
    interrupted = 0;
    // Only a flag is set in the handler; the stop request itself is made here, on this thread.
    const auto previous = std::signal(SIGINT, onInterrupt);
    if (auto refused = worker.start(std::move(job), observer)) {
        std::signal(SIGINT, previous);
        services::JobOutcome outcome;
        outcome.refused = *refused;
        return outcome;
    }
    std::optional<services::JobOutcome> outcome;
    bool stopAsked = false;
    while (!(outcome = worker.waitFor(10))) {
        if (interrupted && !stopAsked) {
            worker.requestStop();
            stopAsked = true;
        }
    }
    std::signal(SIGINT, previous == SIG_ERR ? SIG_DFL : previous);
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
    const int filled = percent * 30 / 100;
    std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(30 - filled), '.') << "] " << percent
              << "%" << std::flush;
}

void TerminalObserver::portError(const link::PortError& error) {
    std::lock_guard<std::mutex> lock(mutex_);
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
