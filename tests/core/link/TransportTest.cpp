// The transport's waits and writes on an in-memory port and a virtual clock.

#include "core/link/Transport.h"

#include "support/FakeSerialPort.h"
#include "support/RecordingObserver.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

using test::FakeLine;

// Each test runs against one fake line at /dev/fake0. Its writes, drains and reads are stamped
// with the virtual clock, so elapsed times come out exact.
class TransportTest : public ::testing::Test {
  protected:
    // The path must be set before OpenSignPort; the test at the end shows that changing it changes
    // which port opens.
    TransportTest() { transport.setPortPath("/dev/fake0"); }

    // An ASSERT inside a helper returns only from the helper, so a failed open is reported but the
    // calling test carries on.
    void open() { ASSERT_TRUE(transport.OpenSignPort()); }
    std::int64_t elapsedSince(std::int64_t start) const { return clock.steadyMs() - start; }

    app::VirtualClock clock;
    test::FakePorts ports{clock};
    FakeLine& line = ports.add("/dev/fake0");
    test::RecordingObserver observer;
    SignTransport transport{clock, ports.factory(), observer};
};

// 0x01 leaves at once. Each 0xF0 waits 7 ms, and the 0x02 after the first one leaves with it at 7,
// so the last two 0xF0 bytes land at 14 and 21.
TEST_F(TransportTest, PauseBeforeEveryF0Byte) {
    open();
    const std::int64_t start = clock.steadyMs();
    ASSERT_TRUE(transport.writeFrame(Bytes{0x01, 0xF0, 0x02, 0xF0, 0xF0}));
    const auto writes = line.writes();
    ASSERT_EQ(writes.size(), 5u);
    // 5 ms the sign needs and the margin: 7 ms before each 0xF0.
    const std::int64_t expectedAt[] = {0, 7, 7, 14, 21};
    for (std::size_t i = 0; i < writes.size(); ++i)
        EXPECT_EQ(writes[i].atMs - start, expectedAt[i]) << "byte " << i;
    // The bytes between two pauses leave in one write: 01 | F0 02 | F0 | F0.
    EXPECT_EQ(line.writeCalls(), 4);
}

// A pause only reaches the sign when the bytes before it are no longer queued in the driver:
// the transport lets them leave the line first.
TEST_F(TransportTest, EveryPauseStartsOnceTheWrittenBytesHaveLeftTheLine) {
    open();
    ASSERT_TRUE(transport.writeFrame(Bytes{0x55, 0xFF, 0xF0, 0x01, 0xF0, 0xF0, 0x02}));
    // The bytes still queued must drain before the 100 ms wait starts, which the drain check below
    // confirms.
    transport.PumpDelay(100); // a pause while the port is open
    const std::int64_t pauseEnd = clock.steadyMs();
    transport.closePort(); // the pause before the next opening follows the close
    const auto writes = line.writes();
    const auto drains = line.drains();
    auto drainAfter = [&](std::size_t bytes) -> std::optional<std::int64_t> {
        for (const auto& d : drains)
            if (d.afterWrites == bytes)
                return d.atMs;
        return std::nullopt;
    };
    // For the 0xF0 at index i, a drain must follow the i bytes before it and come at least 5 ms
    // before that 0xF0 is written.
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (writes[i].byte != 0xF0)
            continue;
        const auto drainedAt = drainAfter(i);
        ASSERT_TRUE(drainedAt) << "no drain before the 0xF0 at " << i;
        EXPECT_GE(writes[i].atMs - *drainedAt, 5) << "byte " << i;
    }
    const auto beforePause = drainAfter(writes.size());
    ASSERT_TRUE(beforePause);
    // The drain after the whole frame comes no later than the start of the 100 ms pause.
    EXPECT_LE(*beforePause, pauseEnd - 100);
    ASSERT_FALSE(drains.empty());
    EXPECT_EQ(drains.back().afterWrites, writes.size()) << "closing lets the bytes out";
}

// A zero delay returns without moving the clock.
TEST_F(TransportTest, PumpDelayWaitsAtLeastTheTime) {
    const std::int64_t start = clock.steadyMs();
    transport.PumpDelay(200);
    EXPECT_EQ(elapsedSince(start), 200);
    transport.PumpDelay(0);
    EXPECT_EQ(elapsedSince(start), 200);
}

