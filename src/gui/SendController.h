#pragma once
// The one place where the windows start work on the serial line. The window hands over an
// order (what to send, which program, which signs); the controller makes the job's own copy of
// the program on a thread of its own, runs the job outside the user-interface thread and
// reports through queued signals, so the window keeps repainting and answering while it runs.
// Only one job runs at a time. The plan is made by prepareSend and the job runs on the
// services layer's link worker, stoppable within 100 ms.

#include "core/app/SendDatabase.h"
#include "core/services/AppContext.h"
#include "core/services/LinkWorker.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace halvane::gui {

struct SendOrder {
    SendJobKind kind = SendJobKind::Full;
    int program = 0;                // 0 normal, 1 special
    std::vector<std::string> signs; // target addresses
};

class SendController final : public QObject {
    Q_OBJECT

  public:
    SendController(AppContext &context, services::LinkWorker &worker, QObject *parent = nullptr);
    ~SendController() override;

    // Starts a job; false (with the reason) when one runs or is being prepared already.
    bool start(const SendOrder &order, QString *whyNot = nullptr);
    // The delete-all command, to every sign at once.
    bool startDeleteAll(QString *whyNot = nullptr);
    // Any other job on the same link worker (the program has one), reporting through the same
    // signals; false (with the reason) when one runs already.
    bool startJob(services::LinkJob job, QString *whyNot = nullptr);
    // Asks the running job to stop; it ends with finished(false, "Stopped.").
    void stop();
    // True from start() until finished().
    bool running() const;

  signals:
    // The job's copy of the program is being made (true), or is ready (false).
    void preparing(bool busy);
    void started(const QString &what);
    // `done` of `total` steps, and the line of the step that just ended.
    void progress(int done, int total, const QString &line);
    void finished(bool success, const QString &summary);

  private:
    class Runner;
    AppContext &context_;
    std::unique_ptr<Runner> runner_;
};

} // namespace halvane::gui
