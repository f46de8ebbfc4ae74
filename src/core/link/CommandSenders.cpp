/*
 * Runs each exchange with the sign as one open, write, wait and close cycle on the shared
 * SignTransport and records how it ended. beginExchange opens and purges, the routine writes and
 * waits for the answer its kind needs, the port is closed on every path, and settle turns the
 * result into lastOutcome_. Command functions only build a body and pick a routine; S1, S2 and the
 * summer-time exchange then report success or failure through reportOutcome unless a stop was
 * requested. The summer-time exchange keeps one opening for several short steps and checks every
 * answer it gets.
 */
#include "core/link/CommandSenders.h"

#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "core/link/EscapedFrame.h"
#include "core/link/LinkMessages.h"

#include <algorithm>

namespace halvane::link {

// A failed open still closes the port before false is returned.
bool CommandSenders::beginExchange(std::int64_t delayMs, bool abortFirst, bool answerAwaited) {
    if (!transport_.openForExchange(delayMs, answerAwaited)) {
        transport_.closePort();
        return false;
    }
    // The aborting purge, when asked for, comes before the plain purge, which every exchange gets.
    if (abortFirst)
        transport_.purge(true);
    transport_.purge(false);
    return true;
}

// A stop counts before a port failure: a stopped exchange that also broke the port is recorded as
// Stopped, not PortError.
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

// Nothing when the port did not open or the write failed on the port; false when the write failed
// otherwise or the expected byte did not come.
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
    // A port failure returns false without a success or failure report.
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
    // S3 never reports success; a wrong or missing answer shows the answer-error status in red and
    // opens the help panel, unless a stop was requested.
    if (!*ok && !transport_.stopRequested()) {
        transport_.observer().status(StatusKey::AnswerError, StatusColour::Red);
        transport_.observer().showHelpPanel(true);
    }
    return *ok;
}

std::optional<Bytes> CommandSenders::escapedExchange(std::string_view address, std::uint8_t command,
                                                     ByteView data, EscapedWaitMode mode) {
    // settle records a failed open in lastOutcome_ before nothing is returned.
    if (!settle(beginExchange(transport_.timing().exchangeDelayMs)))
        return std::nullopt;
    std::optional<Bytes> answer;
    // The answer is awaited only when the whole frame was written; its length is 20 for the
    // version query, 19 otherwise.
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
    // No answer is awaited, so the exchange succeeds as soon as the frame is written.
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
    // The bytes go out as given, with no preamble or frame around them.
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
    // S3 expects the sign to send back the body's last byte.
    return sendS3(address, kRandomList, body, body.back());
}

bool CommandSenders::sendRandomSwitch(std::string_view address, bool enabled) {
    // The expected answer is the switch value itself, 1 or 0.
    return sendS3(address, kRandomSwitch, randomSwitchBody(enabled), enabled ? 1 : 0);
}

Result<SignVersion> CommandSenders::queryVersion(std::string_view address, EscapedWaitMode mode,
                                                 char decimalSeparator) {
    // mode chooses between E's strict wait and EV's skipping of answers with a bad start; both
    // share escapedExchange.
    const auto answer = escapedExchange(address, kVersionQuery, {}, mode);
    if (!answer)
        return keyedError(ErrorKind::Answer, "", messages::kSignNoVersionAnswer);
    return parseVersionAnswer(*answer, decimalSeparator);
}

Result<void> CommandSenders::sendEscapedCommand(std::string_view address, std::uint8_t command,
                                                ByteView data) {
    // A missing answer and a nonzero status both become Answer errors; checkStatusAnswer also
    // rejects a wrong first byte.
    const auto answer = sendE(address, command, data);
    if (!answer)
        return keyedError(ErrorKind::Answer, "", messages::kSignNoAnswer);
    return checkStatusAnswer(*answer);
}

