#pragma once
// The upgrade window: step 1 reads every known sign's version, step 2 unpacks a ".cross"
// package and shows its version and each sign's compatibility, "LOAD" sends firmware, service
// settings and animations sign by sign with a progress bar per sign and one for the whole
// load, the data monitor below. Every step runs off the window's thread; "STOP" ends the load
// between two blocks. When the package asks for the external upgrader, the window asks the
// application to end (the upgrader is started at exit with the package name).

#include "core/link/JobObserver.h"
#include "core/link/upgrade/SignUpgrade.h"
#include "core/link/upgrade/UpgradeLink.h"
#include "core/services/AppContext.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace Ui {
class frmUpgrade;
}

namespace halvane::gui {

class TfrmDataMonitorWnd;

class TfrmUpgrade : public QDialog {
    Q_OBJECT

  public:
    // Builds the link the upgrade talks through (the serial transport by default; tests give
    // a scripted sign). Called on the window's thread; the link is then used only by the
    // steps, one at a time. `stop` ends the link's waits when the user stops the load.
    using LinkFactory = std::function<std::unique_ptr<upgrade::UpgradeLink>(
        AppContext &context, link::JobObserver &observer, std::stop_token stop)>;

    explicit TfrmUpgrade(AppContext &context, QWidget *parent = nullptr);
    ~TfrmUpgrade() override;

    void setLinkFactory(LinkFactory factory);
    // Says why the serial line is taken (another link job runs), or nothing when it is free;
    // a step does not start while it is taken. The application connects its link worker.
    using LinkBusyCheck = std::function<std::optional<std::string>()>;
    void setLinkBusyCheck(LinkBusyCheck check) { linkBusy_ = std::move(check); }
    TfrmDataMonitorWnd &dataMonitor();
    // A step is running.
    bool busy() const;
    // Step 2 with a package already chosen (btn2 asks for the file, then calls this).
    void choosePackageFile(const QString &packageFile);
    // The messages the last step ended with, in order (also shown in a message box).
    const QStringList &lastMessages() const { return lastMessages_; }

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

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

  private:
    class Observer;
    class StoppableLink;

    std::unique_ptr<upgrade::SignUpgrade> makeUpgrade();
    void runStep(std::function<void()> work, std::function<void()> done);
    void showRows();
    void updateButtons();
    void setOverallProgress(int percent);
    void finishMessages(bool stopped);

    AppContext &context_;
    std::unique_ptr<Ui::frmUpgrade> ui_;
    TfrmDataMonitorWnd *monitor_ = nullptr;
    LinkFactory linkFactory_;
    LinkBusyCheck linkBusy_;
    std::unique_ptr<Observer> observer_;
    std::stop_source stop_;
    std::unique_ptr<upgrade::UpgradeLink> link_;
    std::unique_ptr<StoppableLink> stoppable_;
    std::unique_ptr<Settings> upgradeSettings_;
    std::unique_ptr<upgrade::SignUpgrade> upgrade_;
    std::jthread worker_;
    bool busy_ = false;
    bool loading_ = false;
    bool versionsKnown_ = false;
    QStringList pendingMessages_;
    QStringList lastMessages_;
};

} // namespace halvane::gui
