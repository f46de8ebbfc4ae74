/*
 * Runs every send and link exchange from the GUI thread. A send begins a SendSession, picks its
 * targets in the device selection window, makes its plan while the Questions adapter answers
 * through the application's dialogs, and hands the job to the LinkWorker through runJob. The
 * worker's events come back through the JobEventBridge over queued connections, so onJobEnded,
 * onPortError and the step handlers run on this object's thread and drive the progress, detection
 * and port error windows. running_ and done_ describe the single job in flight, and runJob refuses
 * a second job while busy() is true. Each window is created on its first use as a child of parent_
 * and is reused after that.
 */
#include "gui/sendflow/SendFlow.h"

#include "core/link/PortDialogModel.h"
#include "core/services/LinkConnection.h"
#include "core/services/ServiceMessages.h"
#include "gui/schedule/TfrmNewBright.h"
#include "gui/schedule/TnewTime.h"
#include "gui/schedule/TtimeForm.h"
#include "gui/sendflow/JobEventBridge.h"
#include "gui/sendflow/TFRegeditShow.h"
#include "gui/sendflow/TForm1.h"
#include "gui/sendflow/TFormSetMain.h"
#include "gui/sendflow/Tformerror.h"
#include "gui/sendflow/TfrmAnimationFlash.h"
#include "gui/sendflow/TfrmPortErr.h"
#include "gui/sendflow/Tsetform.h"

#include <QMessageBox>
#include <QWidget>

namespace halvane::gui {

namespace {

// Gives the step name that a port dialog command's job reports. A button value not listed in the
// switch gets the generic "command".
const char* stepOf(link::PortDialogButton button) {
    switch (button) {
    case link::PortDialogButton::Outline:
        return "outline";
    case link::PortDialogButton::Temperature:
        return "temperature-correction";
    case link::PortDialogButton::Style:
        return "hardware-style";
    case link::PortDialogButton::Rotation:
        return "rotation";
    case link::PortDialogButton::SummerTime:
        return "summer-time";
    }
    return "command";
}

} // namespace

// The send job's questions, asked with the application's windows; the dialogs hand their
// answers to the session.
class SendFlow::Questions : public services::SendQuestions {
  public:
    explicit Questions(SendFlow& flow) : flow_(flow) {}
    // With no brightness dialog set, the question counts as answered. Otherwise the modal dialog
    // runs, and whichever way it was closed, its answer() goes to the session, whose result
    // decides whether the send goes on.
    bool brightness() override {
        TfrmNewBright* dialog = flow_.brightness_;
        if (!dialog)
            return true;
        dialog->exec();
        return flow_.session_.answerBrightness(dialog->answer());
    }
    // The special program asks its special-periods dialog and the normal program asks the
    // opening-hours dialog. Either dialog being absent counts as validated (true).
    bool schedule(bool specialProgram) override {
        if (specialProgram) {
            TnewTime* dialog = flow_.specialPeriods_;
            if (!dialog)
                return true;
            dialog->exec();
            return flow_.session_.answerSpecialPeriods(dialog->answer());
        }
        TtimeForm* dialog = flow_.openingHours_;
        if (!dialog)
            return true;
        dialog->exec();
        return flow_.session_.answerWeekSchedule(dialog->answer());
    }
    // Both confirmations go through the ask hook with No as the default button, so a plain Enter
    // declines.
    bool saveFirst() override {
        return flow_.ask(flow_.message("SystemMSG", "Halvane"),
                         flow_.message("Savehint", "Save the program before sending it?"), false);
    }
    bool confirmSend() override {
        return flow_.ask(flow_.message("SystemMSG", "Halvane"),
                         flow_.message("Sendhint", "Send the program to the cross now?"), false);
    }
    // The views are converted with their explicit lengths because a string_view need not end in a
    // NUL.
    bool askYesNo(std::string_view caption, std::string_view text, bool defaultAnswer) override {
        return flow_.ask(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                         defaultAnswer);
    }

