/*
 * Applies a link job's events to the progress window's state: jobStarted resets every field,
 * status and statusText each clear the other's text, and jobFinished arms the close that
 * requestClose then consumes once.
 */
#include "core/services/ProgressState.h"

#include <algorithm>

namespace halvane::services {

void ProgressState::jobStarted() {
    textKey_ = "Sending";
    text_.clear();
    colour_ = link::StatusColour::Green;
    percent_ = 0;
    helpPanel_ = false;
    finished_ = false;
    stopped_ = false;
}

void ProgressState::status(link::StatusKey key, link::StatusColour colour) {
    textKey_ = std::string(link::statusKeyName(key));
    text_.clear();
    colour_ = colour;
}

void ProgressState::statusText(std::string_view text, link::StatusColour colour) {
    textKey_.clear();
    text_ = std::string(text);
    colour_ = colour;
}

void ProgressState::progress(int percent) {
    // Out-of-range reports are pinned, so 120 shows as 100 and -5 as 0.
    percent_ = std::clamp(percent, 0, 100);
}

void ProgressState::jobFinished(const JobOutcome& outcome) {
    finished_ = true;
    stopped_ = outcome.stopped;
}

bool ProgressState::requestClose() {
    if (!finished_)
        return false;
    // Clearing the flag also disables "OK", so a second close is refused until the next
    // jobFinished.
    finished_ = false;
    return true;
}

} // namespace halvane::services
