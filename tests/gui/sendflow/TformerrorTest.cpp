// The progress window following a scripted job on another thread, the port error window and
// the detection window.

#include "gui/sendflow/Tformerror.h"
#include "core/i18n/MessageTexts.h"
#include "core/link/LinkMessages.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/sendflow/JobEventBridge.h"
#include "gui/sendflow/TForm1.h"
#include "gui/sendflow/TfrmPortErr.h"
#include "gui/support/Screenshot.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace halvane;
using namespace halvane::gui;
using halvane::test::WindowContext;

namespace {

// Tests drive the progress window (Tformerror) through a JobEventBridge, either from ScriptedJob
// on a worker thread or by calling the bridge on the test thread, and hand it the result through
// finishJob. They check the step list, the status text, the help page chosen by language, and the
// close rule: the window cannot be closed while a job runs, and OK closes it once after the job.
// They also check that the port error window (TfrmPortErr) fills its details according to the
// error kind and raises a FAQ request, and that TForm1 shows the searched sign and hides when
// finished. kEnglish sets English and an after-sales contact.
const char* kEnglish =
    "[Language]\r\nLanguage=ENGLISH\r\n[system]\r\nAfterSalesContact=service@example.com\r\n";

// A two-sign job on its own thread: the first sign succeeds, the second fails its upload;
// it then waits until released (or stopped) before it ends.
class ScriptedJob {
  public:
    // Keeps a reference, so the bridge must outlive the job. In the test the bridge is declared
    // first, so it is destroyed after the job.
    explicit ScriptedJob(JobEventBridge& bridge) : bridge_(bridge) {}
    // Released before the join: a check that fails while the job waits ends the test at once
    // instead of leaving it blocked here until the test runner's watchdog aborts it.
    ~ScriptedJob() {
        release = true;
        join();
    }
    void start() {
        // Every bridge call is made on this thread. The test sees the effects only by waiting with
        // the QTRY_ macros.
        thread_ = std::thread([this] {
            bridge_.jobStarted("send");
            bridge_.statusText("patientez svp...", link::StatusColour::Green);
            bridge_.signStarted(0, 2, "LD010-0001");
            bridge_.stepStarted("LD010-0001", "clock");
            // The step bar reaches 100 and 40, while the job reaches 50 and then 90. The window is
            // expected to show the job value, 90.
            bridge_.progress(100);
            bridge_.stepFinished({"LD010-0001", "clock", "SendingOk", ""});
            bridge_.reportSuccess();
            bridge_.jobProgress(50);
            bridge_.signStarted(1, 2, "LD011-0001");
            bridge_.stepStarted("LD011-0001", "upload");
            bridge_.progress(40);
            bridge_.stepFinished({"LD011-0001", "upload", "AnswerError", "row 2 not acknowledged"});
            bridge_.reportFailure();
            bridge_.jobProgress(90);
            // Set only after all events have been sent. The test waits on it before checking the
            // window.
            reachedEnd = true;
            // Polls every 5 ms until the test sets release or stop.
            while (!release && !stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            services::JobOutcome outcome;
            outcome.job = "send";
            // The test only sets release, so the outcome here is never marked stopped.
            outcome.stopped = stop;
            outcome.steps = {{"LD010-0001", "clock", "SendingOk", ""},
                             {"LD011-0001", "upload", "AnswerError", "row 2 not acknowledged"}};
            outcome.signs = {
                {"LD010-0001", services::SignOutcome::State::Succeeded, "", ""},
                {"LD011-0001", services::SignOutcome::State::Failed, "upload", "AnswerError"}};
            bridge_.jobFinished(outcome);
        });
    }
    // joinable() is false after the first join, so the explicit join in the test and the later one
    // in the destructor do not clash.
    void join() {
        if (thread_.joinable())
            thread_.join();
    }
    // Shared between the test thread and the job thread, which is why they are atomics.
    std::atomic<bool> reachedEnd{false};
    std::atomic<bool> release{false};
    std::atomic<bool> stop{false};

  private:
    JobEventBridge& bridge_;
    std::thread thread_;
};

} // namespace

class TformerrorTest : public QObject {
    Q_OBJECT

