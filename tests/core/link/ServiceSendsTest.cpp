// The contact window's service action on the line: twelve raw 7-byte writes, no answers read.

#include "core/link/ServiceSends.h"

#include "core/link/CommandSenders.h"
#include "support/FakeSerialPort.h"
#include "support/RecordingObserver.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

TEST(ServiceSends, TwelveCopiesOfOneSevenByteSequenceThatStartsNoFrame) {
    const std::vector<Bytes> sends = serviceSends();
    ASSERT_EQ(sends.size(), 12u);
    for (const Bytes& send : sends)
        EXPECT_EQ(toHex(send), "53 52 56 43 45 0D 0A");
    // Not the start of a command frame (55 FF 55 FF) or of an escaped frame (7E).
    EXPECT_NE(sends.front().front(), 0x55);
    EXPECT_NE(sends.front().front(), 0x7E);
}

class ServiceSendsOnLine : public ::testing::Test {
  protected:
    ServiceSendsOnLine() { transport.setPortPath("/dev/fake0"); }

    app::VirtualClock clock{app::LocalTime{2024, 3, 10, 9, 5, 7, 7}};
    test::FakePorts ports{clock};
    test::FakeLine& line = ports.add("/dev/fake0");
    test::RecordingObserver observer;
    SignTransport transport{clock, ports.factory(), observer};
    CommandSenders senders{transport};
};

TEST_F(ServiceSendsOnLine, WritesEachSequenceInItsOwnExchangeWithoutWaitingForAnswers) {
    // A sign that answers every write: the answers stay unread, nothing waits for them.
    line.onByteWritten = [this](std::uint8_t byte) {
        if (byte == 0x0A)
            line.sendToApplication({0xAA});
    };
    EXPECT_EQ(runServiceSends(senders), 12);

    Bytes expected;
    for (int i = 0; i < 12; ++i)
        expected.insert(expected.end(), kServiceSequence.begin(), kServiceSequence.end());
    EXPECT_EQ(line.written(), expected);
    EXPECT_EQ(line.opens(), 12);
    // Each exchange only pauses its 200 ms (and the margin) before opening: the k-th starts at
    // that pause times k + 1.
    const std::int64_t pause = 200 + TransportTiming{}.exchangePauseMarginMs;
    const auto writes = line.writes();
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(writes[static_cast<std::size_t>(7 * k)].atMs, pause * (k + 1)) << k;
    EXPECT_EQ(clock.steadyMs(), 12 * pause);
}

TEST_F(ServiceSendsOnLine, APortThatDoesNotOpenIsReportedAndTheRestStillTried) {
    line.failOpen(Error{ErrorKind::NotFound, "", "no such device"});
    EXPECT_EQ(runServiceSends(senders), 0);
    EXPECT_TRUE(line.written().empty());
    EXPECT_EQ(observer.portErrors.size(), 12u);
}

} // namespace
} // namespace halvane::link
