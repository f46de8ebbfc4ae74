// Every sender against a scripted sign: bytes on the line, pauses, answers and outcomes.

#include "core/link/CommandSenders.h"

#include "core/link/CommandFrame.h"
#include "support/FakeSerialPort.h"
#include "support/RecordingObserver.h"
#include "support/ScriptedSign.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

constexpr std::string_view kSign = "12345-6789";

// Members are built in declaration order. The clock therefore exists before the ports and
// transport that use it, the line before the scripted sign attached to it, and the transport
// before the senders.
class SendersTest : public ::testing::Test {
  protected:
    // Every exchange opens the port named here, so each test starts on the line the scripted sign
    // listens to.
    SendersTest() { transport.setPortPath("/dev/fake0"); }

    // Shows, as spaced hex, everything put on the line since the last clearWritten.
    std::string writtenHex() const { return toHex(line.written()); }
    std::optional<StatusKey> outcome() const { return observer.lastStatus(); }

    // The clock body expected in SetClockSendsTheLocalTime is built from this starting time.
    app::VirtualClock clock{app::LocalTime{2024, 3, 10, 9, 5, 7, 7}};
    test::FakePorts ports{clock};
    test::FakeLine& line = ports.add("/dev/fake0");
    test::ScriptedSign sign{line, std::string(kSign)};
    test::RecordingObserver observer;
    SignTransport transport{clock, ports.factory(), observer};
    CommandSenders senders{transport};
};

TEST_F(SendersTest, SetClockSendsTheLocalTime) {
    // The written bytes hold the preamble, the address in ASCII, command DA, the 13-byte clock
    // body of the virtual time and the trailer FF 28.
    EXPECT_TRUE(senders.setClock(kSign));
    EXPECT_EQ(writtenHex(), "55 FF 55 FF 00 31 32 33 34 35 2D 36 37 38 39 DA "
                            "07 30 32 34 30 33 31 30 37 30 39 30 35 FF 28");
    // S1 pauses 200 ms before opening, and the margin on top.
    EXPECT_EQ(line.writes().front().atMs, 200 + TransportTiming{}.exchangePauseMarginMs);
    EXPECT_EQ(outcome(), StatusKey::SendingOk);
    // A successful exchange ends its progress at 100.
    EXPECT_EQ(observer.progressValues.back(), 100);
}

TEST_F(SendersTest, S1ExpectsTheValueForStyleAndRotation) {
    // Rotation index 2 goes out as 03 03 and style 1 as 02 02; the sign must answer with that
    // value, not the plain acknowledgement.
    EXPECT_TRUE(senders.rotate(kSign, 2));
    EXPECT_EQ(writtenHex(), "55 FF 55 FF 00 31 32 33 34 35 2D 36 37 38 39 AB 03 03 FF 28");
    line.clearWritten();
    EXPECT_TRUE(senders.setStyle(kSign, 1));
    EXPECT_EQ(writtenHex(), "55 FF 55 FF 00 31 32 33 34 35 2D 36 37 38 39 A3 02 02 FF 28");

    // A sign that acknowledges the style with 0xAA has not taken the value.
    sign.overrides[kSetStyle] = [](const ParsedCommandFrame&) { return Bytes{kAckOk}; };
    EXPECT_FALSE(senders.setStyle(kSign, 1));
    EXPECT_EQ(outcome(), StatusKey::AnswerError);
    // A wrong answer is shown in red, and the help panel is opened.
    EXPECT_EQ(observer.statuses.back().second, StatusColour::Red);
    EXPECT_TRUE(observer.helpPanel);
}

TEST_F(SendersTest, S2PausesTwoSecondsAndPurgesTwice) {
    // -3 goes out as the byte FD twice. Before opening there is a 2000 ms pause plus the margin,
    // and the line is purged twice during the exchange.
    EXPECT_TRUE(senders.setTemperatureCorrection(kSign, -3));
    EXPECT_EQ(writtenHex(), "55 FF 55 FF 00 31 32 33 34 35 2D 36 37 38 39 E1 FD FD FF 28");
    EXPECT_EQ(line.writes().front().atMs, 2000 + TransportTiming{}.exchangePauseMarginMs);
    EXPECT_EQ(line.purges(), 2);
    EXPECT_EQ(outcome(), StatusKey::SendingOk);
}

