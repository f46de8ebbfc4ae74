#pragma once
// Hands the events of the upgrade's steps over from the link worker to the upgrade window.
// The worker calls the observer on its own thread; every call becomes a signal, its arguments
// copied, and the window connects to them with queued connections.

#include "core/services/LinkWorker.h"
#include "gui/sendflow/FlowTexts.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace halvane::gui {

class UpgradeEvents : public QObject, public services::LinkJobObserver {
    Q_OBJECT

  public:
    explicit UpgradeEvents(QObject* parent = nullptr);

    // --- called by the job (worker thread) ---
    void portError(const Error& error) override;
    void progress(int percent) override;
    void monitorLine(std::string_view line) override;
    void bytesExchanged(link::ByteDirection direction, link::ByteView bytes) override;
    void signStarted(int index, int count, const std::string& sign) override;
    void stepStarted(const std::string& sign, const std::string& step) override;
    void jobProgress(int percent) override;
    void jobFinished(const services::JobOutcome& outcome) override;

  signals:
    void portErrorRaised(const halvane::Error& error);
    // The current sign's progress, 0..100.
    void signProgressChanged(int percent);
    void monitorLineAdded(const QString& line);
    void bytesExchangedOnLine(bool sent, const QByteArray& bytes);
    void signBegan(int index, int count, const QString& sign);
    void stepBegan(const QString& sign, const QString& step);
    void jobProgressChanged(int percent);
    void jobEnded(const halvane::services::JobOutcome& outcome);
};

} // namespace halvane::gui
