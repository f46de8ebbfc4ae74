/*
 * Runs the sign upgrade window as three worker steps over one shared UpgradeSession: Check asks
 * the signs for their versions, ChoosePackage unpacks a chosen file, and Load sends it. runStep
 * starts a step on the LinkWorker, and the UpgradeEvents bridge's signals arrive queued on the GUI
 * thread to update the status line, the per-sign bars, the overall bar and the data monitor.
 * jobEnded calls stepEnded, which shows the rows and then runs the step's own completion handler.
 * Messages gather in pendingMessages_ during a step, and finishMessages shows them in one box.
 * busy_ and stopping_ drive the buttons, and closing while busy only asks the worker to stop.
 */
#include "gui/upgrade/TfrmUpgrade.h"

#include "ui_TfrmUpgrade.h"

#include "core/app/DeviceProfiles.h"
#include "gui/sendflow/FlowTexts.h"
#include "gui/upgrade/TfrmDataMonitorWnd.h"
#include "gui/upgrade/UpgradeEvents.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidgetItem>

#include <algorithm>

namespace halvane::gui {
namespace {

constexpr int kProgressColumn = 4;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// What a part of a sign's load is called in the status line.
QString partText(const i18n::MessageTexts& texts, const QString& step) {
    // Unknown step names are shown as they are.
    const auto text = [&](const char* key) {
        return flowText(texts, TfrmUpgrade::messageKeys(), key);
    };
    if (step == QLatin1String("firmware"))
        return text("UpgradePartFirmware");
    if (step == QLatin1String("settings"))
        return text("UpgradePartSettings");
    if (step == QLatin1String("animations"))
        return text("UpgradePartAnimations");
    return step;
}

bool stepSucceeded(const services::JobOutcome& outcome) {
    // A step counts as succeeded only when it was not refused and its last recorded step is ok; a
    // step with no recorded steps counts as failed.
    return !outcome.refused && !outcome.steps.empty() && outcome.steps.back().ok();
}

} // namespace

const std::vector<FlowTextKey>& TfrmUpgrade::messageKeys() {
    static const std::vector<FlowTextKey> keys = {
        {"UpgradePartFirmware", "firmware"},
        {"UpgradePartSettings", "service settings"},
        {"UpgradePartAnimations", "animations"},
        {"UpgradeLoadingSign", "Loading %1 (sign %2 of %3)..."},
        {"UpgradeAskingSign", "Asking %1 for its version (sign %2 of %3)..."},
        {"UpgradeLoadingPart", "Loading %1: %2..."},
        {"UpgradeAsking", "Asking the signs for their versions..."},
        {"UpgradeCheckStopped", "The check was stopped."},
        {"UpgradeChoosePackage", "Choose the upgrade package."},
        {"UpgradeNoAnswer", "No sign answered. Check that the transmitter is plugged in and the "
                            "sign is on, then check again."},
        {"UpgradePackage", "Upgrade package"},
        {"UpgradeUnpacking", "Unpacking the package..."},
        {"UpgradePressLoad", "Press %1 to upgrade the compatible signs."},
        {"UpgradeLoading", "Loading: keep the signs on and the transmitter plugged in."},
        {"UpgradeStopped", "The upgrade was stopped."},
        {"UpgradeStopping", "Stopping after the block on its way..."},
        {"UpgradeStoppedIncomplete",
         "The upgrade was stopped before it was complete. The signs that were not finished keep "
         "working with their version; press %1 again to upgrade them."},
        {"UpgradeProgressOf", "Progress of %1"},
        {"UpgradeColumnCross", "CROSS"},
        {"UpgradeColumnVersion", "VERSION"},
        {"UpgradeColumnUpgrade", "UPGRADE"},
        {"UpgradeColumnCompatibility", "Compatibility"},
        {"UpgradeColumnProgress", "PROGRESS"},
        {"UpgradeNoPackage", "No package chosen"},
    };
    return keys;
}

QString TfrmUpgrade::text(const char* key) const {
    return flowText(context_.messageTexts, messageKeys(), key);
}

QString TfrmUpgrade::loadCaption() const {
    QString caption = ui_->btn3->text();
    // Drops mnemonic ampersands but keeps one of a doubled pair: "&Load" becomes "Load", and
    // "A&&B" becomes "A&B".
    return caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

TfrmUpgrade::TfrmUpgrade(services::AppContext& context, services::LinkWorker& worker,
                         QWidget* parent)
    : QDialog(parent), context_(context), worker_(worker), ui_(std::make_unique<Ui::frmUpgrade>()),
      session_(std::make_shared<services::UpgradeSession>(context.programFolder, context.clock)) {
    ui_->setupUi(this);
    // The monitor and the event bridge are children of this window, so Qt deletes them along with
    // it.
    monitor_ = new TfrmDataMonitorWnd(this);
    events_ = new UpgradeEvents(this);
    showHeadings();
    ui_->lv1->header()->setStretchLastSection(true);
    ui_->lv1->setColumnWidth(0, 130);
    ui_->lv1->setColumnWidth(1, 140);
    ui_->lv1->setColumnWidth(2, 140);
    ui_->lv1->setColumnWidth(3, 110);
    ui_->lblStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Room for a two-line message (a refused package names its member).
    ui_->lblStatus->setMinimumHeight(ui_->lblStatus->fontMetrics().lineSpacing() * 2 + 6);
    // The link setup is read through this hook at each step, so settings changed between steps
    // take effect.
    linkSetup_ = [](services::AppContext& c) { return services::linkSetupFrom(c); };
    connect(ui_->btn1, &QPushButton::clicked, this, &TfrmUpgrade::btn1Click);
    connect(ui_->btn2, &QPushButton::clicked, this, &TfrmUpgrade::btn2Click);
    connect(ui_->btn3, &QPushButton::clicked, this, &TfrmUpgrade::btn3Click);
    connect(ui_->btnStop, &QPushButton::clicked, this, &TfrmUpgrade::btnStopClick);

    // The step's events, handed over from the worker in the order they happened.
    const auto queued = Qt::QueuedConnection;
    connect(
        events_, &UpgradeEvents::signBegan, this,
        [this](int index, int count, const QString& sign) {
            // The row is recorded even while stopping, so setSignProgress still targets the sign
            // being worked on.
            currentRow_ = index;
            if (stopping_)
                return;
            ui_->lblStatus->setText(
                text(loading_ ? "UpgradeLoadingSign" : "UpgradeAskingSign")
                    .arg(sign, QString::number(index + 1), QString::number(count)));
        },
        queued);
    connect(
        events_, &UpgradeEvents::stepBegan, this,
        [this](const QString& sign, const QString& step) {
            // The status line is left as it is during a check, after Stop, and for the sign name
            // "*".
            if (!loading_ || stopping_ || sign == QLatin1String("*"))
                return;
            ui_->lblStatus->setText(
                text("UpgradeLoadingPart").arg(sign, partText(context_.messageTexts, step)));
        },
        queued);
    connect(events_, &UpgradeEvents::signProgressChanged, this, &TfrmUpgrade::setSignProgress,
            queued);
    connect(
        events_, &UpgradeEvents::jobProgressChanged, this,
        [this](int percent) { ui_->pb1->setValue(percent); }, queued);
    connect(
        events_, &UpgradeEvents::bytesExchangedOnLine, this,
        [this](bool sent, const QByteArray& bytes) { monitor_->appendBytes(sent, bytes); }, queued);
    connect(
        events_, &UpgradeEvents::monitorLineAdded, this,
        [this](const QString& line) { monitor_->appendLine(line); }, queued);
    connect(
        events_, &UpgradeEvents::portErrorRaised, this,
        [this](const Error& error) {
            const QString message = errorSentence(context_.messageTexts, error);
            // The same port error reported by several signs is listed once.
            if (!pendingMessages_.contains(message))
                pendingMessages_ << message;
        },
        queued);
    connect(events_, &UpgradeEvents::jobEnded, this, &TfrmUpgrade::stepEnded, queued);
    updateButtons();
}

TfrmUpgrade::~TfrmUpgrade() {
    // The session and the event bridge must outlive a step of ours.
    if (busy_) {
        worker_.requestStop();
        worker_.wait();
    }
}

TfrmDataMonitorWnd& TfrmUpgrade::dataMonitor() {
    return *monitor_;
}

bool TfrmUpgrade::busy() const {
    return busy_;
}

void TfrmUpgrade::showEvent(QShowEvent* event) {
    // The headings in the language of the moment, also for a window made before it was applied.
    showHeadings();
    // While a step runs, showing the window again keeps its rows and progress as they are.
    if (!busy_) {
        // On showing: one empty row per device profile, no package, no progress.
        session_->reset(app::DeviceProfiles(context_.programFolder).list());
        versionsKnown_ = false;
        ui_->Edit1->clear();
        ui_->pb1->setValue(0);
        ui_->lblStatus->clear();
        ui_->lv1->clear();
        showRows(session_->rows());
        updateButtons();
    }
    QDialog::showEvent(event);
}

void TfrmUpgrade::closeEvent(QCloseEvent* event) {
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
    // Escape goes through reject. Like closing, it stops a running step instead of leaving the
    // window.
    if (busy_) {
        btnStopClick();
        return;
    }
    monitor_->hide();
    QDialog::reject();
}

// Returns false without starting when a step is running or the worker refuses the job. On refusal,
// the reason goes to the status line and to a message box, and done is never called.
bool TfrmUpgrade::runStep(services::UpgradeStep step, StepDone done) {
    if (busy_)
        return false;
    // Cleared here so that messages left from the previous step do not reach this step's box.
    pendingMessages_.clear();
    const services::LinkSetup setup = linkSetup_(context_);
    if (const auto started =
            worker_.start(services::upgradeStepJob(setup, session_, step), *events_);
        !started) {
        // Another job (a send) holds the line.
        pendingMessages_ << errorSentence(context_.messageTexts, started.error());
        ui_->lblStatus->setText(pendingMessages_.back());
        finishMessages(false);
        return false;
    }
    // The state is set only after the worker accepted the job, so a refused start leaves the
    // buttons as they were.
    busy_ = true;
    stopping_ = false;
    currentRow_ = -1;
    done_ = std::move(done);
    updateButtons();
    return true;
}

void TfrmUpgrade::stepEnded(const services::JobOutcome& outcome) {
    // An outcome that arrives while no step of this window is running is ignored.
    if (!busy_)
        return;
    busy_ = false;
    if (outcome.detectedPort)
        services::rememberDetectedPort(context_, *outcome.detectedPort);
    // Upgrade messages are all kept, in order. A notice is added only when the same sentence is
    // not already listed, such as a port error already reported.
    for (const Error& message : outcome.upgradeMessages)
        pendingMessages_ << errorSentence(context_.messageTexts, message);
    for (const Error& notice : outcome.notices) {
        const QString sentence = errorSentence(context_.messageTexts, notice);
        if (!pendingMessages_.contains(sentence))
            pendingMessages_ << sentence;
    }
    showRows(outcome.upgradeRows);
    // The package path keeps no selection from the focus it got while the buttons were off.
    ui_->Edit1->deselect();
    // The handler is moved out before the call, so a runStep started from inside done keeps its
    // own handler.
    const StepDone done = std::move(done_);
    done_ = {};
    if (done)
        done(outcome);
    updateButtons();
    emit stepFinished();
}

void TfrmUpgrade::btn1Click() {
    ui_->lblStatus->setText(text("UpgradeAsking"));
    runStep({services::UpgradeStep::Kind::Check, {}}, [this](const services::JobOutcome& outcome) {
        // Versions count as known when any row has one, and this is what enables the package
        // button.
        versionsKnown_ =
            std::any_of(outcome.upgradeRows.begin(), outcome.upgradeRows.end(),
                        [](const link::upgrade::UpgradeRow& r) { return !r.version.empty(); });
        if (outcome.stopped)
            ui_->lblStatus->setText(text("UpgradeCheckStopped"));
        else
            ui_->lblStatus->setText(versionsKnown_ ? text("UpgradeChoosePackage")
                                                   : text("UpgradeNoAnswer"));
        finishMessages(false);
    });
}

void TfrmUpgrade::btn2Click() {
    // The file dialog opens in the program folder and shows only .cross files.
    const QString file = QFileDialog::getOpenFileName(
        this, text("UpgradePackage"), q(context_.programFolder.string()),
        text("UpgradePackage") + QStringLiteral(" (*.cross)"));
    if (!file.isEmpty())
        choosePackageFile(file);
}

void TfrmUpgrade::choosePackageFile(const QString& packageFile) {
    ui_->Edit1->setText(packageFile);
    ui_->Edit1->setCursorPosition(0);
    ui_->Edit1->deselect();
    ui_->lblStatus->setText(text("UpgradeUnpacking"));
    const bool started =
        runStep({services::UpgradeStep::Kind::ChoosePackage,
                 std::filesystem::path(packageFile.toStdString())},
                [this](const services::JobOutcome& outcome) {
                    // A refused or failed unpack clears the path, which keeps the Load button
                    // disabled, and the status shows the first gathered message.
                    if (!stepSucceeded(outcome)) {
                        ui_->Edit1->clear();
                        ui_->lblStatus->setText(pendingMessages_.value(0));
                    } else {
                        ui_->lblStatus->setText(text("UpgradePressLoad").arg(loadCaption()));
                    }
                    finishMessages(false);
                });
    if (!started)
        ui_->Edit1->clear();
    updateButtons();
}

void TfrmUpgrade::btn3Click() {
    if (ui_->Edit1->text().isEmpty() || busy_)
        return;
    // The data monitor below this window, as wide as it, 5 pixels apart; it shows this load.
    const QRect frame = frameGeometry();
    monitor_->setGeometry(frame.left(), frame.bottom() + 5, frame.width(), 220);
    monitor_->clearLines();
    monitor_->show();
    ui_->pb1->setValue(0);
    // Every row's bar goes back to 0 before the load, because setSignProgress never lowers a bar.
    for (int r = 0; r < ui_->lv1->topLevelItemCount(); ++r)
        if (auto* bar = qobject_cast<QProgressBar*>(
                ui_->lv1->itemWidget(ui_->lv1->topLevelItem(r), kProgressColumn)))
            bar->setValue(0);
    loading_ = true;
    ui_->lblStatus->setText(text("UpgradeLoading"));
    const bool started = runStep(
        {services::UpgradeStep::Kind::Load, {}}, [this](const services::JobOutcome& outcome) {
            loading_ = false;
            const bool stopped = outcome.stopped;
            // Runs before the status is set, because it fills the lastMessages_ that the status
            // then shows.
            finishMessages(stopped);
            // The outcome stays readable once its message box is closed.
            ui_->lblStatus->setText(stopped ? text("UpgradeStopped")
                                            : lastMessages_.join(QLatin1Char('\n')));
            // A finished load that names an upgrader package stores it and asks the application to
            // quit.
            if (!stopped && outcome.upgraderPackage) {
                // The application starts the external upgrader with it when it ends.
                context_.upgraderPackage = *outcome.upgraderPackage;
                emit quitRequested();
            }
        });
    // A refused start never runs the done handler, so loading_ is reset here.
    if (!started)
        loading_ = false;
}

void TfrmUpgrade::btnStopClick() {
    // A second press while stopping does nothing; the worker ends its job, and stepEnded then
    // clears busy_.
    if (!busy_ || stopping_)
        return;
    stopping_ = true;
    worker_.requestStop();
    ui_->lblStatus->setText(text("UpgradeStopping"));
    updateButtons();
}

void TfrmUpgrade::finishMessages(bool stopped) {
    // A stopped load replaces every gathered message with one sentence that names the Load
    // button's caption.
    if (stopped) {
        pendingMessages_.clear();
        pendingMessages_ << text("UpgradeStoppedIncomplete").arg(loadCaption());
    }
    lastMessages_ = pendingMessages_;
    pendingMessages_.clear();
    if (lastMessages_.isEmpty())
        return;
    // The box is non-modal and deleted when closed, so the step's completion goes on without
    // waiting for OK.
    auto* box = new QMessageBox(QMessageBox::Information, windowTitle(), lastMessages_.join('\n'),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("UpgradeMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TfrmUpgrade::showHeadings() {
    ui_->lv1->setHeaderLabels({text("UpgradeColumnCross"), text("UpgradeColumnVersion"),
                               text("UpgradeColumnUpgrade"), text("UpgradeColumnCompatibility"),
                               text("UpgradeColumnProgress")});
    ui_->Edit1->setPlaceholderText(text("UpgradeNoPackage"));
}

void TfrmUpgrade::languageApplied() {
    showHeadings();
    // Translates the headings and each bar's accessible name in place, leaving their values
    // untouched.
    for (int r = 0; r < ui_->lv1->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = ui_->lv1->topLevelItem(r);
        if (auto* bar = qobject_cast<QProgressBar*>(ui_->lv1->itemWidget(item, kProgressColumn)))
            bar->setAccessibleName(text("UpgradeProgressOf").arg(item->text(0)));
    }
}

void TfrmUpgrade::showRows(const std::vector<link::upgrade::UpgradeRow>& rows) {
    auto* list = ui_->lv1;
    // Rows beyond the new count are deleted from the end. Existing items are reused so their bars
    // keep their values, and each new item gets a fresh 0–100 bar.
    while (list->topLevelItemCount() > static_cast<int>(rows.size()))
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(i));
        if (!item) {
            item = new QTreeWidgetItem(list);
            auto* bar = new QProgressBar;
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setMaximumHeight(18);
            bar->setAccessibleName(text("UpgradeProgressOf").arg(q(rows[i].serial)));
            list->setItemWidget(item, kProgressColumn, bar);
        }
        item->setText(0, q(rows[i].serial));
        item->setText(1, q(rows[i].version));
        item->setText(2, q(rows[i].upgrade));
        item->setText(3, q(rows[i].compatibility));
    }
}

void TfrmUpgrade::setSignProgress(int percent) {
    if (!loading_ || currentRow_ < 0 || currentRow_ >= ui_->lv1->topLevelItemCount())
        return;
    if (auto* bar = qobject_cast<QProgressBar*>(
            ui_->lv1->itemWidget(ui_->lv1->topLevelItem(currentRow_), kProgressColumn)))
        bar->setValue(std::max(bar->value(), percent));
}

void TfrmUpgrade::updateButtons() {
    ui_->btn1->setEnabled(!busy_);
    // Choosing a package needs a check that got at least one version; Load needs a package path.
    ui_->btn2->setEnabled(!busy_ && versionsKnown_);
    ui_->btn3->setEnabled(!busy_ && !ui_->Edit1->text().isEmpty());
    ui_->btnStop->setEnabled(busy_ && !stopping_);
}

} // namespace halvane::gui
