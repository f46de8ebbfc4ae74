#pragma once
// What the upgrade tells the user while it runs: the progress bar, the message boxes and the
// data monitor's text area. The window implements it; the CLI prints.

#include "core/Result.h"
#include "core/i18n/MessageTexts.h"
#include "core/link/JobObserver.h"

#include <cstddef>
#include <optional>
#include <string>

namespace halvane::link::upgrade {

struct UpgradeRow;

// A message box of the upgrade: its keyed sentence and, for a sign that was not upgraded, why
// (the sentence's last value holds the reason's English text).
struct UpgradeMessage {
    Error sentence;
    std::optional<Error> reason = {};

    bool operator==(const UpgradeMessage&) const = default;
};

// The message in the current language, its reason too.
std::string upgradeMessageText(const i18n::MessageTexts& texts, const UpgradeMessage& message);

// Progress and the data monitor's lines come through the link's observer; the upgrade adds
// its message boxes, the clearing of the monitor and the rows of the window's list.
class UpgradeObserver : public link::JobObserver {
  public:
    virtual void message(const UpgradeMessage& /*message*/) {}
    virtual void monitorClear() {}
    // A file of an animation that could not be installed: a line of the data monitor.
    virtual void installProblem(const Error& problem) { monitorLine(problem.message); }
    virtual void rowChanged(std::size_t /*index*/, const UpgradeRow& /*row*/) {}
};

} // namespace halvane::link::upgrade
