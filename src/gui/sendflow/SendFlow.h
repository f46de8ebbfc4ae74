#pragma once
// The send buttons' whole flow and the link windows around it.
//
//   startProgramSend(special)   button6 (normal program) / cxButton5 (special program)
//   startKindSend(kind)         menu "SET TIME" (Clock); a brightness or schedule send whose
//                               dialog was validated
//   openKindDialog(kind, ...)   menu "BRIGHTNESS CONTROL" (Brightness), "WORKING HOURS
//                               CONTROL" (Schedule): the dialog first, without blocking
//
// Every send is one services::SendSession: begun with its kind and program, it collects what
// the windows hand back. The device selection window shows when more than one sign is known
// or a replayed history entry offers its signs (closing it without "OK" cancels), else the
// only sign is taken; then the plan is made on this thread with its questions answered by the
// windows (the brightness and schedule dialogs, "save first?", "send now?", the random-play
// question while it is still unasked); then the session's job runs on the link worker, which
// packs the plan's frames first, while the progress window follows its events, the detection
// window shows while a sign's port is searched, and a port error opens the port error window.
// The job records the history entry.
//
// The port dialog and the master/slave dialog run their exchanges through runJob as well.
// Nothing here waits for the sign: every event comes back through queued signals.

#include "core/services/AppContext.h"
#include "core/services/JobOutcome.h"
#include "core/services/LinkWorker.h"
#include "core/services/SendPlan.h"
#include "core/services/SendSession.h"
#include "gui/sendflow/FlowTexts.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace halvane::gui {

class JobEventBridge;
class TFRegeditShow;
class TFormSetMain;
class TForm1;
class Tformerror;
class TfrmAnimationFlash;
class TfrmNewBright;
class TfrmPortErr;
class Tsetform;
class TnewTime;
class TtimeForm;

// A plain QObject (no signals of its own): what the main window learns comes through the
// callbacks below.
class SendFlow : public QObject {
  public:
    // The windows are children of parent (the main window).
    SendFlow(services::AppContext& context, services::LinkWorker& worker, QWidget* parent);
    // Stops a running job and waits for it, so that no event outlives the windows.
    ~SendFlow() override;

    // The dialogs a send asks, which live in the window table: the brightness window, the
    // opening-hours window (normal program) and the special-periods window (special program).
    // A send without them takes their answers as validated.
    void setDialogs(TfrmNewBright* brightness, TtimeForm* openingHours, TnewTime* specialPeriods);
    // The send being prepared, and the signs a replayed history entry offers to the device
    // selection (offerSigns / withdrawOffer).
    services::SendSession& session() { return session_; }

    // --- hooks the main window sets ---
    // Yes/No questions (caption, text, default answer); default: a message box on top.
    std::function<bool(const QString& caption, const QString& text, bool defaultAnswer)> ask;
    // Messages that end an action (no plan, a refused job); default: a warning box.
    std::function<void(const QString& text)> warn;

    // --- the send buttons and menu items ---
    // False when nothing was started (cancelled, refused, nothing to send).
    bool startProgramSend(bool specialProgram);
    bool startKindSend(app::SendJobKind kind);
    // A brightness or schedule send of the program being edited that begins with its dialog,
    // shown without blocking. Validated, `validated` carries the send on (the main window's
    // checks, then startKindSend); closed otherwise, the send is cancelled. False when the
    // dialog is not there.
    bool openKindDialog(app::SendJobKind kind, std::function<void()> validated);
    // Runs any link job with the progress window ("patientez svp..." / Sending in green).
    // done gets the outcome on this thread when the job has ended.
    bool runJob(services::LinkJob job, const QString& text, bool okEnabled = false,
                std::function<void(const services::JobOutcome&)> done = {});

    // --- the other windows of the link ---
    void showPortDialog();   // "Port Com"
    void showMasterDialog(); // the hidden master/slave menu item (modal)
    // Whether the hidden master/slave menu item is shown: [system] ShowMasterMenu = 1.
    static bool masterMenuVisible(const app::Settings& settings);

    // The main window is being closed: true when it may close. While a job runs it asks
    // whether to stop it; Yes stops it through the worker's cancellation.
    bool mayCloseMainWindow();
    bool busy() const;
    // Asks the running job to stop (the worker's cancellation); it ends through onJobFinished
    // with outcome.stopped set.
    void stop();

    // The windows, each created (as a child of the main window) on its first use and then
    // only shown and hidden; the window table asks for them in the program's start-up order.
    Tformerror& progressWindow();
    TfrmPortErr& portErrorWindow();
    TForm1& detectionWindow();
    TFRegeditShow& deviceSelectionWindow();
    Tsetform& portDialog();
    TFormSetMain& masterDialog();
    TfrmAnimationFlash& animationDialog();
    JobEventBridge& events() { return *bridge_; }

    // A job was handed to the worker (the progress window is showing).
    std::function<void()> onJobStarted;
    // A job ended (sent, failed or stopped), with its outcome.
    std::function<void(const services::JobOutcome& outcome)> onJobFinished;
    // The port error window's link word: run the main window's "FAQ" action.
    std::function<void()> onFaqRequested;

  private:
    class Questions;
    void onJobEnded(const services::JobOutcome& outcome);
    void onPortError(const Error& error);
    bool refusedWhileBusy();
    // The session's send from its device selection to its job on the worker.
    bool sendSession(bool okEnabled, bool withNotes);
    bool chooseTargets();
    QString message(const char* key, const char* fallback) const;

    services::AppContext& context_;
    services::LinkWorker& worker_;
    QWidget* parent_;
    services::SendSession session_;
    TfrmNewBright* brightness_ = nullptr;
    TtimeForm* openingHours_ = nullptr;
    TnewTime* specialPeriods_ = nullptr;
    std::unique_ptr<JobEventBridge> bridge_;
    std::unique_ptr<Questions> questions_;
    Tformerror* progress_ = nullptr;
    TfrmPortErr* portError_ = nullptr;
    TForm1* detection_ = nullptr;
    TFRegeditShow* selection_ = nullptr;
    Tsetform* portDialog_ = nullptr;
    TFormSetMain* master_ = nullptr;
    TfrmAnimationFlash* animations_ = nullptr;
    std::function<void(const services::JobOutcome&)> done_;
    bool running_ = false;
};

} // namespace halvane::gui
