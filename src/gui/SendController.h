#pragma once
// The one place where the windows start work on the serial line. A job runs outside the
// user-interface thread and reports through queued signals, so the window keeps repainting
// and answering while it runs; only one job runs at a time.
//
// This build runs each job in a child process, the command-line program `halvane-cli`, which
// carries the whole send path (device selection results, settings bodies, history, port
// choice) on top of the same core. Its per-step lines ("SIGN STEP OUTCOME") become progress
// events. The link worker of the services layer replaces the child process here without any
// change to the windows.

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
    int program = 0;                 // 0 normal, 1 special
    std::vector<std::string> signs;  // target addresses
    std::filesystem::path project;   // full send: the program saved as a project table
    int rows = 0;                    // full send: rows of the program (for the progress)
    std::optional<std::string> port; // a fixed device, else the stored port choice
};

class SendController final : public QObject {
    Q_OBJECT

  public:
    SendController(std::filesystem::path programFolder, QObject *parent = nullptr);
    ~SendController() override;

    // Starts a job; false (with the reason) when one runs already or the sending program is
    // missing.
    bool start(const SendOrder &order, QString *whyNot = nullptr);
    // The delete-all command, to every sign at once.
    bool startDeleteAll(QString *whyNot = nullptr);
    // Asks the running job to stop; it ends with finished(false, ...).
    void stop();
    bool running() const;

    // The sending program: HALVANE_CLI_PROGRAM, else halvane-cli beside this program (installed
    // layout) or in the build tree's cli folder.
    static QString commandLineProgram();

  signals:
    void started(const QString &what);
    // `done` of `total` steps, and the line of the step that just ended.
    void progress(int done, int total, const QString &line);
    void finished(bool success, const QString &summary);

  private:
    bool launch(const QStringList &arguments, int totalSteps, QString *whyNot);
    void readLines();

    std::filesystem::path programFolder_;
    QProcess *process_ = nullptr;
    QByteArray pending_;
    QStringList lines_;
    QString errors_;
    int done_ = 0;
    int total_ = 0;
    bool stopRequested_ = false;
};

} // namespace halvane::gui
