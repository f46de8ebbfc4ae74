#include "gui/upgrade/TfrmUpgrade.h"

#include "ui_TfrmUpgrade.h"

#include "core/app/DeviceProfiles.h"
#include "core/link/CommandSenders.h"
#include "core/link/PortDetection.h"
#include "core/platform/PortListing.h"
#include "core/link/PortSelection.h"
#include "core/platform/posix/serial/PosixSerialPort.h"
#include "core/link/Transport.h"
#include "core/link/upgrade/TransportUpgradeLink.h"
#include "gui/upgrade/TfrmDataMonitorWnd.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidgetItem>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace halvane::gui {
namespace {

constexpr int kProgressColumn = 4;

QString q(const std::string &text) {
    return QString::fromStdString(text);
}

// The upgrade over the serial line, as the other link jobs use it: the transport with the
// settings' CRC and the port chosen for each sign (detection unless the port is fixed).
class SerialUpgradeLink final : public upgrade::UpgradeLink {
  public:
    SerialUpgradeLink(AppContext &context, link::JobObserver &observer, std::stop_token stop)
        : context_(context),
          transport_(context.clock, link::PosixSerialPort::factory(context.clock), observer),
          senders_(transport_, static_cast<std::uint16_t>(
                                   context.settings.getInt("system", "CrcPolynomial") & 0xFFFF)),
          link_(senders_, [this](const std::string &serial) { selectPort(serial); }) {
        transport_.setStopToken(std::move(stop));
    }
    void selectPortFor(const std::string &serial) override { link_.selectPortFor(serial); }
    std::optional<double> queryVersion(const std::string &serial) override {
        return link_.queryVersion(serial);
    }
    bool sendEscaped(const std::string &serial, std::uint8_t command,
                     const upgrade::Bytes &data) override {
        return link_.sendEscaped(serial, command, data);
    }
    bool writeServiceSettings(const std::string &serial,
                              const std::array<std::uint8_t, 4> &settings) override {
        return link_.writeServiceSettings(serial, settings);
    }
    std::size_t escapedFrameSize(const std::string &serial, std::uint8_t command,
                                 const upgrade::Bytes &data) const override {
        return link_.escapedFrameSize(serial, command, data);
    }

  private:
    void selectPort(const std::string &serial) {
        const auto ports = link::listSystemPorts();
        link::PortDetector detector(context_.clock, link::PosixSerialPort::factory(context_.clock),
                                    context_.portSelection.cache);
        const link::PortChoice choice =
            link::choosePortForAction(context_.portSelection, context_.settings, ports, &detector,
                                      serial, link::settingsWriter(context_.settings));
        transport_.setPortPath(choice.path);
    }

    AppContext &context_;
    link::SignTransport transport_;
    link::CommandSenders senders_;
    upgrade::TransportUpgradeLink link_;
};

} // namespace

// Ends the exchanges at once when the user stops: the block on its way is the last one, and
// the upgrade reports the sign as not upgraded.
class TfrmUpgrade::StoppableLink final : public upgrade::UpgradeLink {
  public:
    upgrade::UpgradeLink *inner = nullptr;
    std::atomic<bool> stopped{false};

    void selectPortFor(const std::string &serial) override {
        if (!stopped)
            inner->selectPortFor(serial);
    }
    std::optional<double> queryVersion(const std::string &serial) override {
        return stopped ? std::nullopt : inner->queryVersion(serial);
    }
    bool sendEscaped(const std::string &serial, std::uint8_t command,
                     const upgrade::Bytes &data) override {
        return !stopped && inner->sendEscaped(serial, command, data);
    }
    bool writeServiceSettings(const std::string &serial,
                              const std::array<std::uint8_t, 4> &settings) override {
        return !stopped && inner->writeServiceSettings(serial, settings);
    }
    std::size_t escapedFrameSize(const std::string &serial, std::uint8_t command,
                                 const upgrade::Bytes &data) const override {
        return inner->escapedFrameSize(serial, command, data);
    }
};

