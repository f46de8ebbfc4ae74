// End to end: the desktop program on a temporary program folder composes a program (a text
// row and two animations chosen in the animation selection), and its send button runs the
// whole send flow against two emulated signs: the device selection answered in its window,
// the brightness and opening-hours dialogs validated, the questions answered, the progress
// window following the job. The simulator's state and the history entry show what was sent.
// The brightness menu item sends through the same flow; a running send is stopped with the
// status bar's button through the worker's cancellation.

#include "gui/support/AppFixture.h"

#include "core/app/Clock.h"
#include "core/program/HistoryStore.h"
#include "core/services/JobOutcome.h"
#include "gui/schedule/TfrmNewBright.h"
#include "gui/schedule/TtimeForm.h"
#include "gui/sendflow/SendFlow.h"
#include "gui/sendflow/TFRegeditShow.h"
#include "gui/sendflow/Tformerror.h"
#include "gui/sendflow/TfrmAnimationFlash.h"
#include "gui/support/Screenshot.h"
#include "sim/SimHarness.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using halvane::test::AppFixture;
using namespace halvane::gui;

namespace {

const std::vector<std::string> kSigns = {"LD010-0001", "LD011-0001"};

// The program sends to the simulator's line, as a port chosen by hand.
void useSimulator(AppFixture& f, const halvane::test::SimProcess& sim) {
    (void)f.app().settings.set("system", "portpath", sim.linkPath());
    f.app().portSelection.manualPort = true;
}

// The brightness menu item opens its dialog; the dialog's OK sends the brightness job through
// the flow, which asks for the signs.
void sendBrightness(AppFixture& f) {
    f.child<QAction>("BrightMenu")->trigger();
    auto* bright = f.windows.get<TfrmNewBright>(QStringLiteral("TfrmNewBright"));
    QTRY_VERIFY(bright->isVisible());
    bright->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
}

// Answers the modal windows of a send as a user would, for as long as it lives: the device
// selection (both signs, synchronised), the brightness and opening-hours dialogs (validated).
// `seen` lists the windows answered, in order.
class ModalAnswerer {
  public:
    ModalAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(20);
    }
    QStringList seen;

  private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last_)
            return;
        if (auto* selection = qobject_cast<TFRegeditShow*>(modal)) {
            last_ = modal;
            seen << QStringLiteral("TFRegeditShow");
            auto* list = selection->findChild<QListWidget*>(QStringLiteral("CheckListBox1"));
            for (int i = 0; list && i < list->count(); ++i)
                list->item(i)->setCheckState(Qt::Checked);
            selection->findChild<QRadioButton*>(QStringLiteral("rbYes"))->click();
            halvane::test::saveScreenshot(*selection, "TFRegeditShow-main-window-send");
            selection->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        } else if (qobject_cast<TfrmNewBright*>(modal)) {
            last_ = modal;
            seen << QStringLiteral("TfrmNewBright");
            modal->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        } else if (qobject_cast<TtimeForm*>(modal)) {
            last_ = modal;
            seen << QStringLiteral("TtimeForm");
            modal->findChild<QPushButton*>(QStringLiteral("Button9"))->click();
        }
        // A window answered once may come back for the next send.
        if (last_ && !last_->isVisible())
            last_ = nullptr;
    }

    QTimer timer_;
    QPointer<QWidget> last_;
};

// The program folder's history entries, newest first.
std::vector<halvane::program::HistoryListEntry> historyOf(AppFixture& f) {
    halvane::app::SystemClock clock;
    auto store = halvane::program::HistoryStore::open(f.folder(), clock, {true});
    if (!store.ok() || !*store)
        return {};
    return (*store)->ShowAllList().valueOr({});
}

} // namespace

class SendEndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    void sendButtonRunsTheWholeFlowToTwoSigns() {
        qputenv("HALVANE_CLI_PROGRAM", HALVANE_CLI);
        AppFixture f(kSigns);
        halvane::test::SimProcess sim(f.dir, {"--sign", kSigns[0], "--sign", kSigns[1], "--instant",
                                              "--state", (f.dir / "state.json").string()});
        useSimulator(f, sim);

