#pragma once
// One or more emulated signs behind one radio link: takes the application's bytes, keeps every
// sign's state, and answers on time (or, when told to, wrongly).

#include "sim/Faults.h"
#include "sim/FrameLog.h"
#include "sim/FrameReceiver.h"
#include "sim/SignRules.h"
#include "sim/SignState.h"
#include "sim/SimClock.h"
#include "sim/SimOptions.h"

#include <deque>
#include <ostream>
#include <vector>

namespace halvane::sim {

class PseudoTerminal;
class StopSignal;

class Simulator {
  public:
    Simulator(SimOptions options, const SimClock& clock, std::ostream& out, std::ostream& errors);

    // Serves the line until a stop signal; then takes in what is still waiting and writes the
    // state, the views and the dumps a last time. Returns the exit code. The line must have
    // been made after the simulator: nothing can have arrived on it before.
    int serve(PseudoTerminal& line, StopSignal& stop);

    const std::vector<SignState>& signs() const { return signs_; }
    const std::vector<Violation>& violations() const { return violations_; }
    // Pauses the simulator could not judge because it read the bytes around them too late:
    // neither kept nor broken, and the frame is taken in.
    const std::vector<Violation>& notMeasurable() const { return notMeasurable_; }
    int startDisplayCount() const { return startDisplay_; }

    // The answers due by now, with the sign that sends each; for the serving loop and tests.
    struct Answer {
        std::int64_t dueMs = 0;
        std::string address;
        Bytes bytes;
    };
    void receive(ByteView bytes, Arrival arrival);
    void processReceived(std::int64_t nowMs, bool final);
    std::vector<Answer> takeDueAnswers(std::int64_t nowMs);
    std::optional<std::int64_t> nextAnswerDueMs() const;
    void lineClosed(std::int64_t nowMs);
    void writeOutputs();

  private:
    void handleFrame(ReceivedFrame frame, std::int64_t nowMs);
    void record(std::vector<Violation> found, const std::string& address, std::int64_t nowMs);
    void noteNotMeasurable(const ReceivedFrame& frame, std::string rule, std::string detail,
                           std::int64_t nowMs);
    void finishLine(std::int64_t nowMs);
    void checkTiming(ReceivedFrame& frame, std::int64_t nowMs);
    // How long the serving loop may wait before it looks at the line again (negative: until
    // something happens), so that it can tell how late it read any byte.
    std::int64_t lookAgainWithinUs(bool applicationPresent) const;
    void queueAnswer(const std::string& address, Bytes answer, const ReceivedFrame& frame,
                     std::int64_t nowMs);
    bool hangUpDue(std::int64_t nowMs, bool lineClosedNow) const;

    SimOptions options_;
    const SimClock& clock_;
    std::int64_t createdUs_;
    std::ostream& out_;
    std::ostream& errors_;
    std::vector<SignState> signs_;
    FrameReceiver receiver_;
    FaultInjector faults_;
    RuleChecker rules_;
    std::vector<Violation> violations_;
    std::vector<Violation> notMeasurable_;
    // Line time when the last answer had gone out, and the quiet time before the last
    // preamble, checked once the frame it opens shows which pause it needed.
    std::optional<std::int64_t> answerDone_;
    std::optional<QuietLine> openingGap_;
    FrameLog log_;
    std::deque<Answer> pending_;
    int startDisplay_ = 0;
    int framesCounted_ = 0;
    // hangup-after: when the line goes down (the last answer needs a moment to be read, since
    // closing our end throws away what the application has not read yet).
    std::optional<std::int64_t> hangupAtMs_;
};

} // namespace halvane::sim
