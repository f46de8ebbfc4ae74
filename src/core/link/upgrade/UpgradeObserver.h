#pragma once
// What the upgrade tells the user while it runs: the progress bar, the message boxes and the
// data monitor's text area. The window implements it; the CLI prints.

#include "core/link/JobObserver.h"

#include <cstddef>
#include <string>

namespace halvane::link::upgrade {

struct UpgradeRow;

// Progress and the data monitor's lines come through the link's observer; the upgrade adds
// its message boxes, the clearing of the monitor and the rows of the window's list.
class UpgradeObserver : public link::JobObserver {
  public:
    virtual void message(const std::string& /*text*/) {}
    virtual void monitorClear() {}
    virtual void rowChanged(std::size_t /*index*/, const UpgradeRow& /*row*/) {}
};

} // namespace halvane::link::upgrade
