#pragma once
// The steps of one exchange with the sign, on the calling (link worker) thread: the pauses,
// opening the port, writing a frame, and the waits for the sign's answer. Every pause and
// every time limit goes through the injected Clock, so tests run on a VirtualClock.
//
// The port is opened for each exchange and closed after it; nothing of the line survives an
// exchange except the port path. Command senders (CommandSenders.h) put the steps together:
//
//   PumpDelay(200) -> OpenSignPort() -> purge -> writeFrame -> one wait -> closePort()

#include "core/app/Clock.h"
#include "core/link/JobObserver.h"
#include "core/link/SerialPort.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace halvane::link {

// Time limits and pauses of the waits (milliseconds), named as the sign needs them.
struct TransportTiming {
    std::int64_t exchangeDelayMs = 200; // before opening the port
    std::int64_t settingDelayMs = 2000; // before the acknowledged setting commands (S2)
    std::int64_t pauseBeforeF0Ms = 5;   // before every 0xF0 byte written
    // The sign needs "at least" each pause above. A USB adapter's tcdrain can return while its
    // chip still holds a few bytes, so the silence on the wire may be shorter than the pause
    // the program spent; these margins cover that (a 64-byte chip buffer is 67 ms at 9600 baud,
    // but the adapters in use empty theirs within a couple of milliseconds of the driver's).
    std::int64_t exchangePauseMarginMs = 10;
    std::int64_t f0PauseMarginMs = 2;
    // After an answer wait ran out, the unanswered frame's answer may still come, and a
    // one-byte acknowledgement does not say which frame it answers. Before the next frame
    // that awaits an answer, the line must have been quiet this long (since the wait ran out
    // and since the last byte heard): answers up to twice the acknowledgement limit late are
    // thrown away instead of being taken for the next frame's.
    std::int64_t lateAnswerQuietMs = 5000;
    std::int64_t ackLimitMs = 5000;         // WaitAck
    std::size_t ackOverflowBytes = 11;      // more than this where one byte is awaited: fail
    std::int64_t answerLimitMs = 8000;      // escaped answers and the echo wait
    std::int64_t versionPollLimitMs = 4999; // the upgrade window's version query (EV)
    std::int64_t shortStepLimitMs = 499;    // one attempt of the summer-time exchange
    int shortStepAttempts = 3;
    std::int64_t pollMs = 1; // between two looks at the waiting bytes
};

// How the escaped-answer wait treats an answer whose first byte is not 0x7E.
enum class EscapedWaitMode {
    Strict,       // sender E: the exchange fails
    SkipBadStart, // sender EV: the answer is dropped and the wait goes on
};

class SignTransport {
  public:
    SignTransport(app::Clock& clock, SerialPortFactory factory, JobObserver& observer,
                  TransportTiming timing = {});
    ~SignTransport();
    SignTransport(const SignTransport&) = delete;
    SignTransport& operator=(const SignTransport&) = delete;

    // The device the next OpenSignPort opens (chosen by PortSelection / detection).
    void setPortPath(std::string path) { portPath_ = std::move(path); }
    const std::string& portPath() const { return portPath_; }

    app::Clock& clock() { return clock_; }
    JobObserver& observer() { return *observer_; }
    void setObserver(JobObserver& observer) { observer_ = &observer; }
    const TransportTiming& timing() const { return timing_; }

    // A stop request on this token ends every pause and wait at once (they then report
    // failure) and makes writeFrame refuse further bytes; closePort then throws the queued
    // bytes away instead of letting them out. stopRequested() tells callers why a step failed.
    void setStopToken(std::stop_token token) { stop_ = std::move(token); }
    bool stopRequested() const { return stop_.stop_requested(); }

    // Returns after at least ms milliseconds of silence on the line: while the port is open,
    // the bytes already written are first let out (SerialPort::drain), since a pause spent
    // while they are still queued would never reach the sign. On the worker thread the wait
    // is a plain sleep: the window it once kept alive now runs on its own thread. Ends at once
    // on a stop request.
    void PumpDelay(std::int64_t ms);

    // Opens and configures the port at portPath(). On failure the observer gets portError
    // (the port error window) and false comes back.
    bool OpenSignPort();

