#pragma once
// Hands the link worker's events over to the user-interface thread. The worker calls the
// observer on its own thread; every call is turned into a signal that reaches the windows
// through a queued connection, with the arguments copied (they live only for the call).

#include "core/services/JobOutcome.h"
#include "core/services/LinkWorker.h"
#include "gui/sendflow/FlowTexts.h"

#include <QObject>
#include <QString>

Q_DECLARE_METATYPE(halvane::services::JobOutcome)
Q_DECLARE_METATYPE(halvane::link::SendStepResult)

namespace halvane::gui {

class JobEventBridge : public QObject, public services::LinkJobObserver {
    Q_OBJECT

  public:
    explicit JobEventBridge(QObject* parent = nullptr);

    // --- called by the job (any thread) ---
    void status(link::StatusKey key, link::StatusColour colour) override;
    void statusText(std::string_view text, link::StatusColour colour) override;
    void portError(const Error& error) override;
    void progress(int percent) override;
    void showHelpPanel(bool shown) override;
    void monitorLine(std::string_view line) override;
    void jobStarted(const std::string& job) override;
    void signStarted(int index, int count, const std::string& sign) override;
    void stepStarted(const std::string& sign, const std::string& step) override;
    void stepFinished(const link::SendStepResult& result) override;
    void jobProgress(int percent) override;
    void jobFinished(const services::JobOutcome& outcome) override;

  signals:
    void statusKeyChanged(int key, int colour);
    void statusTextChanged(const QString& text, int colour);
    // The whole error, so that the window shows its sentence in the user's language.
    void portErrorRaised(const halvane::Error& error);
    void progressChanged(int percent);
    void helpPanelShown(bool shown);
    void monitorLineAdded(const QString& line);
    void jobBegan(const QString& job);
    void signBegan(int index, int count, const QString& sign);
    void stepBegan(const QString& sign, const QString& step);
    // The step's whole result (outcome key, detail with its language key), so that a window
    // can tell it in the user's language.
    void stepEnded(const halvane::link::SendStepResult& result);
    void jobProgressChanged(int percent);
    void jobEnded(const halvane::services::JobOutcome& outcome);
};

} // namespace halvane::gui
