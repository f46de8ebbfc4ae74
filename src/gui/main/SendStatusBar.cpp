/*
 * Puts a send progress bar and a stop button into the status bar, both hidden until a job runs;
 * follow() then hooks them to a SendFlow. The flow's start callback shows them, and queued signals
 * from its event bridge move the percentage and name each ended step. The finish callback hides
 * them again, gathers the failure reasons, styles the status label by the result and emits
 * sendFinished. The lambdas keep the flow and the app context by reference, so both must outlive
 * this object.
 */
#include "gui/main/SendStatusBar.h"

#include "gui/GuiContext.h"
#include "gui/main/StatusLine.h"
#include "gui/sendflow/FlowTexts.h"
#include "gui/sendflow/JobEventBridge.h"
#include "gui/sendflow/SendFlow.h"
#include "gui/sendflow/StepTexts.h"

#include "core/services/AppContext.h"
#include "core/services/JobOutcome.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

namespace halvane::gui {

SendStatusBar::SendStatusBar(GuiContext& context, QStatusBar& bar, QLabel& status, StatusLine& line,
                             QObject* parent)
    : QObject(parent), context_(context), status_(status), line_(line) {
    progress_ = new QProgressBar(&bar);
    progress_->setObjectName(QStringLiteral("pbSend"));
    progress_->setMaximumWidth(240);
    progress_->setVisible(false);
    stopSend_ = new QToolButton(&bar);
    stopSend_->setObjectName(QStringLiteral("btnStopSend"));
    stopSend_->setText(QStringLiteral("Arrêter l'envoi"));
    stopSend_->setToolTip(QStringLiteral("Stop the send in progress"));
    stopSend_->setAccessibleName(stopSend_->toolTip());
    stopSend_->setVisible(false);
    bar.addPermanentWidget(progress_);
    bar.addPermanentWidget(stopSend_);
}

void SendStatusBar::follow(SendFlow& flow) {
    services::AppContext& app = context_.app();
    // The flow is captured by reference, and this connection lasts as long as this object.
    connect(stopSend_, &QToolButton::clicked, this, [&flow] { flow.stop(); });
    flow.onJobStarted = [this] {
        // The range 0..100 matches the percent values that jobProgressChanged later delivers.
        progress_->setRange(0, 100);
        progress_->setValue(0);
        progress_->setVisible(true);
        stopSend_->setVisible(true);
        status_.setText(context_.message("Sending", QStringLiteral("Sending...")));
    };
    // A queued connection runs the handler in this object's thread, through its event loop,
    // whichever thread the bridge emits from.
    connect(
        &flow.events(), &JobEventBridge::jobProgressChanged, this,
        [this](int percent) { progress_->setValue(percent); }, Qt::QueuedConnection);
    connect(
        &flow.events(), &JobEventBridge::stepEnded, this,
        [this, &flow, &app](const link::SendStepResult& result) {
            // The text changes only while the flow reports busy, so a queued step result handled
            // after the job has ended leaves the status text alone. The text has this form:
            // "Sending...  <sign> <step caption> <step outcome>".
            if (flow.busy())
                status_.setText(
                    context_.message("Sending", QStringLiteral("Sending...")) +
                    QStringLiteral("  ") + toQString(result.sign) + QLatin1Char(' ') +
                    stepCaption(app.messageTexts, toQString(result.step)) + QLatin1Char(' ') +
                    toQString(services::outcomeKeyText(app.messageTexts, result.outcome)));
        },
        Qt::QueuedConnection);
    flow.onJobFinished = [this, &app](const services::JobOutcome& outcome) {
        QStringList lines;
        // A refusal is listed only when the job was not stopped; in that case the summary is the
        // stop text anyway.
        if (outcome.refused && !outcome.stopped)
            lines << errorSentence(app.messageTexts, *outcome.refused);
        for (const services::SignOutcome& sign : outcome.signs)
            if (sign.state != services::SignOutcome::State::Succeeded)
                lines << stepLine(app.messageTexts, toQString(sign.sign),
                                  toQString(sign.failedStep),
                                  toQString(services::outcomeText(app.messageTexts, sign)));
        if (outcome.historyError)
            lines << context_.message("HistoryNotRecorded",
                                      QStringLiteral("The history entry was not recorded:")) +
                         QLatin1Char(' ') + errorSentence(app.messageTexts, *outcome.historyError);
        for (const Error& n : outcome.notices)
            lines << errorSentence(app.messageTexts, n);
        // The history error and the notices add lines but do not change success. If every sign
        // succeeded and only the history failed, success is true, and the tool tip below is
        // cleared even though the summary is not empty.
        const bool success = !outcome.stopped && !outcome.refused && outcome.allOk();
        const QString summary =
            outcome.stopped ? line_.text("SendStopped") : lines.join(QLatin1Char('\n'));
        progress_->setVisible(false);
        stopSend_->setVisible(false);
        // The line receives a function, not a fixed text; it looks the success or failure key up
        // in the message texts.
        line_.show([&app, success] {
            return toQString(
                services::outcomeKeyText(app.messageTexts, success ? "SendingOk" : "AnswerError"));
        });
        status_.setStyleSheet(success ? QStringLiteral("color: #1b8a2e; font-weight: 600;")
                                      : QStringLiteral("color: #c62828; font-weight: 600;"));
        // The tool tip is set only for a failure with reasons; otherwise it is cleared, so an
        // earlier failure's reasons do not stay.
        status_.setToolTip(!success && !summary.isEmpty() ? summary : QString());
        emit sendFinished(success, summary);
    };
}

} // namespace halvane::gui
