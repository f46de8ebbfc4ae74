#include "core/link/CommandSenders.h"

#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "core/link/EscapedFrame.h"
#include "core/link/LinkMessages.h"

namespace halvane::link {

bool CommandSenders::beginExchange(std::int64_t delayMs, bool abortFirst, bool answerAwaited) {
    if (!transport_.openForExchange(delayMs, answerAwaited)) {
        transport_.closePort();
        return false;
    }
    if (abortFirst)
        transport_.purge(true);
    transport_.purge(false);
    return true;
}

bool CommandSenders::settle(bool ok) {
    if (ok)
        lastOutcome_ = ExchangeOutcome::Ok;
    else if (transport_.stopRequested())
        lastOutcome_ = ExchangeOutcome::Stopped;
    else
        lastOutcome_ =
            transport_.portFailed() ? ExchangeOutcome::PortError : ExchangeOutcome::AnswerError;
    return ok;
}

bool CommandSenders::reportOutcome(bool ok) {
    // A stopped exchange is neither a success nor the sign's failure: nothing is shown.
    if (!ok && transport_.stopRequested())
        return false;
    if (ok)
        transport_.observer().reportSuccess();
    else
        transport_.observer().reportFailure();
    return ok;
}

std::optional<bool> CommandSenders::acknowledged(std::string_view address, std::uint8_t command,
                                                 ByteView body, std::uint8_t expected,
                                                 std::int64_t delayMs, bool abortFirst) {
    if (!beginExchange(delayMs, abortFirst)) {
        settle(false);
        return std::nullopt;
    }
    const bool written = transport_.writeFrame(buildCommandExchange(address, command, body));
    const bool ok = written && transport_.WaitAck(expected);
    transport_.closePort();
    settle(ok);
    if (!written && transport_.portFailed())
        return std::nullopt;
    return ok;
}

bool CommandSenders::sendS1(std::string_view address, std::uint8_t command, ByteView body) {
    const auto ok = acknowledged(address, command, body, s1ExpectedAck(command, body),
                                 transport_.timing().exchangeDelayMs, false);
    return ok ? reportOutcome(*ok) : false;
}

bool CommandSenders::sendS2(std::string_view address, std::uint8_t command, ByteView body) {
    const auto ok =
        acknowledged(address, command, body, kAckOk, transport_.timing().settingDelayMs, true);
    return ok ? reportOutcome(*ok) : false;
}

bool CommandSenders::sendS3(std::string_view address, std::uint8_t command, ByteView body,
                            std::uint8_t expected) {
    const auto ok =
        acknowledged(address, command, body, expected, transport_.timing().exchangeDelayMs, false);
    if (!ok)
        return false;
    if (!*ok && !transport_.stopRequested()) {
        transport_.observer().status(StatusKey::AnswerError, StatusColour::Red);
        transport_.observer().showHelpPanel(true);
    }
    return *ok;
}

std::optional<Bytes> CommandSenders::escapedExchange(std::string_view address, std::uint8_t command,
                                                     ByteView data, EscapedWaitMode mode) {
    if (!settle(beginExchange(transport_.timing().exchangeDelayMs)))
        return std::nullopt;
    std::optional<Bytes> answer;
    if (transport_.writeFrame(buildEscapedFrame(address, command, data, crcPolynomial_)))
        answer = transport_.waitEscapedAnswer(expectedEscapedAnswerLength(command), mode);
    transport_.closePort();
    settle(answer.has_value());
    return answer;
}

std::optional<Bytes> CommandSenders::sendE(std::string_view address, std::uint8_t command,
                                           ByteView data) {
    return escapedExchange(address, command, data, EscapedWaitMode::Strict);
}

std::optional<Bytes> CommandSenders::sendEV(std::string_view address, std::uint8_t command,
                                            ByteView data) {
    return escapedExchange(address, command, data, EscapedWaitMode::SkipBadStart);
}

bool CommandSenders::sendW(std::string_view address, std::uint8_t command, ByteView body) {
    if (!settle(beginExchange(transport_.timing().exchangeDelayMs, false, false)))
        return false;
    const bool ok = transport_.writeFrame(buildCommandExchange(address, command, body));
    transport_.closePort();
    return settle(ok);
}

bool CommandSenders::sendR(std::string_view address, std::uint8_t command, ByteView body,
                           ByteView expectedEcho) {
    if (!settle(beginExchange(transport_.timing().exchangeDelayMs)))
        return false;
    const bool ok = transport_.writeFrame(buildCommandExchange(address, command, body)) &&
                    transport_.waitEcho(expectedEcho);
    transport_.closePort();
    return settle(ok);
}

bool CommandSenders::sendRaw(ByteView bytes) {
    if (!settle(beginExchange(transport_.timing().exchangeDelayMs, false, false)))
        return false;
    const bool ok = transport_.writeFrame(bytes);
    transport_.closePort();
    return settle(ok);
}

bool CommandSenders::setMaster(std::string_view address, std::string_view masterAddress) {
    return sendS2(address, kSetMaster, setMasterBody(masterAddress));
}

bool CommandSenders::setClock(std::string_view address) {
    return sendS1(address, kSetClock, clockBody(transport_.clock().localNow()));
}

bool CommandSenders::setBrightness(std::string_view address, bool specialProgram, int level) {
    return sendS2(address, specialProgram ? kSpecialBrightness : kNormalBrightness,
                  brightnessBody(level));
}

bool CommandSenders::setOutline(std::string_view address, int value) {
    return sendS2(address, kOutline, outlineBody(value));
}

bool CommandSenders::setTemperatureCorrection(std::string_view address, int value) {
    return sendS2(address, kTemperatureCorrection, temperatureBody(value));
}

bool CommandSenders::setStyle(std::string_view address, int index) {
    return sendS1(address, kSetStyle, styleBody(index));
}

bool CommandSenders::rotate(std::string_view address, int index) {
    return sendS1(address, kRotate, rotateBody(index));
}

bool CommandSenders::deleteAll() {
    return sendS1(kBroadcastAddress, kDeleteAll, {});
}

bool CommandSenders::sendRandomList(std::string_view address, ByteView list) {
    const Bytes body = randomListBody(list);
    return sendS3(address, kRandomList, body, body.back());
}

bool CommandSenders::sendRandomSwitch(std::string_view address, bool enabled) {
    return sendS3(address, kRandomSwitch, randomSwitchBody(enabled), enabled ? 1 : 0);
}

Result<SignVersion> CommandSenders::queryVersion(std::string_view address, EscapedWaitMode mode,
                                                 char decimalSeparator) {
    const auto answer = escapedExchange(address, kVersionQuery, {}, mode);
    if (!answer)
        return keyedError(ErrorKind::Answer, "", messages::kSignNoVersionAnswer);
    return parseVersionAnswer(*answer, decimalSeparator);
}

Result<void> CommandSenders::sendEscapedCommand(std::string_view address, std::uint8_t command,
                                                ByteView data) {
    const auto answer = sendE(address, command, data);
    if (!answer)
        return keyedError(ErrorKind::Answer, "", messages::kSignNoAnswer);
    return checkStatusAnswer(*answer);
}

bool CommandSenders::setSummerTime(std::string_view address, bool on) {
    JobObserver& observer = transport_.observer();
    observer.progress(0);
    transport_.PumpDelay(transport_.timing().exchangeDelayMs);
    if (transport_.stopRequested() || !transport_.OpenSignPort()) {
        transport_.closePort();
        return settle(false);
    }
    auto fail = [&] {
        transport_.closePort();
        settle(false);
        // A lost line has been reported as the port error already.
        return transport_.portFailed() ? false : reportOutcome(false);
    };
    const auto settingsBytes =
        transport_.shortStepExchange(buildCommandExchange(address, kReadServiceSettings, {}), 4);
    if (!settingsBytes)
        return fail();
    observer.progress(33);
    ServiceSettings s = ServiceSettings::fromBytes(*settingsBytes);
    const std::uint8_t wanted = on ? 1 : 0;
    if (s.summerTime == wanted) {
        transport_.closePort();
        return reportOutcome(settle(true));
    }
    s.summerTime = wanted;

    const auto counterBytes =
        transport_.shortStepExchange(buildCommandExchange(address, kReadCounter, {}), 2);
    if (!counterBytes)
        return fail();
    applyCounterToMonthCount(s,
                             (static_cast<unsigned>((*counterBytes)[0]) << 8) | (*counterBytes)[1]);
    observer.progress(66);

    const Bytes body = serviceSettingsBody(s);
    const auto echo =
        transport_.shortStepExchange(buildCommandExchange(address, kWriteServiceSettings, body), 1);
    if (!echo || echo->front() != body.back())
        return fail();
    transport_.closePort();
    return reportOutcome(settle(true));
}

bool CommandSenders::writeServiceSettings(std::string_view address,
                                          const ServiceSettings& settings) {
    if (!sendW(address, kWriteServiceSettings, serviceSettingsBody(settings)))
        return false;
    transport_.PumpDelay(100);
    if (transport_.stopRequested())
        return settle(false);
    const auto expected = settings.bytes();
    return sendR(address, kReadServiceSettings, {}, expected);
}

bool CommandSenders::sendStartDisplay() {
    return sendRaw(bytesOf(kStartDisplay));
}

} // namespace halvane::link
