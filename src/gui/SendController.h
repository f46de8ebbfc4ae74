#pragma once
// The one place where the windows start work on the serial line. The window hands over an
// order (what to send, which program, which signs); the controller makes the job's own copy
// of the program on a thread of its own, runs the job outside the user-interface thread and
// reports through queued signals, so the window keeps repainting and answering while it runs.
// Only one job runs at a time.
//
// This build runs the job in a child process, the command-line program `halvane-cli`, which
// carries the whole send path (device selection results, settings bodies, history, port
// choice) on top of the same core; its per-step lines ("SIGN STEP OUTCOME") become progress
// events. The services layer's link worker takes the child process's place here without any
// change to the windows.

#include "core/services/AppContext.h"
#include "core/link/SendDatabase.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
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
    explicit SendController(AppContext &context, QObject *parent = nullptr);
    ~SendController() override;

    // Starts a job; false (with the reason) when one runs or is being prepared already.
    bool start(const SendOrder &order, QString *whyNot = nullptr);
    // The delete-all command, to every sign at once.
    bool startDeleteAll(QString *whyNot = nullptr);
    // Asks the running job to stop; it ends with finished(false, "Stopped.").
    void stop();
    // True from start() until finished().
    bool running() const;

    // The sending program: HALVANE_CLI_PROGRAM, else halvane-cli beside this program (installed
    // layout) or in the build tree's cli folder.
    static QString commandLineProgram();

  signals:
    // The job's copy of the program is being made (true), or is ready (false).
    void preparing(bool busy);
    void started(const QString &what);
    // `done` of `total` steps, and the line of the step that just ended.
    void progress(int done, int total, const QString &line);
    void finished(bool success, const QString &summary);

  private:
    QStringList sendArguments(const SendOrder &order, const std::filesystem::path &project) const;
    void prepared(const SendOrder &order, const std::filesystem::path &project,
                  const std::optional<std::string> &error);
    bool launch(const QStringList &arguments, int totalSteps, QString *whyNot);
    void readLines();

    AppContext &context_;
    QProcess *process_ = nullptr;
    bool preparing_ = false;
    QByteArray pending_;
    QStringList lines_;
    QString errors_;
    int done_ = 0;
    int total_ = 0;
    bool stopRequested_ = false;
};

} // namespace halvane::gui
