#pragma once
// What the main window's status bar shows of a job on the link: a progress bar (pbSend) and a
// stop button (btnStopSend) while it runs, its steps as they end, and at its end its outcome,
// green or red, with the reasons of a failure as the tool tip.

#include <QObject>

class QLabel;
class QProgressBar;
class QStatusBar;
class QToolButton;

namespace halvane::gui {

class GuiContext;
class SendFlow;
class StatusLine;

class SendStatusBar final : public QObject {
    Q_OBJECT

  public:
    // The progress bar and the stop button go beside `status` in the bar.
    SendStatusBar(GuiContext& context, QStatusBar& bar, QLabel& status, StatusLine& line,
                  QObject* parent);
    // Shows the jobs of `flow`.
    void follow(SendFlow& flow);
    QProgressBar* progress() const { return progress_; }

  signals:
    void sendFinished(bool success, const QString& summary);

  private:
    GuiContext& context_;
    QLabel& status_;
    StatusLine& line_;
    QProgressBar* progress_ = nullptr;
    QToolButton* stopSend_ = nullptr;
};

} // namespace halvane::gui