  private slots:
    void closeRuleDuringAndAfterAJob();
    void failedStepReadsInTheLanguage_data();
    void failedStepReadsInTheLanguage();
    void helpPageFollowsTheLanguage_data();
    void helpPageFollowsTheLanguage();
    void portErrorWindowTellsTheTechnicianWhatToDo();
    void detectionWindowNamesTheSign();
};

void TformerrorTest::closeRuleDuringAndAfterAJob() {
    WindowContext w(kEnglish);
    Tformerror window(w.context);
    JobEventBridge bridge;
    window.follow(bridge);
    // With a queued connection, finishJob runs from the window's event loop rather than on the job
    // thread. Only this test connects it; the others call finishJob directly.
    connect(&bridge, &JobEventBridge::jobEnded, &window, &Tformerror::finishJob,
            Qt::QueuedConnection);
    window.beginJob(QStringLiteral("patientez svp..."));
    auto* ok = window.findChild<QPushButton*>("Button1");
    auto* bar = window.findChild<QProgressBar*>("ProgressBar1");
    auto* sign = window.findChild<QLabel*>("Label2");
    QVERIFY(ok && bar && sign);
    // beginJob leaves OK disabled until the job has finished.
    QVERIFY(!ok->isEnabled());

    ScriptedJob job(bridge);
    job.start();
    QTRY_VERIFY(job.reachedEnd.load());
    QTRY_COMPARE(bar->value(), 90);
    QTRY_VERIFY(window.helpShown());

    // While the job runs: the window names the sign and each step, stays red, and no close
    // request closes it.
    QCOMPARE(sign->text(), QStringLiteral("Cross 2 of 2: LD011-0001"));
    auto* steps = window.findChild<QListWidget*>("lstSteps");
    QCOMPARE(steps->count(), 2);
    QVERIFY(steps->item(0)->text().contains("LD010-0001"));
    QVERIFY(steps->item(1)->text().contains("row 2 not acknowledged"));
    // The text after reportFailure.
    QCOMPARE(window.statusText(),
             QStringLiteral("COMMUNICATION FAILED! Check the link to the cross."));
    QCOMPARE(bar->value(), 90); // the bar stays over the whole job, not the step
    halvane::test::saveScreenshot(window, "Tformerror-running");
    QVERIFY(!ok->isEnabled());
    // Neither close() nor Escape hides the window while the job is unfinished.
    window.close();
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());

    // Releases the wait. jobFinished then reaches finishJob through the queued connection, which
    // QTRY_VERIFY waits for.
    job.release = true;
    job.join();
    QTRY_VERIFY(window.operationFinished());
    QVERIFY(ok->isEnabled());
    QCOMPARE(bar->value(), 100);
    halvane::test::saveScreenshot(window, "Tformerror-failed");

    // After the job "OK" closes it once; shown again, the flag is cleared and it stays.
    QSignalSpy closed(&window, &Tformerror::closedAfterJob);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.operationFinished());
    window.show();
    QVERIFY(!ok->isEnabled());
    window.close();
    QVERIFY(window.isVisible());

    // A good job: green text, help hidden.
    window.beginJob(QStringLiteral("patientez svp..."));
    bridge.reportSuccess();
    QTRY_COMPARE(window.statusText(), QStringLiteral("SENT SUCCESSFULLY!"));
    services::JobOutcome good;
    good.signs = {{"LD010-0001", services::SignOutcome::State::Succeeded, "", ""}};
    window.finishJob(good);
    QVERIFY(!window.helpShown());
    halvane::test::saveScreenshot(window, "Tformerror-sent");
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

void TformerrorTest::failedStepReadsInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("okLine");
    QTest::addColumn<QString>("failedLine");
    QTest::newRow("french")
        << "FRANCAIS" << QStringLiteral("LD010-0001 – heure : OK")
        << QStringLiteral(
               "LD011-0001 – programme : ÉCHEC DE LA COMMUNICATION ! Vérifiez la liaison "
               "avec la croix. (réponse trop courte (3 octets sur 12))");
    QTest::newRow("english")
        << "ENGLISH" << QStringLiteral("LD010-0001 – clock: OK")
        << QStringLiteral("LD011-0001 – program: COMMUNICATION FAILED! Check the link to the "
                          "cross. (answer too short (3 of 12 bytes))");
}

