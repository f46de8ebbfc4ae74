#include "core/link/Transport.h"

#include "core/link/LinkMessages.h"

namespace halvane::link {

SignTransport::SignTransport(app::Clock& clock, SerialPortFactory factory, JobObserver& observer,
                             TransportTiming timing)
    : clock_(clock), factory_(std::move(factory)), observer_(&observer), timing_(timing) {}

SignTransport::~SignTransport() {
    closePort();
}

void SignTransport::PumpDelay(std::int64_t ms) {
    if (stopRequested())
        return;
    if (isOpen())
        port_->drain();
    const std::int64_t start = clock_.steadyMs();
    while (clock_.steadyMs() - start < ms && !stopRequested())
        clock_.sleepUnlessStopped(ms - (clock_.steadyMs() - start), stop_);
}

bool SignTransport::OpenSignPort() {
    closePort();
    if (stopRequested())
        return false;
    portFailed_ = false;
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

bool SignTransport::isOpen() const {
    return port_ && port_->isOpen();
}

void SignTransport::closePort() {
    if (port_) {
        if (stopRequested())
            port_->discardOutput();
        else
            port_->drain();
        port_->close();
        port_.reset();
    }
}

void SignTransport::purge(bool abortPending) {
    if (isOpen())
        port_->purgeReceive(abortPending);
}

bool SignTransport::writeFrame(ByteView frame) {
    if (!isOpen())
        return false;
    std::size_t written = 0;
    // What left for the sign is reported once the frame ends, however it ends.
    const auto report = [&] {
        if (written > 0)
            observer_->bytesExchanged(ByteDirection::Sent, frame.first(written));
    };
    for (std::uint8_t b : frame) {
        if (stopRequested()) {
            report();
            return false;
        }
        if (b == 0xF0)
            PumpDelay(timing_.pauseBeforeF0Ms);
        if (!port_->writeByte(b)) {
            report();
            portFailed_ = true;
            observer_->portError(
                keyedError(ErrorKind::Port, portPath_, messages::kPortLineLost, {portPath_}));
            return false;
        }
        ++written;
    }
    report();
    return true;
}

Bytes SignTransport::readPort(std::size_t n) {
    Bytes got = port_->read(n);
    if (!got.empty())
        observer_->bytesExchanged(ByteDirection::Received, got);
    return got;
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
        if (n > timing_.ackOverflowBytes) {
            port_->purgeReceive(false);
            closePort();
            return false;
        }
        if (n >= 1) {
            const Bytes got = readPort(n);
            return !got.empty() && got.front() == expected;
        }
        clock_.sleepMs(timing_.pollMs);
    }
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
    while (timeLeft(start, limit)) {
        if (port_->bytesWaiting() >= length) {
            Bytes answer = readPort(length);
            if (answer.size() == length && answer.front() == 0x7E)
                return answer;
            if (strict)
                return std::nullopt;
            continue;
        }
        clock_.sleepMs(timing_.pollMs);
    }
    return std::nullopt;
}

bool SignTransport::waitEcho(ByteView expected) {
    if (!isOpen())
        return false;
    const std::int64_t start = clock_.steadyMs();
    while (timeLeft(start, timing_.answerLimitMs)) {
        if (port_->bytesWaiting() >= expected.size()) {
            const Bytes got = readPort(expected.size());
            if (std::equal(got.begin(), got.end(), expected.begin(), expected.end()))
                return true;
            continue;
        }
        clock_.sleepMs(timing_.pollMs);
    }
    return false;
}

std::optional<Bytes> SignTransport::shortStepExchange(ByteView frame, std::size_t answerLength) {
    for (int attempt = 0; attempt < timing_.shortStepAttempts && isOpen() && !stopRequested();
         ++attempt) {
        port_->purgeReceive(true);
        if (!writeFrame(frame))
            return std::nullopt;
        const std::int64_t start = clock_.steadyMs();
        while (clock_.steadyMs() - start <= timing_.shortStepLimitMs && !stopRequested()) {
            if (port_->bytesWaiting() >= answerLength) {
                Bytes answer = readPort(answerLength);
                if (answer.size() == answerLength)
                    return answer;
            }
            clock_.sleepMs(timing_.pollMs);
        }
    }
    return std::nullopt;
}

} // namespace halvane::link
