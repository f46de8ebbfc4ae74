// The send button's whole flow through the windows against two emulated signs: the device
// selection answered in its window, the job on the link worker followed by the progress
// window, the signs' state and the history entry afterwards; and stopping a running job.

#include "gui/sendflow/SendFlow.h"
#include "core/app/DeviceProfiles.h"
#include "core/editing/ProgramEditor.h"
#include "core/program/HistoryStore.h"
#include "core/program/VariantTextRenderer.h"
#include "core/services/LinkWorker.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/sendflow/TFRegeditShow.h"
#include "gui/sendflow/Tformerror.h"
#include "gui/support/Screenshot.h"

#include <QFile>
#include <QJsonArray>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using namespace halvane;
using namespace halvane::gui;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* const kSigns[] = {"LD010-0001", "LD011-0001"};

// The windows' context on the system clock: the link's waits and time limits run against the
// real simulator process, so they must be real time (on a virtual clock the 5 s acknowledgement
// limit passes in a few milliseconds of a busy machine).
struct RealtimeContext {
    explicit RealtimeContext(const std::string& settingsText) : context(folder.path(), clock) {
        folder.write("tiaoping.ini", settingsText);
    }
    halvane::test::TempDir folder;
    app::SystemClock clock;
    services::AppContext context;
};

// The first step that did not succeed, as "sign step outcome (detail)": the one that tells why.
std::string firstFailure(const services::JobOutcome& outcome) {
    for (const auto& step : outcome.steps)
        if (!step.ok())
            return step.sign + " " + step.step + " " + step.outcome + " (" + step.detail + ")";
    return outcome.steps.empty() ? "no steps" : "every step succeeded";
}

// The installed settings and English texts, two known signs, and the port of the emulator.
struct Shop {
    Shop() : w(readFile(HALVANE_SOURCE_DATA_DIR "/tiaoping.ini")) {
        w.folder.write("language/ENGLISH.ini",
                       readFile(HALVANE_SOURCE_DATA_DIR "/language/ENGLISH.ini"));
        (void)w.context.settings.set("Language", "Language", "ENGLISH");
        for (const char* s : kSigns)
            w.folder.write(std::string("Regedit/") + s + ".ini", "[system]\r\nusing=1\r\n");
        folder = QString::fromStdString(w.folder.path().string());
        (void)w.context.settings.set("system", "portpath", (folder + "/sign").toStdString());
        w.context.portSelection.manualPort = true;
        (void)applyLanguageMessages(w.context.messageTexts, w.context.programFolder, "ENGLISH");
        (void)GetAnimationList(w.context.animationCatalogue, w.context.settings,
                               w.context.programFolder, 2, false);
        sim.start(QStringLiteral(HALVANE_SIM),
                  {"--link", folder + "/sign", "--sign", kSigns[0], "--sign", kSigns[1],
                   "--instant", "--state", folder + "/state.json", "--log", folder + "/sim.log"});
        ready = sim.waitForStarted(30000) && sim.waitForReadyRead(30000) &&
                sim.readLine().startsWith("ready ");
    }
    ~Shop() { stopSim(); }
    void stopSim() {
        if (sim.state() == QProcess::NotRunning)
            return;
        sim.terminate();
        sim.waitForFinished(30000);
    }
    QJsonObject signState(const char* sign) const {
        QFile file(folder + "/state.json");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll())
            .object()["signs"]
            .toObject()[sign]
            .toObject();
    }

    RealtimeContext w;
    QString folder;
    QProcess sim;
    bool ready = false;
};

} // namespace

class SendFlowTest : public QObject {
    Q_OBJECT

  private slots:
    void twoSignsThroughTheWindows();
    void closingTheMainWindowStopsARunningJob();
    void aReplayedEntryAsksForItsSigns();
};

