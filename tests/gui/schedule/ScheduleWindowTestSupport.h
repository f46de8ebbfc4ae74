#pragma once
// Helpers of the schedule window tests: a program folder with a settings file and a fixed
// clock, choosing from a field's pop-up list the way a user does, and answering modal windows.

#include "core/services/AppContext.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace halvane::test {

struct WindowContext {
    explicit WindowContext(const std::string& settingsText = "",
                           app::LocalTime now = app::LocalTime{2026, 12, 17, 9, 0, 0, 4})
        : clock(now), context(folder.path(), clock) {
        if (!settingsText.empty())
            folder.write("tiaoping.ini", settingsText);
    }
    std::string settingsText() const { return folder.read("tiaoping.ini"); }
    std::string setting(const std::string& section, const std::string& key) const {
        return context.settings.getString(section, key, "<missing>");
    }

    TempDir folder;
    app::VirtualClock clock;
    services::AppContext context;
};

// Presses the left mouse button on the field named `fieldName` in `window`, then clicks the
// list item whose caption is `caption` in the pop-up list that opened. False when no list
// opened or it has no such item.
inline bool chooseFromList(QWidget& window, const QString& fieldName, const QString& caption) {
    auto* field = window.findChild<QLineEdit*>(fieldName);
    if (!field)
        return false;
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QMenu* open = nullptr;
    for (QMenu* menu : window.findChildren<QMenu*>())
        if (menu->isVisible())
            open = menu;
    if (!open)
        return false;
    for (QAction* action : open->actions()) {
        if (action->text() == caption) {
            const QRect place = open->actionGeometry(action);
            if (place.isEmpty()) {
                action->trigger();
            } else {
                QTest::mouseClick(open, Qt::LeftButton, {}, place.center());
            }
            QApplication::processEvents();
            return !open->isVisible();
        }
    }
    open->close();
    return false;
}

inline QString fieldText(QWidget& window, const QString& name) {
    auto* field = window.findChild<QLineEdit*>(name);
    return field ? field->text() : QStringLiteral("<no %1>").arg(name);
}

// Runs `answer` on the next modal window that opens within a few seconds (from inside its
// event loop); `seen` tells whether one opened.
inline void answerNextModal(std::function<void(QWidget*)> answer, bool* seen) {
    auto* timer = new QTimer;
    auto* elapsed = new QElapsedTimer;
    elapsed->start();
    *seen = false;
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, answer, seen] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            *seen = true;
            answer(modal);
        } else if (elapsed->elapsed() > 3000) {
            timer->stop();
        } else {
            return;
        }
        timer->deleteLater();
        delete elapsed;
    });
    timer->start(20);
}

// Runs halvane-cli on the fixture's program folder; returns its exit code, with what it
// printed in `out`.
inline int runCli(const WindowContext& fixture, const QStringList& arguments, QString* out) {
    QProcess cli;
    QStringList all{"--home", QString::fromStdString(fixture.folder.path().string())};
    all << arguments;
    cli.start(QStringLiteral(HALVANE_CLI), all);
    cli.closeWriteChannel();
    if (!cli.waitForFinished(120000))
        return -1;
    *out = QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
    return cli.exitCode();
}

// One emulated sign on a pseudo-terminal in the fixture's folder, known to the program
// folder's device profiles. send() runs a job of the command-line program to it: the same core
// send job the main window starts once a window asks for it.
class SimSign {
  public:
    static constexpr const char* kSign = "LD010-0001";

    explicit SimSign(const WindowContext& fixture)
        : fixture_(fixture), folder_(QString::fromStdString(fixture.folder.path().string())) {
        QString out;
        profileAdded_ = runCli(fixture, {"profiles", "add", kSign}, &out) == 0;
        sim_.start(QStringLiteral(HALVANE_SIM),
                   {"--link", folder_ + "/sign", "--sign", kSign, "--instant", "--state",
                    folder_ + "/state.json", "--log", folder_ + "/sim.log"});
        ready_ = sim_.waitForStarted(30000) && sim_.waitForReadyRead(30000) &&
                 sim_.readLine().startsWith("ready ");
    }
    ~SimSign() { stop(); }

    bool ready() const { return profileAdded_ && ready_; }
    // Exit code of `halvane-cli --port SIGN send ARGUMENTS --sign SIGN`.
    int send(const QStringList& arguments, QString* out) {
        QStringList all{"--port", folder_ + "/sign", "send"};
        all << arguments << "--sign" << kSign;
        return runCli(fixture_, all, out);
    }
    // Ends the simulator, which writes its state file.
    void stop() {
        if (sim_.state() == QProcess::NotRunning)
            return;
        sim_.terminate();
        sim_.waitForFinished(30000);
    }
    QJsonObject signState() const {
        QFile file(folder_ + "/state.json");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll())
            .object()["signs"]
            .toObject()[kSign]
            .toObject();
    }
    QString log() const {
        QFile file(folder_ + "/sim.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

  private:
    const WindowContext& fixture_;
    QString folder_;
    QProcess sim_;
    bool profileAdded_ = false;
    bool ready_ = false;
};

} // namespace halvane::test