  private:
    SendFlow& flow_;
};

// questions_ keeps a reference to this object and is owned by it, so it never outlives the flow.
// ask and warn are set here as defaults, and the main window may replace them afterwards.
SendFlow::SendFlow(services::AppContext& context, services::LinkWorker& worker, QWidget* parent)
    : QObject(parent), context_(context), worker_(worker), parent_(parent), session_(context),
      bridge_(std::make_unique<JobEventBridge>()), questions_(std::make_unique<Questions>(*this)) {
    // Anything other than Yes, including closing the box, returns false.
    ask = [this](const QString& caption, const QString& text, bool defaultAnswer) {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        parent_);
        box.setDefaultButton(defaultAnswer ? QMessageBox::Yes : QMessageBox::No);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        return box.exec() == QMessageBox::Yes;
    };
    warn = [this](const QString& text) {
        QMessageBox::warning(parent_, message("SystemMSG", "Halvane"), text);
    };

    // Queued connections make each slot run later from this object's event loop, never inside the
    // call that emitted the signal.
    const auto queued = Qt::QueuedConnection;
    connect(bridge_.get(), &JobEventBridge::portErrorRaised, this, &SendFlow::onPortError, queued);
    connect(bridge_.get(), &JobEventBridge::jobEnded, this, &SendFlow::onJobEnded, queued);
    connect(
        bridge_.get(), &JobEventBridge::stepBegan, this,
        [this](const QString& sign, const QString& step) {
            // The detection window shows only for the port-search and detection steps, and only
            // when the port selection wants detection. The translated "Cross %1" format is set
            // again before each showing.
            const bool searching = step == QLatin1String("port") || step == QLatin1String("detect");
            if (searching && context_.portSelection.detectionWanted()) {
                detectionWindow().signFormat = message("CrossNumber", "Cross %1");
                detectionWindow().searching(sign);
            }
        },
        queued);
    connect(
        bridge_.get(), &JobEventBridge::stepEnded, this,
        [this](const link::SendStepResult& result) {
            // Both steps hide the window when they end, even if it was never shown because
            // detection was not wanted.
            if (result.step == "port" || result.step == "detect")
                detectionWindow().finished();
        },
        queued);
}

// follow() is called only once, at creation, so the single window reports the events of every
// later job.
Tformerror& SendFlow::progressWindow() {
    if (!progress_) {
        progress_ = new Tformerror(context_, parent_);
        progress_->follow(*bridge_);
    }
    return *progress_;
}

TfrmPortErr& SendFlow::portErrorWindow() {
    if (!portError_) {
        portError_ = new TfrmPortErr(context_, parent_);
        // The FAQ link is passed on only when the main window has set onFaqRequested.
        connect(portError_, &TfrmPortErr::faqRequested, this, [this] {
            if (onFaqRequested)
                onFaqRequested();
        });
    }
    return *portError_;
}

TForm1& SendFlow::detectionWindow() {
    if (!detection_)
        detection_ = new TForm1(parent_);
    return *detection_;
}

TFRegeditShow& SendFlow::deviceSelectionWindow() {
    if (!selection_)
        selection_ = new TFRegeditShow(context_, parent_);
    return *selection_;
}

Tsetform& SendFlow::portDialog() {
    if (!portDialog_) {
        portDialog_ = new Tsetform(context_, parent_);
        // Each port dialog command runs as a one-command job. It takes its sign from the command
        // and its step name from the command's button, captures the command by value for the
        // sender, passes detect through and shows "Sending..." in the progress window.
        portDialog_->sendCommand = [this](const link::PortDialogCommand& command, bool detect) {
            runJob(services::commandJob(
                       services::linkSetupFrom(context_), command.sign, stepOf(command.button),
                       [command](link::CommandSenders& senders) {
                           return link::sendPortDialogCommand(senders, command);
                       },
                       detect),
                   message("Sending", "Sending..."));
        };
    }
    return *portDialog_;
}

TFormSetMain& SendFlow::masterDialog() {
    if (!master_) {
        master_ = new TFormSetMain(context_, parent_);
        // Builds one SignCommand per assignment, each setting that sign's master address, and runs
        // them all as a single "master" job. done takes the outcome back to the dialog.
        master_->sendAssignments = [this](const std::vector<app::MasterAssignment>& assignments,
                                          std::function<void(const services::JobOutcome&)> done) {
            std::vector<services::SignCommand> commands;
            for (const app::MasterAssignment& a : assignments)
                commands.push_back({a.sign, [a](link::CommandSenders& senders) {
                                        return senders.setMaster(a.sign, a.masterAddress);
                                    }});
            runJob(services::commandsJob(services::linkSetupFrom(context_), "master",
                                         std::move(commands)),
                   QStringLiteral("patientez svp..."), false, std::move(done));
        };
    }
    return *master_;
}

