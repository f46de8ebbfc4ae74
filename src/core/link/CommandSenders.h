#pragma once
// The sender routines of the command set and one function per command. Each sender runs one
// whole exchange on a SignTransport (pause, open, purge, write, wait, close) and reports its
// outcome the way the progress window shows it:
//
//   S1  200 ms, purge, frame, WaitAck(0xAA or the style/rotation value)  -> SendingOk/AnswerError
//   S2  2000 ms, purge (clear and abort) + purge, frame, WaitAck(0xAA)    -> SendingOk/AnswerError
//   S3  200 ms, purge, frame, WaitAck(checksum or value)                  -> AnswerError only
//   E   200 ms, purge, escaped frame, 19/20-byte answer, strict 0x7E      -> nothing (caller)
//   EV  as E, 4999 ms, answers not starting with 0x7E are skipped        -> nothing
//   W   200 ms, purge, frame, no answer                                   -> nothing
//   R   200 ms, purge, frame, 4-byte echo                                 -> nothing
//   T   summer time: three short steps on one opening                     -> 33/66/100, outcome
//   raw 200 ms, purge, bytes as given                                     -> nothing
//
// A port that cannot be opened, or a line that refuses a byte, is reported through
// JobObserver::portError by the transport; the sender then returns failure and shows nothing
// further. Every sender returns its result so callers without a window (the CLI, the send
// job) can decide what comes next, and lastOutcome() says whether a failure was the port's or
// the sign's; a failed exchange never throws.

#include "core/Result.h"
#include "core/link/Answers.h"
#include "core/link/CommandSet.h"
#include "core/link/Crc16.h"
#include "core/link/Transport.h"

#include <optional>
#include <string_view>

namespace halvane::link {

// How the last exchange of a sender ended.
enum class ExchangeOutcome {
    Ok,
    AnswerError, // the sign did not answer, or answered wrongly
    PortError,   // the port did not open or the line refused a byte (the port error was shown)
    Stopped,     // a stop was requested (see SignTransport::setStopToken); nothing was shown
};

class CommandSenders {
  public:
    explicit CommandSenders(SignTransport& transport,
                            std::uint16_t crcPolynomial = kDefaultCrcPolynomial)
        : transport_(transport), crcPolynomial_(crcPolynomial) {}

    SignTransport& transport() { return transport_; }
    // The outcome of the most recent sender routine (Ok before the first one).
    ExchangeOutcome lastOutcome() const { return lastOutcome_; }
    std::uint16_t crcPolynomial() const { return crcPolynomial_; }

    // --- sender routines ---
    bool sendS1(std::string_view address, std::uint8_t command, ByteView body);
    bool sendS2(std::string_view address, std::uint8_t command, ByteView body);
    bool sendS3(std::string_view address, std::uint8_t command, ByteView body,
                std::uint8_t expected);
    // The answer bytes (19, or 20 for the version query) when they came and began with 0x7E.
    std::optional<Bytes> sendE(std::string_view address, std::uint8_t command, ByteView data = {});
    std::optional<Bytes> sendEV(std::string_view address, std::uint8_t command, ByteView data = {});
    // True when the frame was written.
    bool sendW(std::string_view address, std::uint8_t command, ByteView body);
    bool sendR(std::string_view address, std::uint8_t command, ByteView body,
               ByteView expectedEcho);
    bool sendRaw(ByteView bytes);

    // --- commands ---
    // 0xA0 (S2): master address, or kNoMasterAddress.
    bool setMaster(std::string_view address, std::string_view masterAddress);
    // 0xDA (S1): the clock from the transport clock's local time.
    bool setClock(std::string_view address);
    // 0xDC / 0xDE (S2): brightness level 0 automatic, 1..3 manual.
    bool setBrightness(std::string_view address, bool specialProgram, int level);
    // 0xE0 (S2): outline 0 ("BB1") or 1 ("BB2").
    bool setOutline(std::string_view address, int value);
    // 0xE1 (S2): temperature correction -10..10.
    bool setTemperatureCorrection(std::string_view address, int value);
    // 0xA3 (S1): hardware style index 0 ("DM13") or 1 ("595").
    bool setStyle(std::string_view address, int index);
    // 0xAB (S1): rotation index 0..2.
    bool rotate(std::string_view address, int index);
    // 0xA4 (S1) to every sign.
    bool deleteAll();
    // 0xF8 (S3): the random-play list.
    bool sendRandomList(std::string_view address, ByteView list);
    // 0xAC (S3): random play on or off.
    bool sendRandomSwitch(std::string_view address, bool enabled);
    // 0xE4 (E, or EV for the upgrade window's polling variant).
    // An Answer error when no answer came or it holds no readable version.
    Result<SignVersion> queryVersion(std::string_view address,
                                     EscapedWaitMode mode = EscapedWaitMode::Strict,
                                     char decimalSeparator = '.');
    // An escaped command answered with a status byte (begin/end transfer, data and animation
    // blocks): succeeds when the answer came and its status is 0, else an Answer error.
    Result<void> sendEscapedCommand(std::string_view address, std::uint8_t command, ByteView data);
    // The summer-time exchange (T) on one opening: read the service settings, read the
    // counter, write them back with summer time on or off, read them back. Its answers carry
    // no checksum: each reading is taken twice and must agree, the settings must lie in their
    // ranges, and the write's echo and read-back must match; a sign that reads as already set
    // gets its own values written back so that this is proven too. Progress 0, 33, 66, 100;
    // SendingOk or AnswerError. An Answer error says why (no answer, or kSignAnswerUntrusted);
    // a port failure (kind Port, shown as the port error) and a stop (kind Stopped) carry no
    // sentence.
    Result<void> setSummerTime(std::string_view address, bool on);
    // 0xA8 through W, 100 ms, then 0xA9 through R expecting the same four values back.
    bool writeServiceSettings(std::string_view address, const ServiceSettings& settings);
    // "Startdisplay" as raw bytes, after a full send.
    bool sendStartDisplay();

  private:
    // Pause, open, purge; false (port error already reported) when the port did not open.
    // answerAwaited: the exchange waits for an answer, so late answers to an earlier frame
    // are let go by first (SignTransport::openForExchange).
    bool beginExchange(std::int64_t delayMs, bool abortFirst = false, bool answerAwaited = true);
    // Records the outcome of an exchange that ended with ok; returns ok.
    bool settle(bool ok);
    // Nothing on a port failure (port not opened, byte refused); else whether the expected
    // byte came.
    std::optional<bool> acknowledged(std::string_view address, std::uint8_t command, ByteView body,
                                     std::uint8_t expected, std::int64_t delayMs, bool abortFirst);
    bool reportOutcome(bool ok);
    std::optional<Bytes> escapedExchange(std::string_view address, std::uint8_t command,
                                         ByteView data, EscapedWaitMode mode);

    SignTransport& transport_;
    std::uint16_t crcPolynomial_;
    ExchangeOutcome lastOutcome_ = ExchangeOutcome::Ok;
};

} // namespace halvane::link
