/*
 * Implements LinkJobObserver by re-emitting each callback as a Qt signal: strings become QStrings,
 * status enums become ints, and errors, step results and outcomes pass as registered metatypes.
 * The conversion happens on the calling thread, before the views and references go out of scope.
 */
#include "gui/sendflow/JobEventBridge.h"

namespace halvane::gui {

namespace {
// Uses the explicit size because a string_view need not end in a null character.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

JobEventBridge::JobEventBridge(QObject* parent) : QObject(parent) {
    // These types are registered so that queued connections can copy them into events for the
    // receiving thread.
    qRegisterMetaType<halvane::services::JobOutcome>();
    qRegisterMetaType<halvane::Error>();
    qRegisterMetaType<halvane::link::SendStepResult>();
}

void JobEventBridge::status(link::StatusKey key, link::StatusColour colour) {
    // Enums travel as ints, and receivers cast them back.
    emit statusKeyChanged(static_cast<int>(key), static_cast<int>(colour));
}

void JobEventBridge::statusText(std::string_view text, link::StatusColour colour) {
    emit statusTextChanged(qs(text), static_cast<int>(colour));
}

void JobEventBridge::portError(const Error& error) {
    emit portErrorRaised(error);
}

void JobEventBridge::progress(int percent) {
    emit progressChanged(percent);
}

void JobEventBridge::showHelpPanel(bool shown) {
    emit helpPanelShown(shown);
}

void JobEventBridge::monitorLine(std::string_view line) {
    emit monitorLineAdded(qs(line));
}

void JobEventBridge::jobStarted(const std::string& job) {
    emit jobBegan(QString::fromStdString(job));
}

void JobEventBridge::signStarted(int index, int count, const std::string& sign) {
    emit signBegan(index, count, QString::fromStdString(sign));
}

void JobEventBridge::stepStarted(const std::string& sign, const std::string& step) {
    emit stepBegan(QString::fromStdString(sign), QString::fromStdString(step));
}

void JobEventBridge::stepFinished(const link::SendStepResult& result) {
    emit stepEnded(result);
}

void JobEventBridge::jobProgress(int percent) {
    emit jobProgressChanged(percent);
}

void JobEventBridge::jobFinished(const services::JobOutcome& outcome) {
    emit jobEnded(outcome);
}

} // namespace halvane::gui