// Only the first answer byte decides. The wait gives up at 5000 ms, so an answer due at exactly
// 5000 ms is too late, and twelve bytes fail at once and close the port.
TEST_F(TransportTest, WaitAckRules) {
    struct Case {
        const char* name;
        Bytes answer;
        std::int64_t delayMs;
        std::uint8_t expected;
        bool ok;
        std::int64_t elapsed; // -1: not checked
        bool stillOpen;
    } cases[] = {
        {"expected byte", {0xAA}, 30, 0xAA, true, 30, true},
        {"only the first byte counts", {0x55, 0x01, 0x02}, 0, 0x55, true, 0, true},
        {"wrong first byte", {0x01, 0x55}, 0, 0x55, false, 0, true},
        {"eleven bytes are still an answer", Bytes(11, 0xAA), 0, 0xAA, true, 0, true},
        {"twelve bytes fail at once", Bytes(12, 0xAA), 0, 0xAA, false, 0, false},
        {"no answer", {}, 0, 0xAA, false, 5000, true},
        {"answer after the limit", {0xAA}, 5000, 0xAA, false, 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        if (!c.answer.empty())
            line.sendToApplication(c.answer, c.delayMs);
        const std::int64_t start = clock.steadyMs();
        EXPECT_EQ(transport.WaitAck(c.expected), c.ok);
        if (c.elapsed >= 0) {
            EXPECT_EQ(elapsedSince(start), c.elapsed);
        }
        EXPECT_EQ(transport.isOpen(), c.stillOpen);
        if (!c.stillOpen) { // the overflow was purged, not read
            EXPECT_EQ(line.unread(), 0u);
        }
        // Each case closes the port, advances the clock and purges, so no late byte or pause
        // carries over into the next case.
        transport.closePort();
        clock.advance(10000);
        line.purge();
    }
}

// The wait reads exactly the 19 bytes asked for; the 20th stays on the line until purge drops it.
TEST_F(TransportTest, EscapedAnswerIsReadOnceAndLateBytesWaitForTheNextPurge) {
    open();
    Bytes answer(19, 0x00);
    answer[0] = 0x7E;
    answer[18] = 0x7E;
    line.sendToApplication(answer, 40);
    line.sendToApplication({0x99}, 60); // a 20th byte, later
    const auto got = transport.waitEscapedAnswer(19, EscapedWaitMode::Strict);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, answer);
    clock.advance(100);
    EXPECT_EQ(line.unread(), 1u);
    transport.purge();
    EXPECT_EQ(line.unread(), 0u);
}

// Strict gives up after one read whose first byte is not 0x7E, while SkipBadStart reads on and
// returns the later frame. A frame one byte short times out after 8000 ms in Strict mode and after
// 5000 ms with SkipBadStart.
TEST_F(TransportTest, EscapedAnswerFirstByteRules) {
    Bytes bad(20, 0x00);
    Bytes good(20, 0x00);
    good[0] = 0x7E;

    open();
    line.sendToApplication(bad);
    line.sendToApplication(good, 50);
    std::int64_t start = clock.steadyMs();
    EXPECT_FALSE(transport.waitEscapedAnswer(20, EscapedWaitMode::Strict).has_value());
    EXPECT_EQ(elapsedSince(start), 0); // strict: one read, then the wait ends
    transport.closePort();

    clock.advance(1000);
    line.purge();
    open();
    line.sendToApplication(bad);
    line.sendToApplication(good, 50);
    EXPECT_EQ(transport.waitEscapedAnswer(20, EscapedWaitMode::SkipBadStart), good);
    transport.closePort();

    line.purge();
    open();
    line.sendToApplication(Bytes(18, 0x7E)); // one byte short
    start = clock.steadyMs();
    EXPECT_FALSE(transport.waitEscapedAnswer(19, EscapedWaitMode::Strict).has_value());
    EXPECT_EQ(elapsedSince(start), 8000);
    start = clock.steadyMs();
    EXPECT_FALSE(transport.waitEscapedAnswer(19, EscapedWaitMode::SkipBadStart).has_value());
    EXPECT_EQ(elapsedSince(start), 5000); // waits while no more than 4999 ms have passed
}

// Reads four bytes at a time and drops any group that differs. Three bytes never make a group, so
// the second wait runs its full 8000 ms.
TEST_F(TransportTest, EchoWaitReadsGroupsOfFourUntilOneMatches) {
    open();
    const Bytes expected = {1, 80, 2, 12};
    line.sendToApplication({9, 9, 9, 9});
    line.sendToApplication(expected, 100);
    EXPECT_TRUE(transport.waitEcho(expected));
    line.sendToApplication({1, 80, 2});
    const std::int64_t start = clock.steadyMs();
    EXPECT_FALSE(transport.waitEcho(expected));
    EXPECT_EQ(elapsedSince(start), 8000);
}

// The fake answers only the third write of 0x28, and that two-byte answer is returned. With no
// answer, three attempts of 500 ms cost 1500 ms and write three more frames.
TEST_F(TransportTest, ShortStepRetriesThreeTimes) {
    open();
    int framesSeen = 0;
    line.onByteWritten = [&](std::uint8_t b) {
        if (b != 0x28)
            return;
        ++framesSeen;
        if (framesSeen == 3) // answer the third attempt only
            line.sendToApplication({0x0B, 0xB8}, 100);
    };
    const Bytes frame = {0x55, 0xFF, 0x28};
    const auto answer = transport.shortStepExchange(frame, 2);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (Bytes{0x0B, 0xB8}));
    EXPECT_EQ(framesSeen, 3);

    framesSeen = 10; // nobody answers now
    const std::int64_t start = clock.steadyMs();
    EXPECT_FALSE(transport.shortStepExchange(frame, 2).has_value());
    EXPECT_EQ(elapsedSince(start), 3 * 500);
    EXPECT_EQ(framesSeen, 13);
}

// Each failed open reaches the observer with its kind: first the scripted Denied, then NotFound
// for a path no fake line has.
TEST_F(TransportTest, PortThatCannotOpenIsReported) {
    line.failOpen(Error{ErrorKind::Denied, "", "join dialout"});
    EXPECT_FALSE(transport.OpenSignPort());
    ASSERT_EQ(observer.portErrors.size(), 1u);
    EXPECT_EQ(observer.portErrors[0].kind, ErrorKind::Denied);
    transport.setPortPath("/dev/missing");
    EXPECT_FALSE(transport.OpenSignPort());
    EXPECT_EQ(observer.portErrors.back().kind, ErrorKind::NotFound);
    EXPECT_FALSE(transport.WaitAck(0xAA)); // nothing open: fails without waiting
}

} // namespace
} // namespace halvane::link
