#pragma once
// The upgrade window: step 1 reads every known sign's version, step 2 unpacks a ".cross"
// package and shows its version and each sign's compatibility, "LOAD" sends firmware, service
// settings and animations sign by sign with a progress bar per sign and one for the whole
// load, the data monitor below showing the bytes on the line. Every step is a job of the
// application's link worker (services::upgradeStepJob), which owns the serial line: a step is
// refused while another job runs, and "STOP" ends the load between two blocks. When the
// package asks for the external upgrader, the window asks the application to end (the
// upgrader is started at exit with the package name).

#include "core/services/AppContext.h"
#include "core/services/LinkConnection.h"
#include "core/services/LinkWorker.h"
#include "core/services/UpgradeSession.h"
#include "gui/sendflow/FlowTexts.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class frmUpgrade;
}

namespace halvane::gui {

class TfrmDataMonitorWnd;
class UpgradeEvents;

class TfrmUpgrade : public QDialog {
    Q_OBJECT

  public:
    TfrmUpgrade(services::AppContext& context, services::LinkWorker& worker,
                QWidget* parent = nullptr);
    // Stops a step of this window that still runs and waits for it.
    ~TfrmUpgrade() override;

    // The message keys (section [NewMessage]) of the status texts and messages this window
    // composes.
    static const std::vector<FlowTextKey>& messageKeys();

    // The line the steps use, taken on the window's thread when a step starts (default: the
    // context's port selection and settings). Tests point it at a fake line.
    using LinkSetupSource = std::function<services::LinkSetup(services::AppContext& context)>;
    void setLinkSetupSource(LinkSetupSource source) { linkSetup_ = std::move(source); }
    TfrmDataMonitorWnd& dataMonitor();
    // A step of this window is on the worker.
    bool busy() const;
    // Step 2 with a package already chosen (btn2 asks for the file, then calls this).
    void choosePackageFile(const QString& packageFile);
    // The messages the last step ended with, in order (also shown in a message box).
    const QStringList& lastMessages() const { return lastMessages_; }

  signals:
    // A step ended (after its rows, messages and buttons were updated).
    void stepFinished();
    // The package asks for the external upgrader: the application should end now.
    void quitRequested();

  public slots:
    void btn1Click();    // CHECK MY CURRENT VERSION
    void btn2Click();    // UPGRADE MY VERSION: choose and unpack a package
    void btn3Click();    // LOAD
    void btnStopClick(); // stop the load between two blocks
    // A language was applied: the list's headings and the package placeholder are shown in it.
    void languageApplied();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    using StepDone = std::function<void(const services::JobOutcome&)>;
    // Starts a step on the worker; done runs on this thread when it has ended. False when the
    // worker refused it (the message then says why).
    bool runStep(services::UpgradeStep step, StepDone done);
    void stepEnded(const services::JobOutcome& outcome);
    void showHeadings();
    void showRows(const std::vector<link::upgrade::UpgradeRow>& rows);
    void updateButtons();
    void setSignProgress(int percent);
    void finishMessages(bool stopped);
    QString text(const char* key) const;
    // The caption of the LOAD button as shown, for the texts that name it.
    QString loadCaption() const;

    services::AppContext& context_;
    services::LinkWorker& worker_;
    std::unique_ptr<Ui::frmUpgrade> ui_;
    TfrmDataMonitorWnd* monitor_ = nullptr;
    UpgradeEvents* events_ = nullptr;
    LinkSetupSource linkSetup_;
    std::shared_ptr<services::UpgradeSession> session_;
    StepDone done_;
    bool busy_ = false;
    bool stopping_ = false;
    bool loading_ = false;
    bool versionsKnown_ = false;
    int currentRow_ = -1;
    QStringList pendingMessages_;
    QStringList lastMessages_;
};

} // namespace halvane::gui