    // The start of an exchange: the pause before it (pauseMs and the margin), then
    // OpenSignPort. When an earlier answer wait ran out and this exchange awaits an answer,
    // the port is opened first and the pause is spent listening, until the line has been
    // quiet for lateAnswerQuietMs (late answers are read and thrown away). False when the
    // port did not open or a stop was requested.
    bool openForExchange(std::int64_t pauseMs, bool answerAwaited = true);
    // On an open port, before a frame other than the one last written: when a late answer may
    // still come, listens until the line has been quiet long enough (see above).
    void settleLateAnswers();
    // An answer wait has run out since the line was last quiet long enough.
    bool lateAnswerPossible() const { return lateAnswerSince_.has_value(); }
    // The last answer wait ran out without a single byte from the sign (not a wrong answer,
    // not a port failure, not a stop).
    bool lastWaitHeardNothing() const { return lastWaitHeardNothing_; }
    bool isOpen() const;
    // The last opening failed, or the line refused a byte since then: the exchange ended on a
    // port failure (reported as the port error), not on a missing or wrong answer.
    bool portFailed() const { return portFailed_; }
    // Lets the written bytes leave the line, then closes. Safe when nothing is open. The
    // pause before the next opening thus starts when the line is quiet.
    void closePort();
    // Throws away received bytes (and, with abortPending, reads in progress).
    void purge(bool abortPending = false);

    // Writes the bytes, pausing before every 0xF0 byte (the sign needs the time to tell a data
    // byte 0xF0 from its own markers; the pause starts once the bytes before it have left the
    // line). Each run of bytes between two pauses goes to the port in one write. False when the
    // port refused a byte: the line is lost, the port error is reported (JobObserver::portError)
    // and portFailed() tells so until the next opening.
    bool writeFrame(ByteView frame);

    // Waits up to 5000 ms for a one-byte acknowledgement. More than 11 bytes waiting means the
    // line is talking about something else: purge, close the port and fail at once. Otherwise
    // the first batch of bytes is read and only its first byte counts.
    //
    // No separate acknowledgement timer runs beside this wait: on the worker thread nothing
    // needs keeping alive, and such a timer could never change the outcome the first byte
    // gives here, only delay it until the full 5000 ms.
    bool WaitAck(std::uint8_t expected);

    // Waits for an escaped answer of exactly length bytes (19, or 20 for the version query)
    // and reads it in one read as soon as it is there; later bytes stay in the buffer for the
    // next exchange's purge. Nothing on timeout or, in Strict mode, on a first byte other than
    // 0x7E. limitMs defaults to 8000 ms (Strict) or 4999 ms (SkipBadStart).
    std::optional<Bytes> waitEscapedAnswer(std::size_t length, EscapedWaitMode mode,
                                           std::optional<std::int64_t> limitMs = std::nullopt);

    // Reads groups of 4 bytes for up to 8000 ms until one equals expected.
    bool waitEcho(ByteView expected);

    // One step of the summer-time exchange: up to 3 attempts, each purging (clear and abort),
    // writing frame and waiting no more than 499 ms for answerLength bytes.
    std::optional<Bytes> shortStepExchange(ByteView frame, std::size_t answerLength);

  private:
    bool timeLeft(std::int64_t start, std::int64_t limitMs) const;
    // Reads up to n bytes and reports what came to the observer.
    Bytes readPort(std::size_t n);
    // Blocks until bytes may be waiting, at most maxMs (a short pause on the clock where the
    // port cannot wait for its input).
    void awaitInput(std::int64_t maxMs);
    // An answer wait ended: heard says whether any byte came; timedOut whether it ran out.
    void noteWaitEnded(bool heard, bool timedOut);
    // Listens on the open port until the line has been quiet long enough after the last
    // answer wait that ran out, and for at least until earliestEndMs.
    void listenUntilQuiet(std::int64_t earliestEndMs);

    app::Clock& clock_;
    SerialPortFactory factory_;
    JobObserver* observer_;
    TransportTiming timing_;
    std::string portPath_;
    std::unique_ptr<SerialPort> port_;
    bool portFailed_ = false;
    std::stop_token stop_;
    // When the last answer wait ran out, while the line has not been quiet since.
    std::optional<std::int64_t> lateAnswerSince_;
    std::int64_t lastByteHeardMs_ = 0;
    bool lastWaitHeardNothing_ = false;
};

} // namespace halvane::link