// A job's steps read in the user's language: the step's name, and for a failed one its outcome's
// message and its reason, never the outcome key or the English reason.
void TformerrorTest::failedStepReadsInTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, okLine);
    QFETCH(QString, failedLine);
    WindowContext w("[Language]\r\nLanguage=" + language.toStdString() +
                    "\r\n[system]\r\nAfterSalesContact=service@example.com\r\n");
    QVERIFY(i18n::applyLanguageMessages(w.context.messageTexts,
                                        std::filesystem::path(HALVANE_SOURCE_DATA_DIR),
                                        language.toStdString())
                .ok());
    Tformerror window(w.context);
    JobEventBridge bridge;
    window.follow(bridge);
    window.beginJob(QStringLiteral("patientez svp..."));

    // The keyed error carries the arguments 3 and 12, which appear inside the reason text of the
    // expected line.
    const std::vector<link::SendStepResult> steps = {
        {"LD010-0001", "clock", "SendingOk", ""},
        link::stepResult(
            "LD011-0001", "upload", "AnswerError",
            keyedError(ErrorKind::Answer, "", link::messages::kAnswerTooShort, {"3", "12"})),
    };
    // Called on the test thread; QTRY_COMPARE lets the event loop run until both rows appear.
    bridge.jobStarted("send");
    for (const link::SendStepResult& step : steps)
        bridge.stepFinished(step);
    bridge.reportFailure();
    auto* list = window.findChild<QListWidget*>("lstSteps");
    QTRY_COMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), okLine);
    QCOMPARE(list->item(1)->text(), failedLine);

    services::JobOutcome outcome;
    outcome.job = "send";
    outcome.steps = steps;
    outcome.signs = services::signOutcomesOf({"LD010-0001", "LD011-0001"}, steps, false);
    window.finishJob(outcome);
    QVERIFY(window.helpShown());
    // French uses help page 0, English page 1.
    QCOMPARE(window.helpPage(), language == QLatin1String("FRANCAIS") ? 0 : 1);
    halvane::test::saveScreenshot(window, "Tformerror-" + language + "-failed");
    // Marks the job as finished so that the close below is not refused.
    window.setOperationFinished(true);
    window.close();
}

void TformerrorTest::helpPageFollowsTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("page");
    QTest::newRow("french") << "FRANCAIS" << 0;
    QTest::newRow("english") << "ENGLISH" << 1;
    QTest::newRow("dutch") << "NEDERLANDS" << 2;
    QTest::newRow("italian") << "ITALIANO" << 3;
    // Languages without their own page give -1, and the help then stays hidden.
    QTest::newRow("other") << "DEUTSCH" << -1;
}

void TformerrorTest::helpPageFollowsTheLanguage() {
    QFETCH(QString, language);
    QFETCH(int, page);
    WindowContext w("[Language]\r\nLanguage=" + language.toStdString() + "\r\n");
    Tformerror window(w.context);
    window.beginJob(QStringLiteral("patientez svp..."));
    window.showHelp(true);
    QCOMPARE(window.helpPage(), page);
    QCOMPARE(window.helpShown(), page >= 0);
    if (page >= 0)
        QCOMPARE(window.findChild<QStackedWidget*>("pgcHelp")->currentIndex(), page);
    window.setOperationFinished(true);
    window.close();
}

void TformerrorTest::portErrorWindowTellsTheTechnicianWhatToDo() {
    WindowContext w("[Language]\r\nLanguage=FRANCAIS\r\n");
    TfrmPortErr window(w.context);
    // A permission error in French: page 0, with details that name the port, the group in quotes
    // and the command to run.
    Error error;
    error.kind = ErrorKind::Denied;
    error.file = "/dev/ttyUSB0";
    error.message = "Permission denied on /dev/ttyUSB0. Add your user to the group 'dialout' "
                    "(sudo usermod -aG dialout $USER), then log out and in again.";
    window.showError(error);
    QCOMPARE(window.languagePage(), 0);
    const QString details = window.detailsText();
    QVERIFY(details.contains("Port: /dev/ttyUSB0\n"));
    QVERIFY(details.contains("\"dialout\""));
    QVERIFY(details.contains("sudo usermod -aG dialout $USER"));
    QSignalSpy faq(&window, &TfrmPortErr::faqRequested);
    auto* page = window.findChild<QLabel*>("lblFrench");
    QVERIFY(page->text().contains("<a href=\"faq\">ici</a>"));
    // Activating the "faq" link in the French label emits faqRequested once.
    emit page->linkActivated(QStringLiteral("faq"));
    QCOMPARE(faq.count(), 1);
    halvane::test::saveScreenshot(window, "TfrmPortErr-permission");

    // A NotFound error gives a "plugged in" hint instead of the group command.
    error.kind = ErrorKind::NotFound;
    error.file = "/dev/ttyUSB3";
    error.message = "The port /dev/ttyUSB3 does not exist.";
    window.showError(error);
    QVERIFY(window.detailsText().contains("plugged in"));
    QVERIFY(!window.detailsText().contains("usermod"));
}

void TformerrorTest::detectionWindowNamesTheSign() {
    // TForm1 needs no context. searching() shows the window and sets DeviceSN, which can also be
    // read as a Qt property.
    TForm1 window;
    window.searching(QStringLiteral("LD010-0001"));
    QCOMPARE(window.DeviceSN(), QStringLiteral("LD010-0001"));
    QCOMPARE(window.property("DeviceSN").toString(), QStringLiteral("LD010-0001"));
    QVERIFY(window.isVisible());
    halvane::test::saveScreenshot(window, "TForm1-searching");
    window.finished();
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TformerrorTest)
#include "TformerrorTest.moc"