TEST_F(SendersTest, MasterAndDeleteAll) {
    // The master body ends with DD, the byte sum of the address, as CommandSetTest checks.
    EXPECT_TRUE(senders.setMaster(kSign, kNoMasterAddress));
    EXPECT_EQ(writtenHex(), "55 FF 55 FF 00 31 32 33 34 35 2D 36 37 38 39 A0 "
                            "30 30 30 30 30 2D 30 30 30 30 DD FF 28");
    line.clearWritten();
    // deleteAll takes no address: it writes ten 0x46 bytes where the address goes, then command A4
    // with no body.
    EXPECT_TRUE(senders.deleteAll());
    EXPECT_EQ(writtenHex(), "55 FF 55 FF 00 46 46 46 46 46 46 46 46 46 46 A4 FF 28");
}

TEST_F(SendersTest, SilentSignFailsAfterTheAckLimit) {
    sign.silent = true;
    const std::int64_t start = clock.steadyMs();
    EXPECT_FALSE(senders.setBrightness(kSign, false, 2));
    // In virtual time, a silent sign costs the 2000 ms pause, the margin and the 5000 ms wait for
    // an acknowledgement.
    EXPECT_EQ(clock.steadyMs() - start, 2000 + TransportTiming{}.exchangePauseMarginMs + 5000);
    EXPECT_EQ(outcome(), StatusKey::AnswerError);
}

TEST_F(SendersTest, S3ShowsOnlyFailures) {
    // The random list and switch report nothing on success. Only a failure reaches the status
    // line, here an answer of 0x00 in place of the acknowledgement.
    const Bytes list = {1, 2, 3};
    EXPECT_TRUE(senders.sendRandomList(kSign, list));
    EXPECT_TRUE(senders.sendRandomSwitch(kSign, true));
    EXPECT_TRUE(observer.statuses.empty());
    sign.overrides[kRandomSwitch] = [](const ParsedCommandFrame&) { return Bytes{0x00}; };
    EXPECT_FALSE(senders.sendRandomSwitch(kSign, true));
    EXPECT_EQ(outcome(), StatusKey::AnswerError);
}

TEST_F(SendersTest, PortErrorShowsNothingFurther) {
    // No line exists at this path, so each attempt gives exactly one port error and no status at
    // all.
    transport.setPortPath("/dev/none");
    EXPECT_FALSE(senders.setClock(kSign));
    EXPECT_FALSE(senders.sendRandomSwitch(kSign, true));
    EXPECT_EQ(observer.portErrors.size(), 2u);
    EXPECT_TRUE(observer.statuses.empty());
}

TEST_F(SendersTest, LineThatRefusesBytesIsAPortErrorNotAnAnswerError) {
    // After hangUp the line takes no bytes. Each of the seven exchanges must fail with PortError
    // and report one port error, and none may count as the sign's wrong answer.
    line.hangUp();
    const std::function<bool()> exchanges[] = {
        [&] { return senders.setClock(kSign); },
        [&] { return senders.setMaster(kSign, kNoMasterAddress); },
        [&] {
            return senders.sendRandomList(kSign, Bytes{1, 2});
        },
        [&] { return senders.sendRandomSwitch(kSign, true); },
        [&] { return senders.sendStartDisplay(); },
        [&] { return senders.setSummerTime(kSign, true).ok(); },
        [&] { return senders.queryVersion(kSign).ok(); },
    };
    for (const auto& exchange : exchanges) {
        EXPECT_FALSE(exchange());
        EXPECT_EQ(senders.lastOutcome(), ExchangeOutcome::PortError);
    }
    EXPECT_EQ(observer.portErrors.size(), std::size(exchanges));
    EXPECT_EQ(observer.portErrors.front().kind, ErrorKind::Port);
    for (const auto& [key, colour] : observer.statuses)
        EXPECT_NE(key, StatusKey::AnswerError);

    // A sign that does not answer is still the sign's failure.
    test::FakeLine& quiet = ports.add("/dev/fake1");
    // A fresh line with no sign on it takes the bytes, but nothing answers, which counts as
    // AnswerError.
    transport.setPortPath("/dev/fake1");
    EXPECT_FALSE(senders.sendRandomSwitch(kSign, true));
    EXPECT_EQ(senders.lastOutcome(), ExchangeOutcome::AnswerError);
    // The bytes did reach the line, so the failure comes from the missing answer.
    EXPECT_FALSE(quiet.written().empty());
}