// Receives the upgrade's reports on the step's thread and hands each one to the window's
// thread, copying what it needs.
class TfrmUpgrade::Observer final : public upgrade::UpgradeObserver {
  public:
    explicit Observer(TfrmUpgrade &window) : window_(&window) {}

    void progress(int percent) override {
        post([percent](TfrmUpgrade &w) { w.setOverallProgress(percent); });
    }
    void message(const std::string &text) override {
        const QString copy = q(text);
        post([copy](TfrmUpgrade &w) { w.pendingMessages_ << copy; });
    }
    void monitorLine(std::string_view line) override {
        const QString copy = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        post([copy](TfrmUpgrade &w) { w.monitor_->appendLine(copy); });
    }
    void monitorClear() override {
        post([](TfrmUpgrade &w) { w.monitor_->clearLines(); });
    }
    void portError(const link::PortError &error) override {
        const QString copy = q(error.message);
        post([copy](TfrmUpgrade &w) {
            if (!w.pendingMessages_.contains(copy))
                w.pendingMessages_ << copy;
        });
    }

  private:
    template <class F> void post(F f) {
        QPointer<TfrmUpgrade> window = window_;
        QMetaObject::invokeMethod(
            window_,
            [window, f] {
                if (window)
                    f(*window);
            },
            Qt::QueuedConnection);
    }
    TfrmUpgrade *window_;
};

TfrmUpgrade::TfrmUpgrade(AppContext &context, QWidget *parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::frmUpgrade>()),
      observer_(std::make_unique<Observer>(*this)), stoppable_(std::make_unique<StoppableLink>()) {
    ui_->setupUi(this);
    monitor_ = new TfrmDataMonitorWnd(this);
    ui_->lv1->header()->setStretchLastSection(true);
    ui_->lv1->setColumnWidth(0, 130);
    ui_->lv1->setColumnWidth(1, 140);
    ui_->lv1->setColumnWidth(2, 140);
    ui_->lv1->setColumnWidth(3, 110);
    ui_->lblStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Room for a two-line message (a refused package names its member).
    ui_->lblStatus->setMinimumHeight(ui_->lblStatus->fontMetrics().lineSpacing() * 2 + 6);
    linkFactory_ = [](AppContext &c, link::JobObserver &o, std::stop_token stop) {
        return std::make_unique<SerialUpgradeLink>(c, o, std::move(stop));
    };
    connect(ui_->btn1, &QPushButton::clicked, this, &TfrmUpgrade::btn1Click);
    connect(ui_->btn2, &QPushButton::clicked, this, &TfrmUpgrade::btn2Click);
    connect(ui_->btn3, &QPushButton::clicked, this, &TfrmUpgrade::btn3Click);
    connect(ui_->btnStop, &QPushButton::clicked, this, &TfrmUpgrade::btnStopClick);
    updateButtons();
}

TfrmUpgrade::~TfrmUpgrade() {
    stoppable_->stopped = true;
    stop_.request_stop();
    if (worker_.joinable())
        worker_.join();
}

void TfrmUpgrade::setLinkFactory(LinkFactory factory) {
    linkFactory_ = std::move(factory);
    link_.reset();
}

TfrmDataMonitorWnd &TfrmUpgrade::dataMonitor() {
    return *monitor_;
}

bool TfrmUpgrade::busy() const {
    return busy_;
}

void TfrmUpgrade::showEvent(QShowEvent *event) {
    if (!busy_) {
        // On showing: one empty row per device profile, no package, no progress.
        if (!upgrade_)
            upgrade_ = makeUpgrade();
        upgrade_->reset(DeviceProfiles(context_.programFolder).list());
        versionsKnown_ = false;
        ui_->Edit1->clear();
        ui_->pb1->setValue(0);
        ui_->lblStatus->clear();
        showRows();
        updateButtons();
    }
    QDialog::showEvent(event);
}

void TfrmUpgrade::closeEvent(QCloseEvent *event) {
    if (busy_) {
        // The window stays until the sign is left in a known state.
        btnStopClick();
        event->ignore();
        return;
    }
    monitor_->hide();
    QDialog::closeEvent(event);
}

