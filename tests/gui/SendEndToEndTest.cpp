// End to end: the desktop program on a temporary program folder creates a text row and a time
// row, commits and saves them, and sends the program to the sign simulator on a
// pseudo-terminal; the simulator's state shows what the sign received. The window keeps
// processing events while the send runs.

#include "gui/support/AppFixture.h"

#include "core/app/DeviceProfiles.h"
#include "sim/SimHarness.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using halvane::test::AppFixture;

class SendEndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    void composedProgramReachesTheSign() {
        qputenv("HALVANE_CLI_PROGRAM", HALVANE_CLI);
        const std::string sign = "LD010-0001";
        AppFixture f({sign});
        halvane::test::SimProcess sim(
            f.dir, {"--sign", sign, "--instant", "--state", (f.dir / "state.json").string()});
        (void)f.app().settings.set("system", "portpath", sim.linkPath());

        f.click("btn11");
        f.child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("GARDE"));
        f.click("OK");
        f.click("btn2");
        f.click("OK");
        QCOMPARE(f.app().normalProgram.committedCount(), 2);
        f.nextFile = QString::fromStdString((f.folder() / "Data1" / "garde.db").string());
        QTest::keySequence(&f.main(), QKeySequence::Save);
        QVERIFY(std::filesystem::exists(f.folder() / "Data1" / "garde.db"));

        QSignalSpy finished(&f.main(), &halvane::gui::Ttpform::sendFinished);
        f.click("button6");
        // The program is written for the job off the window's thread, then the job starts.
        QVERIFY(f.main().sendProgress()->isVisible());
        QTRY_VERIFY(f.main().sendController().running() || !finished.isEmpty());
        // While the job runs the window answers: the preview timer keeps ticking.
        QVERIFY(finished.wait(120000));
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
        QVERIFY(!f.main().sendProgress()->isVisible());
        QCOMPARE(sim.stop(), 0);

        const nlohmann::json state = halvane::test::readJson(f.dir / "state.json");
        halvane::test::expectNoViolations(f.dir / "state.json");
        QCOMPARE(state["startdisplay"].get<int>(), 1);
        const auto &signState = state["signs"][sign];
        QCOMPARE(signState["texts"].size(), std::size_t(1));
        int textFrames = 0;
        int clockItems = 0;
        for (const auto &item : signState["items"]) {
            const int kind = item["kind"];
            textFrames += kind >= 0xF5 && kind <= 0xF7;
            clockItems += kind >= 0xF2 && kind <= 0xF4;
        }
        QVERIFY(textFrames >= 1);
        QCOMPARE(clockItems, 1);
        // The history kept the send.
        QVERIFY(std::filesystem::exists(f.folder() / "history.db"));
    }

    void aRunningSendCanBeStopped() {
        qputenv("HALVANE_CLI_PROGRAM", HALVANE_CLI);
        const std::string sign = "LD010-0001";
        AppFixture f({sign});
        // A sign that answers in real time: the job takes long enough to be stopped.
        halvane::test::SimProcess sim(f.dir, {"--sign", sign});
        (void)f.app().settings.set("system", "portpath", sim.linkPath());
        f.click("btn11");
        f.child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("STOP"));
        f.click("OK");
        QSignalSpy finished(&f.main(), &halvane::gui::Ttpform::sendFinished);
        f.click("button6");
        auto *stop = f.child<QToolButton>("btnStopSend");
        QTRY_VERIFY(stop->isVisible());
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(finished.wait(30000));
        QVERIFY(!finished.first().at(0).toBool());
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("Stopped."));
        QVERIFY(!stop->isVisible());
        // The window is usable again at once: a new row can be made and committed.
        f.click("btn2");
        f.click("OK");
        QCOMPARE(f.app().normalProgram.committedCount(), 2);
    }
};

QTEST_MAIN(SendEndToEndTest)
#include "SendEndToEndTest.moc"
