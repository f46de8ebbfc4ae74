#pragma once
// What the upgrade tells the user while it runs: the progress bar, the message boxes and the
// data monitor's text area. The window implements it; the CLI prints.

#include "core/Result.h"
#include "core/link/JobObserver.h"

#include <cstddef>
#include <optional>
#include <string>

namespace halvane::link::upgrade {

struct UpgradeRow;

// Progress and the data monitor's lines come through the link's observer; the upgrade adds
// its message boxes, the clearing of the monitor and the rows of the window's list.
class UpgradeObserver : public link::JobObserver {
  public:
    // A message box: a keyed sentence (for a sign that was not upgraded, it wraps the reason).
    virtual void message(const Error& /*message*/) {}
    virtual void monitorClear() {}
    // A file of an animation that could not be installed: a line of the data monitor.
    virtual void installProblem(const Error& problem) { monitorLine(problem.message); }
    virtual void rowChanged(std::size_t /*index*/, const UpgradeRow& /*row*/) {}
};

} // namespace halvane::link::upgrade
