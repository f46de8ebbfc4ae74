#pragma once
// What the progress window shows while a link job runs, and its close rule, as plain state a
// window reads after each event of the job (events arrive on the link worker: the window
// applies them on its own thread, then repaints from this state).
//
// Close rule: a close request (title bar or "OK") closes the window only when the operation-
// finished flag is set, and then clears the flag; otherwise the request is ignored. The flag
// is set when the job ends, so the window cannot be closed while a job runs and its "OK"
// closes it once afterwards.

#include "core/link/JobObserver.h"
#include "core/services/JobOutcome.h"

#include <string>
#include <string_view>

namespace halvane::services {

class ProgressState {
  public:
    // A job begins: the text of key Sending in green, no help panel, the bar at 0, "OK"
    // disabled.
    void jobStarted();
    // The job's reports.
    void status(link::StatusKey key, link::StatusColour colour);
    void statusText(std::string_view text, link::StatusColour colour);
    void progress(int percent);
    void showHelpPanel(bool shown) { helpPanel_ = shown; }
    // The job ended (also stopped or refused): "OK" enabled, the operation-finished flag set.
    void jobFinished(const JobOutcome& outcome);

    // The close rule: true (and the flag cleared) when the window may close now.
    bool requestClose();

    // The message key shown ("Sending", "SendingOk", "AnswerError"), or empty while a literal
    // text is shown.
    const std::string& textKey() const { return textKey_; }
    // The literal text shown when textKey() is empty.
    const std::string& text() const { return text_; }
    link::StatusColour colour() const { return colour_; }
    int percent() const { return percent_; }
    bool helpPanel() const { return helpPanel_; }
    bool okEnabled() const { return finished_; }
    // The job was stopped (the window may say so beside the last outcome).
    bool stopped() const { return stopped_; }

  private:
    std::string textKey_ = "Sending";
    std::string text_;
    link::StatusColour colour_ = link::StatusColour::Green;
    int percent_ = 0;
    bool helpPanel_ = false;
    bool finished_ = false;
    bool stopped_ = false;
};

} // namespace halvane::services
