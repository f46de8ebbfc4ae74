// The desktop program's event loop during a send: a 44-row normal program (15 animations, text
// rows, time, date and temperature rows) composed through the main window, then sent to one
// emulated sign on a pseudo-terminal with the window's send button, through the whole send
// flow (the brightness and opening-hours dialogs validated at once, "save first?" answered No,
// the other questions Yes, the progress window following the job). A 2 ms timer measures how
// late the event loop serves it; the longest delay is the longest stall a user could notice.
// The press of the send button counts: the plan is made on the window's thread between the
// questions and the job (its frames and the history's program copy are made on the link
// worker), so what it takes there shows as a stall of its own.
//
// Goal: no stall longer than 50 ms. Exit status 0 when the send succeeded within the goal, 1
// when the send failed, 2 when it succeeded but a stall went over the goal.
//
//   build/bench/gui_send_stall [--instant]     (--instant: the simulator answers at once)

#include "core/app/DeviceProfiles.h"
#include "core/app/ProgramFolder.h"
#include "core/services/AppContext.h"
#include "gui/GuiContext.h"
#include "gui/Ttpform.h"
#include "gui/WindowTable.h"
#include "gui/schedule/TfrmNewBright.h"
#include "gui/schedule/TtimeForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>

using namespace halvane;

namespace {

constexpr qint64 kGoalMs = 50; // the longest stall a user may meet during a send

void click(QWidget& window, const char* name) {
    auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (!button || !button->isEnabled()) {
        std::cerr << "gui_send_stall: " << name << " is not available\n";
        std::exit(1);
    }
    button->click();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bool instant = application.arguments().contains(QStringLiteral("--instant"));
    qputenv("HALVANE_CLI_PROGRAM", HALVANE_CLI);

    QTemporaryDir work;
    const std::filesystem::path home = std::filesystem::path(work.path().toStdString()) / "home";
    if (const auto seeded =
            app::seedProgramFolder(home, std::filesystem::path(HALVANE_SOURCE_DATA_DIR));
        !seeded) {
        std::cerr << seeded.error().message << "\n";
        return 1;
    }
    const std::string sign = "LD010-0001";
    (void)app::DeviceProfiles(home).add(sign);
    const QString link = work.filePath(QStringLiteral("sign"));
    QProcess sim;
    QStringList simArguments{QStringLiteral("--link"), link, QStringLiteral("--sign"),
                             QString::fromStdString(sign)};
    if (instant)
        simArguments << QStringLiteral("--instant");
    sim.start(QStringLiteral(HALVANE_SIM), simArguments);
    for (int i = 0; i < 100 && !QFile::exists(link); ++i)
        QThread::msleep(50);

    app::SystemClock clock;
    services::AppContext context(home, clock);
    (void)context.settings.set("system", "portpath", link.toStdString());
    gui::GuiContext gui(context);
    gui.loadLanguage();
    gui::Windows windows;
    gui::createWindows(gui, windows);
    auto* main = windows.get<gui::Ttpform>(QStringLiteral("Ttpform"));
    const QString saveFirst = QString::fromStdString(context.messageTexts.text("Savehint"));
    main->setQuestionHandler(
        [&](const QString& text, bool) { return saveFirst.isEmpty() || text != saveFirst; });
    // The dialogs of a full send, validated as soon as they show.
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        const char* ok = qobject_cast<gui::TfrmNewBright*>(modal) ? "Button1"
                         : qobject_cast<gui::TtimeForm*>(modal)   ? "Button9"
                                                                  : nullptr;
        if (ok)
            if (auto* button = modal->findChild<QPushButton*>(QString::fromLatin1(ok)))
                button->click();
    });
    dialogs.start(50);
    main->show();
    QApplication::processEvents();

    // The program: 15 animations, 26 text rows, a date, a time and a temperature.
    click(*main, "btn11");
    auto* memo = main->findChild<QPlainTextEdit*>(QStringLiteral("Memo2"));
    const QStringList words = {QStringLiteral("Pharmacie"), QStringLiteral("de"),
                               QStringLiteral("garde"),     QStringLiteral("ouverte"),
                               QStringLiteral("jour"),      QStringLiteral("et"),
                               QStringLiteral("nuit"),      QStringLiteral("conseils")};
    for (int i = 0; i < 26; ++i) {
        if (i > 0)
            click(*main, "btn5");
        memo->setPlainText(words.mid(0, 2 + i % 6).join(QLatin1Char(' ')));
        click(*main, "OK");
    }
    for (const char* kind : {"btn3", "btn2", "btn4"}) {
        click(*main, kind);
        click(*main, "OK");
    }
    for (int i = 0; i < 15; ++i) {
        click(*main, "btn1");
        click(*main, "OK");
    }
    const int rows = context.normalProgram.committedCount();

    // The event loop's delays while the send runs.
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    qint64 ticks = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(2);
    QElapsedTimer sinceStart;
    std::vector<std::pair<qint64, qint64>> stalls; // (delay, when)
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 delay = sinceTick.elapsed() - probe.interval();
        longest = std::max(longest, delay);
        if (delay > 10)
            stalls.emplace_back(delay, sinceStart.elapsed());
        sinceTick.restart();
        ++ticks;
    });
    bool success = false;
    QString summary;
    QEventLoop done;
    QObject::connect(main, &gui::Ttpform::sendFinished, [&](bool ok, const QString& text) {
        success = ok;
        summary = text;
        done.quit();
    });
    QElapsedTimer sendTime;
    sendTime.start();
    probe.start();
    sinceTick.start(); // the button's own work counts too
    sinceStart.start();
    QElapsedTimer startTime;
    startTime.start();
    click(*main, "button6");
    const qint64 startMs = startTime.elapsed();
    done.exec();
    probe.stop();

    std::printf("rows sent: %d (%s)\n", rows, success ? "SendingOk" : "failed");
    std::printf("send time: %.1f s%s\n", sendTime.elapsed() / 1000.0,
                instant ? " (instant sign)" : "");
    std::printf("event-loop probes: %lld\n", static_cast<long long>(ticks));
    std::printf("longest event-loop stall: %lld ms (goal <= %lld ms: %s)\n",
                static_cast<long long>(longest), static_cast<long long>(kGoalMs),
                longest <= kGoalMs ? "met" : "MISSED");
    std::printf("the send button's call (dialogs answered, plan made): %lld ms\n",
                static_cast<long long>(startMs));
    std::sort(stalls.rbegin(), stalls.rend());
    stalls.resize(std::min<std::size_t>(stalls.size(), 5));
    std::printf("longest stalls (ms, at ms after the button):");
    for (const auto& [delay, when] : stalls)
        std::printf(" %lld@%lld", static_cast<long long>(delay), static_cast<long long>(when));
    std::printf("\n");
    if (!success)
        std::cerr << summary.toStdString() << "\n";
    sim.terminate();
    sim.waitForFinished(5000);
    main->close();
    delete main;
    if (!success)
        return 1;
    return longest <= kGoalMs ? 0 : 2;
}