namespace {

// As between the upgrade's service write and its read-back: the sign stores the values first.
constexpr std::int64_t kServiceReadBackDelayMs = 100;

Error signNoAnswer() {
    return keyedError(ErrorKind::Answer, "", messages::kSignNoAnswer);
}

Error answerUntrusted() {
    return keyedError(ErrorKind::Answer, "", messages::kSignAnswerUntrusted);
}

// One short step taken twice. Its answer has no checksum, so it counts only when a second
// reading gives the same bytes: a byte the line changed once does not pass for the sign's.
Result<Bytes> readTwiceAlike(SignTransport& transport, ByteView frame, std::size_t length) {
    const auto first = transport.shortStepExchange(frame, length);
    if (!first)
        return signNoAnswer();
    const auto second = transport.shortStepExchange(frame, length);
    if (!second)
        return signNoAnswer();
    if (*first != *second)
        return answerUntrusted();
    return *first;
}

// The three steps on the opened port, with every check the exchange allows: the settings and
// the counter read twice alike, the settings within their ranges, the echo of the write and a
// read-back of what was written. Settings that fail a check are never written back.
Result<void> summerTimeSteps(SignTransport& transport, std::string_view address, bool on) {
    // This read frame is kept for the read-back after the write.
    const Bytes readFrame = buildCommandExchange(address, kReadServiceSettings, {});
    const auto read = readTwiceAlike(transport, readFrame, 4);
    if (!read)
        return read.error();
    ServiceSettings settings = ServiceSettings::fromBytes(*read);
    if (!plausibleServiceSettings(settings))
        return answerUntrusted();
    // Progress 33 after a trusted read, 66 once the settings to write are ready.
    transport.observer().progress(33);

    // A sign that reads as already set gets its own values back unchanged rather than being
    // believed at once: a first byte changed on the line reads as "already on" just as well,
    // and only the echo and the read-back of a write can show it.
    const std::uint8_t wanted = on ? 1 : 0;
    // The counter is read and applied only when summer time changes; otherwise the settings read
    // are written back as they stand.
    if (settings.summerTime != wanted) {
        settings.summerTime = wanted;
        const auto counter =
            readTwiceAlike(transport, buildCommandExchange(address, kReadCounter, {}), 2);
        if (!counter)
            return counter.error();
        // The two counter bytes are big-endian: 01 2C gives 300.
        applyCounterToMonthCount(settings,
                                 (static_cast<unsigned>((*counter)[0]) << 8) | (*counter)[1]);
    }
    transport.observer().progress(66);

    const Bytes body = serviceSettingsBody(settings);
    const auto echo =
        transport.shortStepExchange(buildCommandExchange(address, kWriteServiceSettings, body), 1);
    if (!echo)
        return signNoAnswer();
    // The one-byte echo must equal the body's last byte before the read-back is tried.
    if (echo->front() != body.back())
        return answerUntrusted();
    transport.PumpDelay(kServiceReadBackDelayMs);
    const auto readBack = transport.shortStepExchange(readFrame, 4);
    if (!readBack)
        return signNoAnswer();
    const auto written = settings.bytes();
    // The read-back must match the written settings byte for byte and in length.
    if (!std::equal(readBack->begin(), readBack->end(), written.begin(), written.end()))
        return answerUntrusted();
    return {};
}

} // namespace

Result<void> CommandSenders::setSummerTime(std::string_view address, bool on) {
    transport_.observer().progress(0);
    // Starts as a Port error so a failed open needs no further branch.
    Result<void> outcome = Error(ErrorKind::Port, transport_.portPath());
    if (transport_.openForExchange(transport_.timing().exchangeDelayMs))
        outcome = summerTimeSteps(transport_, address, on);
    transport_.closePort();
    // settle sees only success or failure; lastOutcome_ then tells a stop and a port failure apart
    // from the sign's failure.
    settle(outcome.ok());
    // A stop is no failure to show, and a port failure has been shown as the port error.
    if (lastOutcome_ == ExchangeOutcome::Stopped)
        return Error(ErrorKind::Stopped);
    if (lastOutcome_ == ExchangeOutcome::PortError)
        return Error(ErrorKind::Port, transport_.portPath());
    // Only success and answer errors reach the observer's report.
    reportOutcome(outcome.ok());
    return outcome;
}

bool CommandSenders::writeServiceSettings(std::string_view address,
                                          const ServiceSettings& settings) {
    // A failed write ends here; its outcome is already settled.
    if (!sendW(address, kWriteServiceSettings, serviceSettingsBody(settings)))
        return false;
    transport_.PumpDelay(100);
    // A stop during the pause is recorded and ends the sequence before the read.
    if (transport_.stopRequested())
        return settle(false);
    const auto expected = settings.bytes();
    // The read has an empty body and must echo exactly the bytes just written.
    return sendR(address, kReadServiceSettings, {}, expected);
}

bool CommandSenders::sendStartDisplay() {
    // kStartDisplay is sent as its characters, one byte each.
    return sendRaw(bytesOf(kStartDisplay));
}

} // namespace halvane::link