TEST_F(SendersTest, VersionQueryReadsTwentyBytes) {
    // The sign answers 22 bytes, and the sender reads the 20 that expectedEscapedAnswerLength
    // gives for a version query.
    sign.version = {0x06, 0x03, 0x00, 0x07};
    const auto v = senders.queryVersion(kSign);
    ASSERT_TRUE(v.ok()) << v.error().message;
    EXPECT_DOUBLE_EQ(v->value, 60300.7);
    EXPECT_EQ(line.unread(), 2u); // 22-byte answer, 20 read; the next purge drops the rest
    // 0A cannot be read as a version, and a silent sign fails with an Answer error rather than a
    // port error.
    sign.version = {0x0A, 0x00, 0x00, 0x00};
    EXPECT_FALSE(senders.queryVersion(kSign).ok());
    sign.silent = true;
    const auto silent = senders.queryVersion(kSign);
    ASSERT_FALSE(silent.ok());
    EXPECT_EQ(silent.error().kind, ErrorKind::Answer);
}

TEST_F(SendersTest, EscapedStatusCommands) {
    // The default sign answers status 0, so the command succeeds; an answer with status 1 makes it
    // fail.
    EXPECT_TRUE(senders.sendEscapedCommand(kSign, kBeginTransfer, {}).ok());
    sign.overrides[kBeginTransfer] = [](const ParsedCommandFrame&) {
        return buildEscapedFrame(EscapedFrame{kFromSign, "12345-6789", kBeginTransfer, {0x01}});
    };
    EXPECT_FALSE(senders.sendEscapedCommand(kSign, kBeginTransfer, {}).ok());
}

