#pragma once
// What the upgrade tells the user while it runs: the progress bar, the message boxes and the
// data monitor's text area. The window implements it; the CLI prints.

#include <string>

namespace halvane::upgrade {

struct UpgradeRow;

class UpgradeObserver {
public:
    virtual ~UpgradeObserver() = default;
    virtual void progress(int /*percent*/) {}
    virtual void message(const std::string& /*text*/) {}
    virtual void monitorLine(const std::string& /*line*/) {}
    virtual void monitorClear() {}
    virtual void rowChanged(std::size_t /*index*/, const UpgradeRow& /*row*/) {}
};

} // namespace halvane::upgrade