void TfrmUpgrade::reject() {
    if (busy_) {
        btnStopClick();
        return;
    }
    monitor_->hide();
    QDialog::reject();
}

std::unique_ptr<upgrade::SignUpgrade> TfrmUpgrade::makeUpgrade() {
    // The steps read and write the settings file through a Settings of their own, so the
    // window's thread and the step never share one.
    upgradeSettings_ = std::make_unique<Settings>(context_.programFolder);
    return std::make_unique<upgrade::SignUpgrade>(
        upgrade::UpgradeEnvironment{context_.programFolder, *upgradeSettings_, context_.clock},
        *stoppable_, *observer_);
}

void TfrmUpgrade::runStep(std::function<void()> work, std::function<void()> done) {
    if (busy_)
        return;
    if (linkBusy_) {
        if (const auto why = linkBusy_()) {
            pendingMessages_ = QStringList{q(*why)};
            ui_->lblStatus->setText(q(*why));
            finishMessages(false);
            return;
        }
    }
    if (!link_ || stoppable_->stopped) {
        stop_ = std::stop_source();
        link_ = linkFactory_(context_, *observer_, stop_.get_token());
        stoppable_->inner = link_.get();
        stoppable_->stopped = false;
    }
    if (!upgrade_) {
        upgrade_ = makeUpgrade();
        upgrade_->reset(DeviceProfiles(context_.programFolder).list());
    }
    upgrade_->setStopToken(stop_.get_token());
    if (worker_.joinable())
        worker_.join();
    busy_ = true;
    pendingMessages_.clear();
    updateButtons();
    QPointer<TfrmUpgrade> self = this;
    worker_ = std::jthread([self, work = std::move(work), done = std::move(done)] {
        work();
        // Queued after every report of the step, so the window sees them first.
        QMetaObject::invokeMethod(
            self.data(),
            [self, done] {
                if (!self)
                    return;
                self->busy_ = false;
                done();
                self->showRows();
                self->updateButtons();
                emit self->stepFinished();
            },
            Qt::QueuedConnection);
    });
}

void TfrmUpgrade::btn1Click() {
    auto answered = std::make_shared<bool>(false);
    ui_->lblStatus->setText(tr("Asking the signs for their versions..."));
    runStep([this, answered] { *answered = upgrade_->checkCurrentVersions(); },
            [this, answered] {
                versionsKnown_ = *answered;
                ui_->lblStatus->setText(
                    *answered ? tr("Choose the upgrade package.")
                              : tr("No sign answered. Check that the transmitter is plugged in "
                                   "and the sign is on, then check again."));
                finishMessages(false);
            });
}

void TfrmUpgrade::btn2Click() {
    const QString file = QFileDialog::getOpenFileName(this, tr("Upgrade package"),
                                                      q(context_.programFolder.string()),
                                                      tr("Upgrade package (*.cross)"));
    if (!file.isEmpty())
        choosePackageFile(file);
}

void TfrmUpgrade::choosePackageFile(const QString &packageFile) {
    ui_->Edit1->setText(packageFile);
    ui_->Edit1->setCursorPosition(0);
    ui_->Edit1->deselect();
    auto problem = std::make_shared<QString>();
    ui_->lblStatus->setText(tr("Unpacking the package..."));
    runStep(
        [this, packageFile, problem] {
            try {
                upgrade_->choosePackage(packageFile.toStdString());
            } catch (const std::exception &e) {
                *problem = q(e.what());
            }
        },
        [this, problem] {
            if (!problem->isEmpty()) {
                ui_->Edit1->clear();
                pendingMessages_.prepend(*problem);
                ui_->lblStatus->setText(*problem);
            } else {
                ui_->lblStatus->setText(tr("Press LOAD to upgrade the compatible signs."));
            }
            finishMessages(false);
        });
}

