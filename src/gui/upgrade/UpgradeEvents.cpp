/*
 * Implements the observer that the link worker calls on its own thread. Each callback re-emits its
 * arguments as a signal. Standard strings, string views and byte views are first copied into
 * QString and QByteArray values, so the window's queued slots never read memory the job still
 * owns.
 */
#include "gui/upgrade/UpgradeEvents.h"

namespace halvane::gui {

UpgradeEvents::UpgradeEvents(QObject* parent) : QObject(parent) {
    // The outcome crosses to the window's thread by value.
    qRegisterMetaType<halvane::services::JobOutcome>("halvane::services::JobOutcome");
    // Errors travel in the queued portErrorRaised signal, so their type needs a registered
    // metatype too.
    qRegisterMetaType<halvane::Error>();
}

void UpgradeEvents::portError(const Error& error) {
    emit portErrorRaised(error);
}

void UpgradeEvents::progress(int percent) {
    emit signProgressChanged(percent);
}

void UpgradeEvents::monitorLine(std::string_view line) {
    emit monitorLineAdded(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void UpgradeEvents::bytesExchanged(link::ByteDirection direction, link::ByteView bytes) {
    // The direction is narrowed to a bool that is true only for Sent, so any other direction
    // arrives as received.
    emit bytesExchangedOnLine(direction == link::ByteDirection::Sent,
                              QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qsizetype>(bytes.size())));
}

void UpgradeEvents::signStarted(int index, int count, const std::string& sign) {
    emit signBegan(index, count, QString::fromStdString(sign));
}

void UpgradeEvents::stepStarted(const std::string& sign, const std::string& step) {
    emit stepBegan(QString::fromStdString(sign), QString::fromStdString(step));
}

void UpgradeEvents::jobProgress(int percent) {
    emit jobProgressChanged(percent);
}

void UpgradeEvents::jobFinished(const services::JobOutcome& outcome) {
    emit jobEnded(outcome);
}

} // namespace halvane::gui
