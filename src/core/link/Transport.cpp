/*
 * Moves frames between the program and one sign over a serial port that the factory makes fresh
 * for each exchange and that is closed again after it. Pauses drain the port first and then sleep
 * on the clock, so they are silence on the line; writeFrame puts such a pause before every 0xF0
 * byte. The wait methods poll the port, sleep through awaitInput between polls, and end through
 * noteWaitEnded. noteWaitEnded records whether the sign said nothing and, on a timeout, from when
 * a late answer may still arrive. openForExchange and settleLateAnswers then listen until the line
 * is quiet and discard those bytes. Every loop checks the stop token.
 */
#include "core/link/Transport.h"

#include "core/link/LinkMessages.h"

#include <algorithm>

namespace halvane::link {

SignTransport::SignTransport(app::Clock& clock, SerialPortFactory factory, JobObserver& observer,
                             TransportTiming timing)
    : clock_(clock), factory_(std::move(factory)), observer_(&observer), timing_(timing) {}

SignTransport::~SignTransport() {
    closePort();
}

// Draining first keeps queued bytes from being sent during the pause. The loop sleeps the time
// that is left each round, because a sleep may end early.
void SignTransport::PumpDelay(std::int64_t ms) {
    if (stopRequested())
        return;
    if (isOpen())
        port_->drain(stop_);
    const std::int64_t start = clock_.steadyMs();
    while (clock_.steadyMs() - start < ms && !stopRequested())
        clock_.sleepUnlessStopped(ms - (clock_.steadyMs() - start), stop_);
}

// Any earlier port is closed first. When the factory returns nothing or the open fails,
// portFailed_ is set, the observer hears the error, and port_ stays empty.
bool SignTransport::OpenSignPort() {
    closePort();
    if (stopRequested())
        return false;
    portFailed_ = false;
    lastWaitHeardNothing_ = false;
    port_ = factory_();
    if (!port_) {
        portFailed_ = true;
        observer_->portError(keyedError(ErrorKind::Port, portPath_, messages::kPortLayerMissing));
        return false;
    }
    if (auto opened = port_->open(portPath_); !opened) {
        port_.reset();
        portFailed_ = true;
        observer_->portError(opened.error());
        return false;
    }
    return true;
}

// The pause gets a margin on top. Without an awaited answer, or when no late answer is possible,
// the pause is slept and then the port is opened. Otherwise the pause is spent listening on the
// newly opened port.
bool SignTransport::openForExchange(std::int64_t pauseMs, bool answerAwaited) {
    const std::int64_t pause = pauseMs + timing_.exchangePauseMarginMs;
    if (!answerAwaited || !lateAnswerPossible()) {
        PumpDelay(pause);
        return !stopRequested() && OpenSignPort();
    }
    // Nothing is written while listening, so the pause is silence on the line all the same.
    const std::int64_t start = clock_.steadyMs();
    // start is read before closing, so the time spent draining and closing counts toward the
    // pause.
    closePort();
    if (stopRequested() || !OpenSignPort())
        return false;
    listenUntilQuiet(start + pause);
    return !stopRequested();
}

void SignTransport::settleLateAnswers() {
    if (isOpen() && lateAnswerPossible())
        listenUntilQuiet(clock_.steadyMs());
}

// The end is the later of earliestEndMs and lateAnswerQuietMs after the last timeout or the last
// heard byte, and every byte read moves it forward. With a timeout at 1000, a quiet time of 300
// and an earliest end of 1200, the end is 1300; a byte heard at 1250 pushes it to 1550.
void SignTransport::listenUntilQuiet(std::int64_t earliestEndMs) {
    while (!stopRequested() && isOpen()) {
        const std::int64_t quietSince = std::max(lateAnswerSince_.value_or(0), lastByteHeardMs_);
        const std::int64_t end = std::max(earliestEndMs, quietSince + timing_.lateAnswerQuietMs);
        const std::int64_t now = clock_.steadyMs();
        if (now >= end)
            break;
        if (const std::size_t n = port_->bytesWaiting(); n > 0) {
            (void)readPort(n); // an answer to a frame whose wait is over: not this frame's
            continue;
        }
        awaitInput(end - now);
    }
    if (!stopRequested())
        lateAnswerSince_.reset();
}

bool SignTransport::isOpen() const {
    return port_ && port_->isOpen();
}

// When stopping, queued output is thrown away so that closing does not wait for it; otherwise
// every written byte leaves the line before the close.
void SignTransport::closePort() {
    if (port_) {
        if (stopRequested())
            port_->discardOutput();
        else
            port_->drain(stop_);
        port_->close();
        port_.reset();
    }
}

void SignTransport::purge(bool abortPending) {
    if (isOpen())
        port_->purgeReceive(abortPending);
}

// The frame goes out in runs that each begin at a 0xF0. For 55 FF F0 01 F0 the writes are [55 FF],
// pause, [F0 01], pause, [F0]. A refused write marks the port as failed.
bool SignTransport::writeFrame(ByteView frame) {
    if (!isOpen())
        return false;
    std::size_t written = 0;
    // What left for the sign is reported once the frame ends, however it ends.
    const auto report = [&] {
        if (written > 0)
            observer_->bytesExchanged(ByteDirection::Sent, frame.first(written));
    };
    while (written < frame.size()) {
        if (stopRequested()) {
            report();
            return false;
        }
        if (frame[written] == 0xF0) {
            PumpDelay(timing_.pauseBeforeF0Ms + timing_.f0PauseMarginMs);
            if (stopRequested()) {
                report();
                return false;
            }
        }
        // The run goes up to the next 0xF0 (which needs its pause) or the end of the frame.
        const auto runEnd = std::find(frame.begin() + static_cast<std::ptrdiff_t>(written) + 1,
                                      frame.end(), std::uint8_t{0xF0});
        const std::size_t length = static_cast<std::size_t>(runEnd - frame.begin()) - written;
        if (!port_->write(frame.subspan(written, length))) {
            report();
            portFailed_ = true;
            observer_->portError(
                keyedError(ErrorKind::Port, portPath_, messages::kPortLineLost, {portPath_}));
            return false;
        }
        written += length;
    }
    report();
    return true;
}

Bytes SignTransport::readPort(std::size_t n) {
    Bytes got = port_->read(n);
    if (!got.empty()) {
        // This time stamp is what listenUntilQuiet measures quiet from.
        lastByteHeardMs_ = clock_.steadyMs();
        observer_->bytesExchanged(ByteDirection::Received, got);
    }
    return got;
}

void SignTransport::awaitInput(std::int64_t maxMs) {
    if (maxMs <= 0 || stopRequested())
        return;
    // A port that cannot wait for input gets a sleep of at most pollMs, after which the caller
    // polls again.
    if (!port_->waitForInput(maxMs, stop_))
        clock_.sleepUnlessStopped(std::min(maxMs, timing_.pollMs), stop_);
}

void SignTransport::noteWaitEnded(bool heard, bool timedOut) {
    // Only a timeout with no byte heard counts as silence, and only a timeout starts the time from
    // which late answers are awaited.
    lastWaitHeardNothing_ = !heard && timedOut;
    if (timedOut)
        lateAnswerSince_ = clock_.steadyMs();
}

bool SignTransport::timeLeft(std::int64_t start, std::int64_t limitMs) const {
    return !stopRequested() && clock_.steadyMs() - start < limitMs;
}

bool SignTransport::WaitAck(std::uint8_t expected) {
    if (!isOpen())
        return false;
    const std::int64_t start = clock_.steadyMs();
    while (timeLeft(start, timing_.ackLimitMs)) {
        const std::size_t n = port_->bytesWaiting();
        // More waiting bytes than an acknowledgement can explain are thrown away, the port is
        // closed, and the wait fails.
        if (n > timing_.ackOverflowBytes) {
            noteWaitEnded(true, false);
            port_->purgeReceive(false);
            closePort();
            return false;
        }
        if (n >= 1) {
            const Bytes got = readPort(n);
            noteWaitEnded(!got.empty(), false);
            // Only the first byte of what arrived is compared; the rest is read and dropped.
            return !got.empty() && got.front() == expected;
        }
        awaitInput(timing_.ackLimitMs - (clock_.steadyMs() - start));
    }
    // A wait ended by a stop counts as no timeout, so it neither marks the sign silent nor waits
    // for late answers.
    noteWaitEnded(false, !stopRequested());
    return false;
}

std::optional<Bytes> SignTransport::waitEscapedAnswer(std::size_t length, EscapedWaitMode mode,
                                                      std::optional<std::int64_t> limitMs) {
    if (!isOpen())
        return std::nullopt;
    const bool strict = mode == EscapedWaitMode::Strict;
    // EV waits "while no more than 4999 ms have passed", E "while less than 8000".
    const std::int64_t limit =
        limitMs.value_or(strict ? timing_.answerLimitMs : timing_.versionPollLimitMs + 1);
    const std::int64_t start = clock_.steadyMs();
    bool heard = false;
    while (timeLeft(start, limit)) {
        const std::size_t n = port_->bytesWaiting();
        heard = heard || n > 0;
        // A block of the answer's length that does not begin with 7E ends a Strict wait; otherwise
        // it is dropped and the wait goes on.
        if (n >= length) {
            Bytes answer = readPort(length);
            if (answer.size() == length && answer.front() == 0x7E) {
                noteWaitEnded(true, false);
                return answer;
            }
            if (strict) {
                noteWaitEnded(true, false);
                return std::nullopt;
            }
            continue;
        }
        awaitInput(limit - (clock_.steadyMs() - start));
    }
    noteWaitEnded(heard, !stopRequested());
    return std::nullopt;
}

bool SignTransport::waitEcho(ByteView expected) {
    if (!isOpen())
        return false;
    const std::int64_t start = clock_.steadyMs();
    bool heard = false;
    while (timeLeft(start, timing_.answerLimitMs)) {
        const std::size_t n = port_->bytesWaiting();
        heard = heard || n > 0;
        // A block that does not match the echo is dropped, and the wait goes on for the rest of
        // answerLimitMs.
        if (n >= expected.size()) {
            const Bytes got = readPort(expected.size());
            if (std::equal(got.begin(), got.end(), expected.begin(), expected.end())) {
                noteWaitEnded(true, false);
                return true;
            }
            continue;
        }
        awaitInput(timing_.answerLimitMs - (clock_.steadyMs() - start));
    }
    noteWaitEnded(heard, !stopRequested());
    return false;
}

std::optional<Bytes> SignTransport::shortStepExchange(ByteView frame, std::size_t answerLength) {
    bool heard = false;
    // Each attempt clears the receive buffer, aborting pending reads, and writes the frame again.
    // heard adds up over all attempts, so the sign counts as silent only if no attempt got a byte.
    for (int attempt = 0; attempt < timing_.shortStepAttempts && isOpen() && !stopRequested();
         ++attempt) {
        port_->purgeReceive(true);
        if (!writeFrame(frame))
            return std::nullopt;
        const std::int64_t start = clock_.steadyMs();
        // The limit is inclusive here, which is why the wait below adds 1 ms.
        while (clock_.steadyMs() - start <= timing_.shortStepLimitMs && !stopRequested()) {
            const std::size_t n = port_->bytesWaiting();
            heard = heard || n > 0;
            if (n >= answerLength) {
                Bytes answer = readPort(answerLength);
                if (answer.size() == answerLength) {
                    noteWaitEnded(true, false);
                    return answer;
                }
            }
            awaitInput(timing_.shortStepLimitMs + 1 - (clock_.steadyMs() - start));
        }
    }
    // A port closed during the attempts is not counted as a timeout.
    noteWaitEnded(heard, isOpen() && !stopRequested());
    return std::nullopt;
}

} // namespace halvane::link