TfrmAnimationFlash& SendFlow::animationDialog() {
    if (!animations_)
        animations_ = new TfrmAnimationFlash(context_, parent_);
    return *animations_;
}

// Stops and waits only when the worker is running. wait() blocks this thread until the worker has
// returned.
SendFlow::~SendFlow() {
    if (worker_.busy()) {
        worker_.requestStop();
        worker_.wait();
    }
}

// An empty text for the key falls back to the English text. For example, a missing "Sending" reads
// "Sending...".
QString SendFlow::message(const char* key, const char* fallback) const {
    const std::string text = context_.messageTexts.text(key);
    return QString::fromStdString(text.empty() ? std::string(fallback) : text);
}

// running_ stays true from runJob until the queued onJobEnded runs. That can be after the worker
// itself no longer reports busy, so both values are checked.
bool SendFlow::busy() const {
    return running_ || worker_.busy();
}

// Any of the three may be null. Questions then treats that question as validated, and
// openKindDialog reports the dialog as absent.
void SendFlow::setDialogs(TfrmNewBright* brightness, TtimeForm* openingHours,
                          TnewTime* specialPeriods) {
    brightness_ = brightness;
    openingHours_ = openingHours;
    specialPeriods_ = specialPeriods;
}

// Only the exact value 1 shows the item; a missing key reads 0.
bool SendFlow::masterMenuVisible(const app::Settings& settings) {
    return settings.getInt("system", "ShowMasterMenu", 0) == 1;
}

// When no selection is needed, the only sign is taken without showing the window. Problems found
// by "OK" are warned in one box, one per line, but the send still goes on.
bool SendFlow::chooseTargets() {
    if (!session_.deviceSelectionNeeded()) {
        session_.takeOnlySign();
        return true;
    }
    if (!deviceSelectionWindow().choose(session_.offeredSigns())) {
        session_.cancel(); // closed without "OK"
        return false;
    }
    if (!deviceSelectionWindow().problems().empty()) {
        QStringList lines;
        for (const std::string& p : deviceSelectionWindow().problems())
            lines << QString::fromStdString(p);
        warn(lines.join(QLatin1Char('\n')));
    }
    return true;
}

// Callers have already begun a session, so a refusal cancels it rather than leave it pending.
bool SendFlow::refusedWhileBusy() {
    if (!busy())
        return false;
    warn(message("SendAlreadyRunning",
                 "A transmission is already running. Wait until it has finished."));
    session_.cancel();
    return true;
}

// The order is targets, then the plan, whose questions are asked here on this thread, then the
// job. A plan problem is warned. A state other than Planned means a question cancelled the send,
// which ends silently. The notes go to the progress window after runJob opened it for this job,
// and they are added even when runJob refused.
bool SendFlow::sendSession(bool okEnabled, bool withNotes) {
    if (!chooseTargets())
        return false;
    const services::SendPlan& plan = session_.prepare(*questions_);
    if (plan.problem) {
        warn(errorSentence(context_.messageTexts, *plan.problem));
        return false;
    }
    if (session_.state() != services::SendSession::State::Planned)
        return false; // cancelled
    const std::vector<Error> notices = plan.notices;
    const bool ok = runJob(session_.job(services::linkSetupFrom(context_)),
                           QStringLiteral("patientez svp..."), okEnabled);
    if (withNotes)
        for (const Error& n : notices)
            progressWindow().addNote(errorSentence(context_.messageTexts, n));
    return ok;
}

// A full send always begins a new session, even over a pending one. Its OK button stays disabled
// and its plan notes are shown.
bool SendFlow::startProgramSend(bool specialProgram) {
    session_.begin(app::SendJobKind::Full, specialProgram);
    if (refusedWhileBusy())
        return false;
    return sendSession(false, true);
}

// For a kind other than Full, a pending session of the same kind (one opened by openKindDialog and
// answered) is kept. Any other case begins a new one; for example, a Clock send from the menu
// begins Clock for the active program. Only brightness sends enable the OK button.
bool SendFlow::startKindSend(app::SendJobKind kind) {
    const bool special = context_.ActiveProgram == program::kSpecialProgram;
    if (kind == app::SendJobKind::Full)
        return startProgramSend(special);
    // A send whose dialog was validated goes on; any other begins here.
    if (!session_.pending() || session_.kind() != kind)
        session_.begin(kind, special);
    if (refusedWhileBusy())
        return false;
    return sendSession(kind == app::SendJobKind::Brightness, false);
}

