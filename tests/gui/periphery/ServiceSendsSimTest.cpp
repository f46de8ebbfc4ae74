// The contact window's service action on a real line: a double click on the hidden area writes
// the 7-byte sequence twelve times to the simulated sign, which answers nothing and is not
// waited for.

#include "core/app/Clock.h"
#include "core/link/CommandSenders.h"
#include "core/link/JobObserver.h"
#include "core/link/ServiceSends.h"
#include "core/link/Transport.h"
#include "core/link/posix/PosixSerialPort.h"
#include "gui/periphery/Ttessmoor.h"
#include "sim/SimHarness.h"
#include "support/TempDir.h"

#include <QTest>

using namespace halvane;

// QTest runs each private slot of this QObject as one test function, and the moc file included at
// the end supplies its meta-object.
class ServiceSendsSimTest : public QObject {
    Q_OBJECT

  private slots:
    void twelveSequencesReachTheSign() {
        test::TempDir dir;
        // The simulator runs in the temporary folder as sign LD010-0001, and its link path is the
        // port the transport is pointed at below.
        test::SimProcess sim(dir, {"--sign", "LD010-0001"});
        halvane::app::SystemClock clock;
        link::SilentObserver observer;
        link::SignTransport transport(clock, halvane::platform::PosixSerialPort::factory(clock),
                                      observer);
        transport.setPortPath(sim.linkPath());
        link::CommandSenders senders(transport);

        gui::Ttessmoor window(dir.path());
        int written = -1;
        // The window's byte list is ignored; the callback runs the service sends through the real
        // senders. `written` stays -1 unless the double click calls it before returning, so
        // comparing it with 12 also shows that the call was synchronous.
        window.setServiceSender(
            [&](const std::vector<link::Bytes>&) { written = link::runServiceSends(senders); });
        window.show();
        QTest::mouseDClick(window.serviceArea(), Qt::LeftButton);
        QCOMPARE(written, 12);

        // The wait for twelve times the sequence length makes sure every byte has arrived before
        // the simulator is stopped and its log is read.
        QVERIFY(sim.waitForBytesTakenIn(12 * link::kServiceSequence.size()));
        sim.stop();
        link::Bytes received;
        // Any "tx" line would be the sign answering. The "rx" bytes are joined in log order, so
        // they can be compared with the sends joined in the same order.
        for (const test::SimLogLine& line : sim.log()) {
            QVERIFY2(line.direction != "tx", "the sign answered the service sequence");
            if (line.direction == "rx")
                received.insert(received.end(), line.bytes.begin(), line.bytes.end());
        }
        link::Bytes expected;
        for (const link::Bytes& send : link::serviceSends())
            expected.insert(expected.end(), send.begin(), send.end());
        QCOMPARE(link::toHex(received), link::toHex(expected));
    }
};

QTEST_MAIN(ServiceSendsSimTest)
#include "ServiceSendsSimTest.moc"