// setSummerTime reports progress at 0, 33, 66 and 100, one step per answered stage, and ends in
// SendingOk or AnswerError.
TEST_F(SendersTest, SummerTimeExchange) {
    struct Case {
        const char* name;
        std::uint8_t summerNow;
        std::uint8_t mode;
        unsigned counter;
        bool silentFrom; // the sign stops answering after the first step
        bool ok;
        std::vector<int> progress;
        std::optional<ServiceSettings> written;
    } cases[] = {
        // Written back unchanged (no counter read): the echo and read-back prove the reading.
        {"already on", 1, 2, 3000, false, true, {0, 33, 66, 100}, ServiceSettings{1, 80, 2, 12}},
        {"month mode follows the counter",
         0,
         2,
         3000,
         false,
         true,
         {0, 33, 66, 100},
         ServiceSettings{1, 80, 2, 31}},
        {"other modes keep the month",
         0,
         1,
         3000,
         false,
         true,
         {0, 33, 66, 100},
         ServiceSettings{1, 80, 1, 12}},
        {"counter never comes", 0, 2, 3000, true, false, {0, 33, 100}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The observer and the sign outlive each case, so progress is cleared and the counter
        // override is set or removed every time.
        observer.progressValues.clear();
        sign.serviceSettings = ServiceSettings{c.summerNow, 80, c.mode, 12};
        // In mode 2 the month count follows the counter as in CommandSetTest: (3912 - 3000) / 30 +
        // 1 = 31. Mode 1 keeps the 12 it read.
        sign.counter = c.counter;
        // An empty optional means the sign gives no answer to the counter read, so progress goes
        // 0, 33 and then straight to 100.
        if (c.silentFrom)
            sign.overrides[kReadCounter] = [](const ParsedCommandFrame&) {
                return std::optional<Bytes>{};
            };
        else
            sign.overrides.erase(kReadCounter);
        EXPECT_EQ(senders.setSummerTime(kSign, true).ok(), c.ok);
        EXPECT_EQ(observer.progressValues, c.progress);
        EXPECT_EQ(outcome(), c.ok ? StatusKey::SendingOk : StatusKey::AnswerError);
        // Settings are checked only where the case expects a write; "counter never comes" checks
        // none.
        if (c.written) {
            EXPECT_EQ(sign.serviceSettings, *c.written);
        }
    }
}

// The summer-time answers carry no checksum. A line that changes them - every first byte one
// too high, every second answer, 24 copies of each answer's first byte - or a sign whose values
// make no sense must not end in SendingOk, and settings that fail a check are never written.
TEST_F(SendersTest, SummerTimeAnswersThatDoNotHoldUpAreNotTrusted) {
    using Shape = std::function<Bytes(int answer, Bytes bytes)>;
    // Adds one to the first byte; the shapes below apply it to every answer or to every second
    // one.
    auto firstByteUp = [](Bytes b) {
        ++b[0];
        return b;
    };
    struct Case {
        const char* name;
        ServiceSettings before;
        Shape shape; // what the line makes of the n-th answer (from 1)
        std::map<std::uint8_t, std::function<std::optional<Bytes>(int)>> answers; // n-th answer
        bool written;                                                             // 0xA8 sent
        ServiceSettings after;
    };
    // Each case damages one check: readings that disagree, values out of range, counters that
    // differ, or a wrong echo. Only the first and the last case get as far as sending the write.
    const Case cases[] = {
        {"every first byte one too high: 'already on' is not believed",
         {0, 80, 2, 12},
         [&](int, Bytes b) { return firstByteUp(b); },
         {},
         true,
         {1, 80, 2, 12}},
        {"a flood of each answer's first byte",
         {0, 80, 2, 12},
         [](int, Bytes b) { return Bytes(24, b[0]); },
         {},
         false,
         {0, 80, 2, 12}},
        {"the second reading differs",
         {0, 80, 2, 12},
         [&](int n, Bytes b) { return n % 2 == 0 ? firstByteUp(b) : b; },
         {},
         false,
         {0, 80, 2, 12}},
        {"brightness out of range", {0, 101, 2, 12}, {}, {}, false, {0, 101, 2, 12}},
        {"month count out of range", {0, 80, 1, 90}, {}, {}, false, {0, 80, 1, 90}},
        {"the two counter readings differ",
         {0, 80, 2, 12},
         {},
         {{kReadCounter,
           [](int n) {
               return std::optional<Bytes>(Bytes{0x0B, static_cast<std::uint8_t>(n)});
           }}},
         false,
         {0, 80, 2, 12}},
        {"a wrong echo of the write",
         {0, 80, 2, 12},
         {},
         {{kWriteServiceSettings, [](int) { return std::optional<Bytes>(Bytes{0x00}); }}},
         true,
         {0, 80, 2, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sign.serviceSettings = c.before;
        sign.overrides.clear();
        // Counts every reply of the three commands together, so n is the reply's place in the
        // whole exchange, and "every second answer" alternates across commands.
        int answers = 0;
        for (const std::uint8_t command :
             {kReadServiceSettings, kReadCounter, kWriteServiceSettings}) {
            const auto scripted = c.answers.find(command);
            // The iterator is copied into the lambda, while answers and c are captured by
            // reference. The overrides are cleared before the next case and after the loop, so a
            // lambda is never called after its iteration's answers counter is gone.
            sign.overrides[command] = [&, scripted](const ParsedCommandFrame& f) {
                ++answers;
                // Scripted answers receive the reply count. Otherwise the sign's standard answer
                // is used, and either one then passes through the shape.
                std::optional<Bytes> answer = scripted != c.answers.end()
                                                  ? scripted->second(answers)
                                                  : sign.standardAnswer(f);
                if (answer && c.shape)
                    answer = c.shape(answers, *answer);
                return answer;
            };
        }
        // Only frames sent during this attempt are searched for the write.
        const std::size_t framesBefore = sign.frames().size();
        const Result<void> done = senders.setSummerTime(kSign, true);
        ASSERT_FALSE(done.ok());
        // Every case must end the same way: key SignAnswerUntrusted, an Answer error and an
        // AnswerError status.
        EXPECT_EQ(done.error().key, "SignAnswerUntrusted");
        EXPECT_EQ(done.error().kind, ErrorKind::Answer);
        EXPECT_EQ(outcome(), StatusKey::AnswerError);
        EXPECT_EQ(senders.lastOutcome(), ExchangeOutcome::AnswerError);
        const auto frames = sign.frames();
        const bool written = std::any_of(
            frames.begin() + static_cast<std::ptrdiff_t>(framesBefore), frames.end(),
            [](const ParsedCommandFrame& f) { return f.command == kWriteServiceSettings; });
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(sign.serviceSettings, c.after);
    }

    // A sign that acknowledges the write but keeps its old values fails the read-back.
    sign.overrides.clear();
    sign.serviceSettings = {0, 80, 2, 12};
    // Echoing the body's last byte acknowledges the write without storing it, so the sign keeps
    // its old values and only the read-back reveals this.
    sign.overrides[kWriteServiceSettings] = [](const ParsedCommandFrame& f) {
        return std::optional<Bytes>(Bytes{f.body.back()});
    };
    const Result<void> kept = senders.setSummerTime(kSign, true);
    ASSERT_FALSE(kept.ok());
    EXPECT_EQ(kept.error().key, "SignAnswerUntrusted");
    EXPECT_EQ(sign.serviceSettings, (ServiceSettings{0, 80, 2, 12}));
}

TEST_F(SendersTest, ServiceSettingsWriteAndReadBack) {
    const ServiceSettings wanted{1, 100, 3, 24};
    // The sign stores what was written, and the read-back matches.
    EXPECT_TRUE(senders.writeServiceSettings(kSign, wanted));
    EXPECT_EQ(sign.serviceSettings, wanted);
    // A sign that keeps other values fails the read-back (after the 8000 ms echo wait).
    sign.overrides[kWriteServiceSettings] = [](const ParsedCommandFrame&) {
        return std::optional<Bytes>{};
    };
    // The sign still holds the values of the first write, so the read-back does not match.
    EXPECT_FALSE(senders.writeServiceSettings(kSign, ServiceSettings{0, 10, 0, 3}));
}

// The 200 ms and 2000 ms before an opening, and the 100 ms between writing the service
// settings and reading them back, are silence on the line only if the previous exchange's
// bytes have left it before the pause starts.
TEST_F(SendersTest, PausesBetweenExchangesStartOnceTheLineIsQuiet) {
    const ServiceSettings settings{1, 80, 2, 12};
    // The length of the write exchange marks where the read-back begins within the same call.
    const std::size_t serviceFrame =
        buildCommandExchange(kSign, kWriteServiceSettings, serviceSettingsBody(settings)).size();
    struct Case {
        const char* name;
        std::function<bool()> first;
        std::function<bool()> second;
        std::size_t firstBytes; // 0: all written by first
        std::int64_t pause;
    };
    // The pause belongs to the exchange that follows: 2000 ms before setMaster and 200 ms before
    // setClock. For the service settings, the 100 ms gap and the 200 ms opening pause lie between
    // write and read-back.
    const Case cases[] = {
        {"clock, then master (S2)", [&] { return senders.setClock(kSign); },
         [&] { return senders.setMaster(kSign, kNoMasterAddress); }, 0, 2000},
        {"master, then clock (S1)", [&] { return senders.setMaster(kSign, kNoMasterAddress); },
         [&] { return senders.setClock(kSign); }, 0, 200},
        {"raw text, then clock", [&] { return senders.sendStartDisplay(); },
         [&] { return senders.setClock(kSign); }, 0, 200},
        {"service settings written without answer, then read back",
         [&] { return senders.writeServiceSettings(kSign, settings); }, [] { return true; },
         serviceFrame, 100 + 200},
    };
    for (const Case& c : cases) {
        line.clearWritten();
        ASSERT_TRUE(c.first()) << c.name;
        // With firstBytes 0, everything the first call wrote ends at writes().size(), which is the
        // index of the second exchange's first write.
        const std::size_t boundary = c.firstBytes ? c.firstBytes : line.writes().size();
        ASSERT_TRUE(c.second()) << c.name;
        const auto writes = line.writes();
        ASSERT_GT(writes.size(), boundary) << c.name;
        bool drained = false;
        // Each drain records how many writes had gone out when the line emptied. The drain at the
        // boundary must come at least the pause before the next write.
        for (const auto& d : line.drains())
            if (d.afterWrites == boundary) {
                drained = true;
                EXPECT_GE(writes[boundary].atMs - d.atMs, c.pause) << c.name;
            }
        EXPECT_TRUE(drained) << c.name << ": the pause began with bytes still queued";
    }
}

TEST_F(SendersTest, StartDisplayIsRawText) {
    // The text goes out as plain ASCII, with no preamble, frame or trailer.
    EXPECT_TRUE(senders.sendStartDisplay());
    EXPECT_EQ(line.written(), bytesOf("Startdisplay"));
}

} // namespace
} // namespace halvane::link
