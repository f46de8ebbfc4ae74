#include "sim/Simulator.h"

#include "sim/PseudoTerminal.h"
#include "sim/SignAnswers.h"
#include "sim/SimOutputs.h"

#include "sim/SignWire.h"

#include <algorithm>

namespace halvane::sim {

namespace {
constexpr std::int64_t kHangupGraceMs = 200;
}

Simulator::Simulator(SimOptions options, const SimClock& clock, std::ostream& out,
                     std::ostream& errors)
    : options_(std::move(options)), clock_(clock), createdUs_(clock.steadyUs()), out_(out),
      errors_(errors), faults_(options_.faults),
      rules_(options_.library.empty()
                 ? shippedAnimationCodes()
                 : std::set<int>(options_.library.begin(), options_.library.end())) {
    for (const SignConfig& config : options_.signs)
        signs_.emplace_back(config);
    if (options_.logFile)
        log_ = FrameLog(*options_.logFile);
}

void Simulator::receive(ByteView bytes, Arrival arrival) {
    receiver_.feed(bytes, arrival);
}

void Simulator::processReceived(std::int64_t nowMs, bool final) {
    for (const ReceivedFrame& frame : receiver_.take(final))
        handleFrame(frame, nowMs);
}

void Simulator::lineClosed(std::int64_t nowMs) {
    log_.note("line closed by the application", nowMs);
}

void Simulator::record(std::vector<Violation> found, const std::string& address,
                       std::int64_t nowMs) {
    for (Violation& v : found) {
        if (v.sign.empty())
            v.sign = address;
        log_.note("violation " + v.rule + " [" + v.sign + "] at byte " + std::to_string(v.atByte) +
                      ": " + v.detail,
                  nowMs);
        violations_.push_back(std::move(v));
    }
}

void Simulator::noteNotMeasurable(const ReceivedFrame& frame, std::string rule, std::string detail,
                                  std::int64_t nowMs) {
    Violation entry{frame.address, std::move(rule), std::move(detail), frame.offset};
    log_.note("not measurable " + entry.rule + " [" + entry.sign + "] at byte " +
                  std::to_string(entry.atByte) + ": " + entry.detail,
              nowMs);
    notMeasurable_.push_back(std::move(entry));
}

void Simulator::finishLine(std::int64_t nowMs) {
    rules_.finish();
    record(rules_.takeLineViolations(), {}, nowMs);
}

namespace {

// Commands whose sender waits 2000 ms before opening the line, rather than 200.
bool needsLongPause(std::uint8_t command) {
    return command == 0xA0 || command == 0xDC || command == 0xDE || command == 0xE0 ||
           command == 0xE1;
}

// The summer-time exchange pauses once before its three frames and retries at once.
bool isShortStepCommand(std::uint8_t command) {
    return command == 0xA2 || command == 0xA8 || command == 0xA9;
}

constexpr std::int64_t kF0ToleranceCap = 4 * kLineUnitsPerMs;

enum class Judgement { Kept, NotMeasurable, Broken };

// A pause is kept when it measured long enough; broken only when it would be too short even had
// the simulator read every byte around it the moment it arrived. In between, the simulator's
// own lateness decides, and it cannot tell.
Judgement judge(QuietLine quiet, std::int64_t needed, std::int64_t tolerance) {
    if (quiet.measured + tolerance >= needed)
        return Judgement::Kept;
    if (quiet.atMost + tolerance >= needed)
        return Judgement::NotMeasurable;
    return Judgement::Broken;
}

std::string wholeMs(std::int64_t units) {
    return std::to_string(units / kLineUnitsPerMs);
}

std::string notMeasurableDetail(QuietLine quiet, int neededMs, const char* what) {
    return std::string(what) + " quiet for " + wholeMs(quiet.measured) + " ms as read, but up to " +
           wholeMs(quiet.atMost) + " ms had the simulator read at once; " +
           std::to_string(neededMs) + " ms needed";
}

} // namespace

// Pauses measured on the modelled line: before each opening (from the end of the last byte
// received or answered), and before each 0xF0 byte of a frame.
void Simulator::checkTiming(ReceivedFrame& frame, std::int64_t nowMs) {
    const std::int64_t tolerance = std::int64_t{options_.timingToleranceMs} * kLineUnitsPerMs;
    std::optional<QuietLine> gap;
    // An answer still to come when the frame began (a slow sign's, long after the application
    // stopped waiting for it) is no pause the application could have kept.
    const bool answerBefore = answerDone_ && *answerDone_ <= frame.firstByteStart;
    if (frame.previousByteDone || answerBefore) {
        // The application pauses from the answer it received, which left when the simulator
        // sent it: that moment has no uncertainty of its own.
        LineMoment reference = frame.previousByteDone.value_or(LineMoment{});
        if (answerBefore) {
            reference.measured = std::max(reference.measured, *answerDone_);
            reference.earliest = std::max(reference.earliest, *answerDone_);
        }
        gap = quietBetween(reference, frame.firstByteStart, frame.firstByteArrival);
    }
    auto require = [&](QuietLine quiet, int ms, const char* rule) {
        switch (judge(quiet, std::int64_t{ms} * kLineUnitsPerMs, tolerance)) {
        case Judgement::Kept:
            return;
        case Judgement::NotMeasurable:
            noteNotMeasurable(frame, rule, notMeasurableDetail(quiet, ms, "line"), nowMs);
            return;
        case Judgement::Broken:
            frame.violate(rule, "line quiet for " + wholeMs(quiet.measured) +
                                    " ms before the frame, " + std::to_string(ms) + " ms needed");
            return;
        }
    };
    switch (frame.kind) {
    case ReceivedKind::Preamble:
        openingGap_ = gap;
        return;
    case ReceivedKind::Escaped:
    case ReceivedKind::StartDisplay:
        if (gap)
            require(*gap, 200, "pause-200");
        openingGap_.reset();
        return;
    case ReceivedKind::Command:
    case ReceivedKind::Item: {
        if (openingGap_ &&
            !(frame.kind == ReceivedKind::Command && isShortStepCommand(frame.command))) {
            const bool longPause =
                frame.kind == ReceivedKind::Command && needsLongPause(frame.command);
            require(*openingGap_, longPause ? 2000 : 200, longPause ? "pause-2000" : "pause-200");
        }
        openingGap_.reset();
        // A missing pause before an F0 byte measures nothing at all on the modelled line, so
        // this check keeps its meaning however large a tolerance the caller grants.
        const std::int64_t f0Tolerance = std::min(tolerance, kF0ToleranceCap);
        std::optional<QuietLine> unsure;
        for (QuietLine quiet : frame.quietBeforeF0) {
            const Judgement judgement = judge(quiet, 5 * kLineUnitsPerMs, f0Tolerance);
            if (judgement == Judgement::Broken) {
                frame.violate("pause-f0", "byte F0 after " +
                                              std::to_string(quiet.measured / kLineUnitsPerUs) +
                                              " microseconds of quiet line, 5 ms needed");
                return;
            }
            if (judgement == Judgement::NotMeasurable && !unsure)
                unsure = quiet;
        }
        if (unsure)
            noteNotMeasurable(frame, "pause-f0", notMeasurableDetail(*unsure, 5, "byte F0"), nowMs);
        return;
    }
    default:
        return;
    }
}

void Simulator::handleFrame(ReceivedFrame frame, std::int64_t nowMs) {
    log_.received(frame, nowMs);
    const SignState* addressed = nullptr;
    for (const SignState& sign : signs_)
        if (sign.address() == frame.address)
            addressed = &sign;
    if (!options_.instant)
        checkTiming(frame, nowMs);
    rules_.check(frame, addressed);
    record(rules_.takeLineViolations(), {}, nowMs);
    record(frame.violations, frame.address, nowMs);
    // A sign ignores a frame that breaks a rule, as it ignores one with a bad checksum.
    const bool refused = !frame.violations.empty() && !options_.lenient;
    switch (frame.kind) {
    case ReceivedKind::Preamble:
        for (SignState& sign : signs_)
            sign.lineOpened();
        return;
    case ReceivedKind::Skipped:
    case ReceivedKind::UploadEnd:
        return;
    case ReceivedKind::StartDisplay:
        ++framesCounted_;
        if (refused)
            return;
        ++startDisplay_;
        writeOutputs();
        return;
    case ReceivedKind::BadCheck:
        ++framesCounted_;
        return;
    case ReceivedKind::Command:
    case ReceivedKind::Item:
    case ReceivedKind::Escaped:
        break;
    }
    ++framesCounted_;
    if (refused)
        return;
    if (hangupAtMs_ ||
        (options_.faults.hangupAfter > 0 && framesCounted_ > options_.faults.hangupAfter))
        return; // the line is going down: nothing more is taken in
    // Every sign addressed takes the frame in; on a broadcast only the first one answers, as
    // the radio link carries one answer at a time.
    bool answered = false;
    for (SignState& sign : signs_) {
        if (sign.address() != frame.address && frame.address != wire::kBroadcast)
            continue;
        sign.apply(frame);
        if (frame.kind == ReceivedKind::Escaped && frame.command == 0xE7 &&
            frame.escaped.data.size() >= 2)
            rules_.addAnimation((frame.escaped.data[0] << 8) | frame.escaped.data[1]);
        if (answered)
            continue;
        answered = true;
        if (auto answer = answerFor(sign, frame, faults_.settings().escaped))
            queueAnswer(sign.address(), std::move(*answer), frame, nowMs);
    }
}

void Simulator::queueAnswer(const std::string& address, Bytes answer, const ReceivedFrame& frame,
                            std::int64_t nowMs) {
    auto shaped = faults_.shape(answer);
    if (!shaped) {
        log_.sent(address, answer, nowMs, "withheld by a fault");
        return;
    }
    std::int64_t due = nowMs;
    // Realtime: the sign starts answering its latency after the frame's last byte came in over
    // the line, and the answer takes its own wire time to reach the application.
    if (!options_.instant) {
        const std::int64_t starts = std::max(
            nowMs * kLineUnitsPerMs,
            frame.lastByteDone.measured + std::int64_t{options_.latencyMs} * kLineUnitsPerMs);
        const std::int64_t done =
            starts + static_cast<std::int64_t>(shaped->size()) * kLineUnitsPerByte;
        answerDone_ = done + std::int64_t{faults_.settings().slowMs} * kLineUnitsPerMs;
        due = lineUnitsToMsRoundedUp(done);
    }
    due += faults_.settings().slowMs;
    if (!pending_.empty())
        due = std::max(due, pending_.back().dueMs);
    pending_.push_back({due, address, std::move(*shaped)});
}

std::vector<Simulator::Answer> Simulator::takeDueAnswers(std::int64_t nowMs) {
    std::vector<Answer> due;
    while (!pending_.empty() && pending_.front().dueMs <= nowMs) {
        due.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    return due;
}

std::optional<std::int64_t> Simulator::nextAnswerDueMs() const {
    if (pending_.empty())
        return std::nullopt;
    return pending_.front().dueMs;
}

bool Simulator::hangUpDue(std::int64_t nowMs, bool lineClosedNow) const {
    return hangupAtMs_ && pending_.empty() && (lineClosedNow || nowMs >= *hangupAtMs_);
}

void Simulator::writeOutputs() {
    auto report = [&](const std::optional<std::string>& failure) {
        if (failure)
            errors_ << "halvane-sign-sim: " << *failure << "\n";
    };
    if (options_.stateFile)
        report(writeStateFile(*options_.stateFile, startDisplay_, violations_, notMeasurable_,
                              signs_));
    if (options_.viewDir)
        report(writeSignViews(*options_.viewDir, signs_));
    if (options_.dumpDir)
        report(writeImageDumps(*options_.dumpDir, signs_));
    if (options_.ascii)
        printTextBars(out_, signs_);
}

namespace {
// While the application holds the line the serving loop looks at it at least this often, and
// while nobody does, at least this often: a byte found at a look came after the look before,
// so these bound how late the simulator can have read it when the machine is idle.
constexpr std::int64_t kLookWhileOpenUs = 1000;
constexpr std::int64_t kLookWhileClosedUs = 10000;
} // namespace

std::int64_t Simulator::lookAgainWithinUs(bool applicationPresent) const {
    if (options_.instant)
        return -1; // nothing is timed
    return applicationPresent ? kLookWhileOpenUs : kLookWhileClosedUs;
}

int Simulator::serve(PseudoTerminal& line, StopSignal& stop) {
    // The last moment the line was seen empty: what is found later arrived after it. At first,
    // when the simulator was made: the line did not exist before.
    std::int64_t emptyAtUs = createdUs_;
    for (;;) {
        const std::int64_t nowUs = clock_.steadyUs();
        std::int64_t timeoutUs = lookAgainWithinUs(line.applicationPresent());
        auto limitTo = [&](std::int64_t atMs) {
            const std::int64_t us = std::clamp<std::int64_t>(atMs * 1000 - nowUs, 0, 60'000'000);
            timeoutUs = timeoutUs < 0 ? us : std::min(timeoutUs, us);
        };
        if (auto due = nextAnswerDueMs())
            limitTo(*due);
        if (receiver_.hasPendingBytes())
            limitTo(receiver_.lastByteMs() + options_.incompleteFrameMs);
        if (hangupAtMs_ && line.isOpen())
            limitTo(*hangupAtMs_);
        if (!line.isOpen())
            timeoutUs = -1;

        if (line.wait(timeoutUs, stop.fd()) == PseudoTerminal::Wait::Stop)
            break;
        // The clock is read the moment the wait ends and again right after the read, before
        // anything else: the bytes found arrived between the last look and this read.
        const std::int64_t lookedUs = clock_.steadyUs();
        Bytes incoming;
        const bool closed = line.read(incoming);
        const std::int64_t readUs = clock_.steadyUs();
        if (!incoming.empty())
            receive(incoming, Arrival{emptyAtUs, readUs});
        emptyAtUs = lookedUs; // the read emptied the line after this moment
        const std::int64_t now = readUs / 1000;
        bool stale = receiver_.hasPendingBytes() &&
                     now - receiver_.lastByteMs() >= options_.incompleteFrameMs;
        processReceived(now, stale);
        if (closed)
            lineClosed(now);

        for (Answer& answer : takeDueAnswers(now)) {
            bool delivered = line.write(answer.bytes);
            log_.sent(answer.address, answer.bytes, now, delivered ? "" : "line not open, lost");
        }
        if (!hangupAtMs_ && options_.faults.hangupAfter > 0 &&
            framesCounted_ >= options_.faults.hangupAfter && pending_.empty())
            hangupAtMs_ = now + kHangupGraceMs;
        if (line.isOpen() && hangUpDue(now, closed)) {
            line.hangUp();
            log_.note("line hung up by fault hangup-after", now);
        }
    }

    // Stopping: what the application wrote before the signal still counts.
    Bytes incoming;
    line.read(incoming);
    const std::int64_t nowUs = clock_.steadyUs();
    receive(incoming, Arrival{emptyAtUs, nowUs});
    processReceived(nowUs / 1000, true);
    finishLine(nowUs / 1000);
    writeOutputs();
    return 0;
}

} // namespace halvane::sim