void SendFlowTest::twoSignsThroughTheWindows() {
    Shop shop;
    QVERIFY(shop.ready);
    halvane::services::AppContext& context = shop.w.context;

    // The program: a text row and two animations.
    halvane::program::VariantTextRenderer renderer(context.programFolder);
    halvane::editing::ProgramEditor editor(context, renderer);
    editor.setSignTypeId(2);
    editor.selectProgram(halvane::program::kNormalProgram);
    QVERIFY(editor.createRow(halvane::program::TLedProgram::mbtext).value());
    QVERIFY(editor.setText("PHARMACIE").value());
    QVERIFY(editor.commit());
    QVERIFY(editor.createAnimationRow(0).value() && editor.commit());
    QVERIFY(editor.createAnimationRow(3).value() && editor.commit());

    services::LinkWorker worker;
    QWidget mainWindow;
    SendFlow flow(context, worker, &mainWindow);
    QStringList questions;
    flow.ask = [&](const QString& caption, const QString& text, bool) {
        questions << caption + ": " + text;
        return !text.contains("Save"); // no saving; yes to sending and random play
    };
    flow.warn = [&](const QString& text) { QFAIL(qPrintable(text)); };
    std::optional<services::JobOutcome> finished;
    flow.onJobFinished = [&](const services::JobOutcome& o) { finished = o; };

    // The device selection: both signs are in use; synchronise them.
    bool seen = false;
    halvane::test::answerNextModal(
        [](QWidget* modal) {
            auto* window = qobject_cast<TFRegeditShow*>(modal);
            QVERIFY(window);
            auto* list = window->findChild<QListWidget*>("CheckListBox1");
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->item(1)->checkState(), Qt::Checked);
            window->findChild<QRadioButton*>("rbYes")->click();
            halvane::test::saveScreenshot(*window, "TFRegeditShow-send");
            window->findChild<QPushButton*>("btnOK")->click();
        },
        &seen);
    QVERIFY(flow.startProgramSend(false));
    QVERIFY(seen);
    QVERIFY(flow.progressWindow().isVisible());
    QVERIFY(!flow.progressWindow().operationFinished());
    QTRY_VERIFY_WITH_TIMEOUT(finished.has_value(), 120000);
    QVERIFY2(finished->allOk(), firstFailure(*finished).c_str());
    QVERIFY(flow.progressWindow().operationFinished());
    halvane::test::saveScreenshot(flow.progressWindow(), "Tformerror-sent-two-crosses");
    QVERIFY(finished->historyId.has_value());

    shop.stopSim();
    for (const char* sign : kSigns) {
        const QJsonObject state = shop.signState(sign);
        QCOMPARE(state["master"].toString(), QStringLiteral("LD010-0001"));
        const QJsonArray items = state["items"].toArray();
        QVERIFY2(items.size() >= 3, sign);
    }
    QTest::mouseClick(flow.progressWindow().findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QVERIFY(!flow.progressWindow().isVisible());
}

void SendFlowTest::closingTheMainWindowStopsARunningJob() {
    halvane::test::WindowContext w("[Language]\r\nLanguage=ENGLISH\r\n");
    services::LinkWorker worker;
    QWidget mainWindow;
    SendFlow flow(w.context, worker, &mainWindow);
    int asked = 0;
    bool answer = false;
    flow.ask = [&](const QString&, const QString&, bool) {
        ++asked;
        return answer;
    };
    std::optional<services::JobOutcome> finished;
    flow.onJobFinished = [&](const services::JobOutcome& o) { finished = o; };

    // A scripted job: reports one sign, then waits for the stop request.
    std::atomic<bool> waiting{false};
    services::LinkJob job{"send", [&](services::LinkJobRun& run) {
                              run.observer.signStarted(0, 1, "LD010-0001");
                              run.observer.stepStarted("LD010-0001", "upload");
                              run.observer.jobProgress(30);
                              waiting = true;
                              while (!run.stop.stop_requested())
                                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                              services::JobOutcome outcome;
                              outcome.stopped = true;
                              return outcome;
                          }};
    QVERIFY(flow.runJob(std::move(job), QStringLiteral("patientez svp...")));
    QTRY_VERIFY(waiting.load());
    Tformerror& progress = flow.progressWindow();
    progress.close();
    QVERIFY(progress.isVisible());

    // "No": the job goes on and the main window stays.
    QVERIFY(!flow.mayCloseMainWindow());
    QCOMPARE(asked, 1);
    QVERIFY(flow.busy());
    // "Yes": the worker's stop request ends it.
    answer = true;
    QVERIFY(flow.mayCloseMainWindow());
    QTRY_VERIFY(finished.has_value());
    QVERIFY(finished->stopped);
    QVERIFY(progress.operationFinished());
    QVERIFY(progress.statusText().startsWith("Stopped"));
    halvane::test::saveScreenshot(progress, "Tformerror-stopped");
}

void SendFlowTest::aReplayedEntryAsksForItsSigns() {
    // One known sign: a send asks nobody, unless the program came from a history entry, whose
    // signs the device selection then shows; closing it without "OK" cancels the send.
    halvane::test::WindowContext w("[Language]\r\nLanguage=ENGLISH\r\n");
    w.folder.write("Regedit/LD010-0001.ini", "[system]\r\nusing=1\r\n");
    services::LinkWorker worker;
    QWidget mainWindow;
    SendFlow flow(w.context, worker, &mainWindow);
    flow.warn = [](const QString& text) { QFAIL(qPrintable(text)); };
    flow.session().offerSigns({"LD010-0001"});
    QStringList shown;
    bool seen = false;
    halvane::test::answerNextModal(
        [&](QWidget* modal) {
            auto* window = qobject_cast<TFRegeditShow*>(modal);
            QVERIFY(window);
            auto* list = window->findChild<QListWidget*>("CheckListBox1");
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->checkState() == Qt::Checked)
                    shown << list->item(i)->text();
            window->reject();
        },
        &seen);
    QVERIFY(!flow.startKindSend(halvane::app::SendJobKind::Clock));
    QVERIFY(seen);
    QCOMPARE(shown, QStringList{"LD010-0001"});
    QCOMPARE(flow.session().state(), services::SendSession::State::Cancelled);
    // Withdrawn, the offer no longer stands between the one sign and the send.
    flow.session().withdrawOffer();
    QVERIFY(!flow.session().deviceSelectionNeeded());
    QVERIFY(!flow.busy());
    QVERIFY(!flow.progressWindow().isVisible());
}

QTEST_MAIN(SendFlowTest)
#include "SendFlowTest.moc"
