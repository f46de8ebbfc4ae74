#pragma once
// The progress window: the status text of the running exchange in its colour, the progress
// bar over the whole job, the sign being served and each step's outcome, and, after a
// failure, a help panel in the interface language.
//
// Close rule (services::ProgressState): a close request (title bar, Escape or "OK") closes the
// window only when the operation-finished flag is set, and then clears the flag; otherwise it
// is ignored. Whoever runs a job sets the flag when the job is over (finishJob does).

#include "core/link/JobObserver.h"
#include "core/services/AppContext.h"
#include "core/services/JobOutcome.h"
#include "core/services/ProgressState.h"

#include <QDialog>

#include <memory>

namespace Ui {
class formerror;
}

namespace halvane::gui {

class JobEventBridge;

class Tformerror : public QDialog {
    Q_OBJECT

  public:
    explicit Tformerror(services::AppContext& context, QWidget* parent = nullptr);
    ~Tformerror() override;

    // Shows the window for a new job: the text in green, the bar at 0, the steps cleared,
    // "OK" enabled only when okEnabled, the flag cleared.
    void beginJob(const QString& text, bool okEnabled = false);
    // Follows a job's events (queued: the bridge's signals come from the worker thread).
    void follow(JobEventBridge& bridge);
    // The job is over: the flag is set and "OK" enabled. A stopped job says so.
    void finishJob(const services::JobOutcome& outcome);

    // A line for the user above the steps (a sign left out, the program saved ...).
    void addNote(const QString& text);
    void showStatusText(const QString& text, link::StatusColour colour);
    void showStatusKey(link::StatusKey key);
    void setPosition(int percent);
    void showHelp(bool shown);
    void setOperationFinished(bool finished);
    bool operationFinished() const { return state_.okEnabled(); }

    QString statusText() const;
    bool helpShown() const;
    // The current language's help page index (0 FRANCAIS, 1 ENGLISH, 2 NEDERLANDS,
    // 3 ITALIANO), -1 for any other language.
    int helpPage() const;

  public slots:
    void signStarted(int index, int count, const QString& sign);
    void stepStarted(const QString& sign, const QString& step);
    void stepFinished(const halvane::link::SendStepResult& result);
    void jobProgress(int percent);
    void transportProgress(int percent);

  signals:
    void closedAfterJob();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void Button1Click();
    // Closes the window when the close rule allows it; false when the request is ignored.
    bool closeByRule();
    QString messageText(link::StatusKey key) const;
    void addStepLine(const QString& text, bool ok);
    void growToContents();

    services::AppContext& context_;
    std::unique_ptr<Ui::formerror> ui_;
    services::ProgressState state_;
    bool wholeJobProgress_ = false;
};

} // namespace halvane::gui