void TfrmUpgrade::btn3Click() {
    if (ui_->Edit1->text().isEmpty())
        return;
    // The data monitor below this window, as wide as it, 5 pixels apart.
    const QRect frame = frameGeometry();
    monitor_->setGeometry(frame.left(), frame.bottom() + 5, frame.width(), 220);
    monitor_->show();
    ui_->pb1->setValue(0);
    for (int r = 0; r < ui_->lv1->topLevelItemCount(); ++r)
        if (auto *bar = qobject_cast<QProgressBar *>(
                ui_->lv1->itemWidget(ui_->lv1->topLevelItem(r), kProgressColumn)))
            bar->setValue(0);
    loading_ = true;
    auto outcome = std::make_shared<upgrade::UpgradeOutcome>(upgrade::UpgradeOutcome::Failed);
    ui_->lblStatus->setText(tr("Loading: keep the signs on and the transmitter plugged in."));
    runStep([this, outcome] { *outcome = upgrade_->load(); },
            [this, outcome] {
                loading_ = false;
                const bool stopped = stoppable_->stopped;
                ui_->lblStatus->setText(stopped ? tr("The upgrade was stopped.") : QString());
                finishMessages(stopped);
                if (!stopped && *outcome == upgrade::UpgradeOutcome::RestartRequested &&
                    upgrade_->upgraderPackage()) {
                    // The application starts the external upgrader with it when it ends.
                    context_.upgraderPackage = *upgrade_->upgraderPackage();
                    emit quitRequested();
                }
            });
}

void TfrmUpgrade::btnStopClick() {
    if (!busy_)
        return;
    stoppable_->stopped = true;
    stop_.request_stop();
    ui_->lblStatus->setText(tr("Stopping after the block on its way..."));
}

void TfrmUpgrade::finishMessages(bool stopped) {
    if (stopped) {
        pendingMessages_.clear();
        pendingMessages_ << tr("The upgrade was stopped before it was complete. The signs that "
                               "were not finished keep working with their version; press LOAD "
                               "again to upgrade them.");
    }
    lastMessages_ = pendingMessages_;
    pendingMessages_.clear();
    if (lastMessages_.isEmpty())
        return;
    auto *box = new QMessageBox(QMessageBox::Information, windowTitle(), lastMessages_.join('\n'),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("UpgradeMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TfrmUpgrade::showRows() {
    if (!upgrade_)
        return;
    const auto &rows = upgrade_->rows();
    auto *list = ui_->lv1;
    while (list->topLevelItemCount() > static_cast<int>(rows.size()))
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(static_cast<int>(i));
        if (!item) {
            item = new QTreeWidgetItem(list);
            auto *bar = new QProgressBar;
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setMaximumHeight(18);
            bar->setAccessibleName(tr("Progress of %1").arg(q(rows[i].serial)));
            list->setItemWidget(item, kProgressColumn, bar);
        }
        item->setText(0, q(rows[i].serial));
        item->setText(1, q(rows[i].version));
        item->setText(2, q(rows[i].upgrade));
        item->setText(3, q(rows[i].compatibility));
    }
}

void TfrmUpgrade::setOverallProgress(int percent) {
    ui_->pb1->setValue(percent);
    // Each sign owns two shares of 100 div signs div 2; its bar shows how far its part is.
    const int count = ui_->lv1->topLevelItemCount();
    if (!loading_ || count == 0)
        return;
    const int share = 100 / count / 2;
    for (int r = 0; r < count; ++r) {
        auto *bar = qobject_cast<QProgressBar *>(
            ui_->lv1->itemWidget(ui_->lv1->topLevelItem(r), kProgressColumn));
        if (!bar)
            continue;
        const int begin = 2 * share * r;
        const int end = 2 * share * (r + 1);
        int value = 0;
        if (percent >= 100 || percent >= end)
            value = 100;
        else if (percent > begin && share > 0)
            value = (percent - begin) * 100 / (2 * share);
        bar->setValue(std::max(bar->value(), value));
    }
}

void TfrmUpgrade::updateButtons() {
    ui_->btn1->setEnabled(!busy_);
    ui_->btn2->setEnabled(!busy_ && versionsKnown_);
    ui_->btn3->setEnabled(!busy_ && !ui_->Edit1->text().isEmpty());
    ui_->btnStop->setEnabled(busy_);
}

} // namespace halvane::gui