        f.click("btn11");
        QCOMPARE(f.app().ActiveProgram, halvane::program::kNormalProgram);
        f.child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("GARDE"));
        f.click("OK");
        // Two animations through the animation selection (a left press on the animation
        // button opens it).
        TfrmAnimationFlash& animations = f.main().sendFlow().animationDialog();
        animations.askRandomPlay = [](const QString&, const QString&) { return true; };
        QTest::mouseClick(f.child<QPushButton>("btn1"), Qt::LeftButton);
        QTRY_VERIFY(animations.isVisible());
        int checked = 0;
        for (int entry = 0;
             checked < 2 && entry < static_cast<int>(animations.selection().entries().size());
             ++entry)
            if (QListWidgetItem* item = animations.itemOf(entry)) {
                item->setCheckState(Qt::Checked);
                ++checked;
            }
        QCOMPARE(checked, 2);
        animations.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        QTRY_VERIFY(!animations.isVisible());
        QCOMPARE(f.app().normalProgram.committedCount(), 3);

        QSignalSpy finished(&f.main(), &halvane::gui::Ttpform::sendFinished);
        ModalAnswerer answerer;
        f.click("button6");
        Tformerror& progress = f.main().sendFlow().progressWindow();
        QVERIFY(progress.isVisible());
        QVERIFY(f.main().sendProgress()->isVisible());
        QVERIFY(finished.wait(120000));
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
        QCOMPARE(answerer.seen, (QStringList{"TFRegeditShow", "TfrmNewBright", "TtimeForm"}));
        QVERIFY(progress.operationFinished());
        halvane::test::saveScreenshot(progress, "Tformerror-main-window-send");
        QVERIFY(!f.main().sendProgress()->isVisible());
        QCOMPARE(sim.stop(), 0);

        const nlohmann::json state = halvane::test::readJson(f.dir / "state.json");
        halvane::test::expectNoViolations(f.dir / "state.json");
        for (const std::string& sign : kSigns) {
            const auto& signState = state["signs"][sign];
            QCOMPARE(signState["master"].get<std::string>(), kSigns[0]);
            int animationItems = 0;
            int textFrames = 0;
            for (const auto& item : signState["items"]) {
                const int kind = item["kind"];
                animationItems += kind <= 200;
                textFrames += kind >= 0xF5 && kind <= 0xF7;
            }
            QVERIFY2(animationItems == 2, sign.c_str());
            QVERIFY2(textFrames >= 1, sign.c_str());
        }
        // The history kept the send: one program entry.
        const auto history = historyOf(f);
        QCOMPARE(history.size(), std::size_t(1));
        QCOMPARE(history.front().ID, std::string("4"));
        QTest::mouseClick(progress.findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
        QVERIFY(!progress.isVisible());
    }

    void brightnessMenuSendsThroughTheFlow() {
        qputenv("HALVANE_CLI_PROGRAM", HALVANE_CLI);
        AppFixture f(kSigns);
        halvane::test::SimProcess sim(f.dir, {"--sign", kSigns[0], "--sign", kSigns[1], "--instant",
                                              "--state", (f.dir / "state.json").string()});
        useSimulator(f, sim);

        QSignalSpy finished(&f.main(), &halvane::gui::Ttpform::sendFinished);
        ModalAnswerer answerer;
        sendBrightness(f);
        QVERIFY(finished.wait(60000));
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
        QVERIFY(answerer.seen.contains(QStringLiteral("TFRegeditShow")));
        QVERIFY(f.main().sendFlow().progressWindow().operationFinished());
        QCOMPARE(sim.stop(), 0);
        const auto history = historyOf(f);
        QCOMPARE(history.size(), std::size_t(1));
        QCOMPARE(history.front().ID, std::string("1"));
    }

    // A sign that does not answer: the summary says which one and why in the language shown,
    // with the step's name and the outcome's text from the language file.
    void aFailedSignIsToldInTheLanguage() {
        qputenv("HALVANE_CLI_PROGRAM", HALVANE_CLI);
        AppFixture f(kSigns);
        // Only the first sign is on the line.
        halvane::test::SimProcess sim(
            f.dir, {"--sign", kSigns[0], "--instant", "--state", (f.dir / "state.json").string()});
        useSimulator(f, sim);
        QSignalSpy finished(&f.main(), &halvane::gui::Ttpform::sendFinished);
        ModalAnswerer answerer;
        sendBrightness(f);
        QVERIFY(finished.wait(120000));
        QVERIFY(!finished.first().at(0).toBool());
        const QString summary = finished.first().at(1).toString();
        const halvane::i18n::MessageTexts& texts = f.app().messageTexts;
        const QString answerError =
            QString::fromStdString(halvane::services::outcomeKeyText(texts, "AnswerError"));
        QVERIFY(!answerError.isEmpty() && answerError != QLatin1String("AnswerError"));
        QVERIFY2(summary.startsWith(QString::fromStdString(kSigns[1]) + QStringLiteral(" – ")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(answerError), qPrintable(summary));
        QVERIFY2(!summary.contains(QLatin1String("failed at")), qPrintable(summary));
        QCOMPARE(sim.stop(), 0);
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
        ModalAnswerer answerer;
        f.click("button6");
        auto* stop = f.child<QToolButton>("btnStopSend");
        QTRY_VERIFY(stop->isVisible());
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(finished.wait(30000));
        QVERIFY(!finished.first().at(0).toBool());
        // Said in the language shown.
        const std::string stopped = f.app().messageTexts.text("SendStopped");
        QVERIFY(!stopped.empty());
        QCOMPARE(finished.first().at(1).toString(), QString::fromStdString(stopped));
        QVERIFY(!stop->isVisible());
        QVERIFY(f.main().sendFlow().progressWindow().operationFinished());
        // The window is usable again at once: a new row can be made and committed.
        f.click("btn2");
        f.click("OK");
        QCOMPARE(f.app().normalProgram.committedCount(), 2);
    }
};

QTEST_MAIN(SendEndToEndTest)
#include "SendEndToEndTest.moc"