// Only Brightness and Schedule have dialogs, and Schedule always uses the opening-hours dialog.
// Any other kind returns false without beginning a session.
bool SendFlow::openKindDialog(app::SendJobKind kind, std::function<void()> validated) {
    QDialog* dialog = nullptr;
    if (kind == app::SendJobKind::Brightness)
        dialog = brightness_;
    else if (kind == app::SendJobKind::Schedule)
        dialog = openingHours_;
    if (!dialog)
        return false;
    session_.begin(kind, context_.ActiveProgram == program::kSpecialProgram);
    // Only this opening's close answers: the same dialog asked again by another send (a full
    // send's exec) belongs to that send.
    connect(
        dialog, &QDialog::finished, this,
        [this, kind, validated = std::move(validated)] {
            // The single-shot connection drops itself after the first close. This guard ignores a
            // close once the session was cancelled or replaced by a send of another kind. A failed
            // answer never calls validated.
            if (!session_.pending() || session_.kind() != kind)
                return;
            const bool ok = kind == app::SendJobKind::Brightness
                                ? session_.answerBrightness(brightness_->answer())
                                : session_.answerWeekSchedule(openingHours_->answer());
            if (ok && validated)
                validated();
        },
        Qt::SingleShotConnection);
    // open() is window-modal but returns at once. The schedule dialog is shown modeless and
    // brought to the front.
    if (kind == app::SendJobKind::Brightness) {
        dialog->open();
    } else {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
    return true;
}

// The progress window starts before the worker so that it catches the first events. done_ and
// running_ are set before start() because a refused start ends through onJobEnded directly, with
// outcome.refused set, so done and onJobFinished see the refusal like any other end. onJobStarted
// fires only on a real start.
bool SendFlow::runJob(services::LinkJob job, const QString& text, bool okEnabled,
                      std::function<void(const services::JobOutcome&)> done) {
    if (busy()) {
        warn(message("SendAlreadyRunning",
                     "A transmission is already running. Wait until it has finished."));
        return false;
    }
    progressWindow().beginJob(text, okEnabled);
    done_ = std::move(done);
    running_ = true;
    if (auto started = worker_.start(std::move(job), *bridge_); !started) {
        running_ = false;
        services::JobOutcome outcome;
        outcome.refused = started.error();
        onJobEnded(outcome);
        return false;
    }
    if (onJobStarted)
        onJobStarted();
    return true;
}

// This only asks the job to stop; the job ends later through onJobEnded.
void SendFlow::stop() {
    if (worker_.busy())
        worker_.requestStop();
}

// running_ is cleared first so that the callbacks below may start the next job. done_ is moved out
// and reset before it is called, so a done that starts another job through runJob keeps the done_
// that job stores. Resetting after the call would erase it.
void SendFlow::onJobEnded(const services::JobOutcome& outcome) {
    running_ = false;
    if (outcome.detectedPort)
        services::rememberDetectedPort(context_, *outcome.detectedPort);
    detectionWindow().finished();
    progressWindow().finishJob(outcome);
    auto done = std::move(done_);
    done_ = {};
    if (done)
        done(outcome);
    if (onJobFinished)
        onJobFinished(outcome);
}

// The detection window is hidden before the port error window appears over it.
void SendFlow::onPortError(const Error& error) {
    detectionWindow().finished();
    portErrorWindow().showError(error);
}

// The dialog is modeless and is brought to the front on each request.
void SendFlow::showPortDialog() {
    Tsetform& dialog = portDialog();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void SendFlow::showMasterDialog() {
    masterDialog().exec();
}

// Yes only requests the stop and lets the window close at once. The destructor is where the flow
// waits for the worker.
bool SendFlow::mayCloseMainWindow() {
    if (!busy())
        return true;
    if (!ask(message("SystemMSG", "Halvane"),
             message("SendStopAndClose",
                     "A transmission is running. Stop it and close the program?"),
             false))
        return false;
    worker_.requestStop();
    return true;
}

} // namespace halvane::gui
