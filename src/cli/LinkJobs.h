#pragma once
// Running the services' link jobs from the command line: on the link worker, with Ctrl+C
// asking the job to stop, and the terminal's display of a job.

#include "CliCommands.h"

#include "core/services/LinkWorker.h"

#include <mutex>
#include <set>
#include <string>

namespace halvane::cli {

// Exit status of a job stopped with Ctrl+C (128 + SIGINT, as shells report it).
constexpr int kExitStopped = 130;

// The link setup of this run: the context's port selection and settings, --port fixing the
// device.
services::LinkSetup linkSetup(CliGlobals& globals);

// While one lives, Ctrl+C (SIGINT) no longer ends the program: it is remembered, and the link
// job run meanwhile (or the next one) is asked to stop. Nested guards share one handler.
class InterruptGuard {
  public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
    // Ctrl+C was pressed since the outermost guard was made.
    static bool interrupted();
};

// Runs the job on a link worker and waits for it; Ctrl+C (SIGINT) during the job asks it to
// stop instead of ending the program. The port the job detected is remembered for the rest
// of the run.
services::JobOutcome runLinkJob(CliGlobals& globals, services::LinkJob job,
                                services::LinkJobObserver& observer);

// Port errors on stderr (each message once), a progress bar over the whole job on a
// terminal.
class TerminalObserver final : public services::LinkJobObserver {
  public:
    explicit TerminalObserver(bool showBar) : showBar_(showBar) {}
    void jobProgress(int percent) override;
    void portError(const Error& error) override;
    // Ends the bar's line.
    void finish();

  private:
    bool showBar_;
    int last_ = -1;
    std::mutex mutex_;
};

} // namespace halvane::cli
