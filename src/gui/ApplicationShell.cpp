/*
 * Turns the command line into ShellOptions and answers errors, --version and --help before any
 * window system is touched. It then opens the program folder and either hands a --message to a
 * running instance or claims the single-instance name. Next it builds the shared contexts and the
 * window table, and runs the Qt loop. The main window is kept alive past the loop so that
 * launchUpgrader can read the package it may hold, and only then is it deleted.
 */
#include "gui/ApplicationShell.h"

#include "gui/GuiContext.h"
#include "gui/SingleInstance.h"
#include "gui/TfrmStart.h"
#include "gui/Ttpform.h"
#include "gui/WindowTable.h"

#include "core/app/ProgramFolder.h"
#include "core/platform/ProcessLaunch.h"
#include "core/services/AppContext.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

#ifndef HALVANE_VERSION
// The build can define the version; otherwise --version prints "halvane unknown".
#define HALVANE_VERSION "unknown"
#endif

namespace halvane::gui {

ShellOptions parseShellOptions(const QStringList& arguments) {
    ShellOptions options;
    // Starts at 1 to skip the program name. Parsing stops at the first error, so later arguments
    // are never looked at. Only the first positional argument is kept; later ones are ignored.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Consumes the next argument as the option's value and advances i, so that value is not
        // read as an option itself. A missing or empty next argument sets the error instead.
        // Example: "--home /x HistoryShow" gives home /x and parameter HistoryShow, while a
        // trailing "--open" gives "--open needs a value".
        auto value = [&](const char* option) -> std::optional<QString> {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                options.error = QStringLiteral("%1 needs a value").arg(QLatin1String(option));
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            options.showVersion = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            options.showHelp = true;
        } else if (a == QLatin1String("--no-splash")) {
            options.noSplash = true;
        } else if (a == QLatin1String("--home")) {
            if (const auto v = value("--home"))
                options.home = std::filesystem::path(v->toStdString());
        } else if (a.startsWith(QLatin1String("--home="))) {
            // Seven is the length of "--home=", so "--home=/srv/h" gives /srv/h.
            options.home = std::filesystem::path(a.mid(7).toStdString());
        } else if (a == QLatin1String("--message")) {
            if (const auto v = value("--message"))
                options.message = *v;
        } else if (a == QLatin1String("--open")) {
            if (const auto v = value("--open"))
                options.open = *v;
        } else if (a.startsWith(QLatin1String("--"))) {
            // Reached only by a double-dash word matching none of the options above. A single-dash
            // word such as "-x" falls through and may become the positional parameter.
            options.error = QStringLiteral("unknown option %1 (see halvane --help)").arg(a);
        } else if (options.parameter.isEmpty()) {
            options.parameter = a;
        }
        if (!options.error.isEmpty())
            break;
    }
    return options;
}

QString shellUsage() {
    return QStringLiteral(
        "Usage: halvane [--home DIR] [--no-splash] [--open FILE.db] [HistoryShow]\n"
        "       halvane [--home DIR] --message TEXT\n"
        "       halvane --version\n\n"
        "  --home DIR      program folder (settings, languages, signs, projects)\n"
        "  --no-splash     start without the 3.5 s splash window\n"
        "  --open FILE.db  open a saved normal program once started\n"
        "  --message TEXT  hand TEXT (ProgramShow, CurrenShow0, CurrenShow1, HistoryShow) to\n"
        "                  the running Halvane; exits 1 when none runs\n"
        "  HistoryShow     open the history window once started\n");
}

namespace {

// The options answered without any window: their exit status, or nothing to go on.
std::optional<int> answerWithoutWindow(const ShellOptions& options) {
    // The error is checked first and exits 2, so a bad command line wins over --version or --help
    // given with it. Version wins over help when both are set.
    if (!options.error.isEmpty()) {
        std::cerr << "halvane: " << options.error.toStdString() << "\n";
        return 2;
    }
    if (options.showVersion) {
        std::cout << "halvane " << HALVANE_VERSION << "\n";
        return 0;
    }
    if (options.showHelp) {
        std::cout << shellUsage().toStdString();
        return 0;
    }
    return std::nullopt;
}

// The main window answers a second start: it comes to the front and takes its messages.
void connectToInstance(Ttpform* main, SingleInstance& instance) {
    // Each connection has main as its context, so it is dropped once the main window is deleted
    // after the loop.
    QObject::connect(&instance, &SingleInstance::raiseRequested, main, [main] {
        main->showNormal();
        main->raise();
        main->activateWindow();
    });
    QObject::connect(&instance, &SingleInstance::messageReceived, main,
                     &Ttpform::handleShellMessage);
    QObject::connect(main, &Ttpform::shellMessageHandled, main,
                     [](const QString& text, const QString& what) {
                         std::cerr << "halvane: message \"" << text.toStdString()
                                   << "\": " << what.toStdString() << "\n";
                     });
}

// After the loop: the upgrader an upgrade asked for.
void launchUpgrader(const Ttpform& main, const std::filesystem::path& folder) {
    // Nothing runs unless the finished upgrade left a package. The package is passed as the one
    // argument of the program folder's UpGrade.exe, which is started detached so it outlives this
    // process. A failure is only reported on stderr.
    if (const auto& package = main.upgraderPackage()) {
        if (const auto started =
                platform::startDetachedProgram(folder / "UpGrade.exe", {*package}, folder);
            !started)
            std::cerr << "halvane: the upgrader could not be started: " << started.error().message
                      << "\n";
    }
}

bool hasDisplay() {
    // Any one of the three variables counts, so QT_QPA_PLATFORM alone (for example offscreen) lets
    // the window start without X11 or Wayland.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int runApplication(int argc, char** argv) {
    // Options that need no window are answered before any window system is touched, so they
    // work on a machine without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ShellOptions options = parseShellOptions(arguments);
    if (const auto status = answerWithoutWindow(options))
        return *status;

    const auto opened = app::openProgramFolder(options.home, app::currentExecutableFolder(argv[0]));
    if (!opened) {
        std::cerr << "halvane: " << opened.error().message << "\n";
        return 1;
    }
    const app::ProgramFolder folder = *opened;
    // The single-instance name is derived from the program folder's path, which the error message
    // below relies on when it names that folder.
    const QString name = instanceName(folder.path);

    if (options.message) {
        // A plain QCoreApplication is enough to deliver a message, so --message works without a
        // display. Exit 0 means a running instance took it; exit 1 means none did.
        QCoreApplication core(argc, argv);
        if (SingleInstance::deliverMessage(name, *options.message))
            return 0;
        std::cerr << "halvane: no running Halvane for the program folder " << folder.path.string()
                  << " took the message; start halvane first\n";
        return 1;
    }

    if (!hasDisplay()) {
        std::cerr << "halvane: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                     "empty); start it in a desktop session, or use halvane-cli\n";
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvane"));
    QApplication::setApplicationVersion(QStringLiteral(HALVANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("halvane"));

    SingleInstance instance(name);
    // Without a parameter, a second start only raises the first instance and exits 0. With one,
    // such as HistoryShow, it goes on to open its own windows.
    if (!instance.claim()) {
        // A second start: the first instance comes to the front; with a parameter this one
        // starts in full as well.
        SingleInstance::deliverRaise(name);
        if (options.parameter.isEmpty())
            return 0;
    }

    app::SystemClock clock;
    services::AppContext context(folder.path, clock);
    GuiContext gui(context);
    gui.loadLanguage();

    Windows windows;
    std::function<void()> splash;
    // The splash window is built only inside the function, so --no-splash leaves an empty function
    // and no splash is ever constructed.
    if (!options.noSplash)
        splash = [&gui] {
            TfrmStart start(gui);
            start.showFor(TfrmStart::kShowMs);
        };
    createWindows(gui, windows, splash);

    auto* main = windows.get<Ttpform>(QStringLiteral("Ttpform"));
    // Kept off so that closing the window does not delete it during exec: launchUpgrader still
    // reads it after the loop, and it is deleted explicitly below.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->setStartParameter(options.parameter);
    connectToInstance(main, instance);
    main->show();
    if (options.open) {
        const QString file = *options.open;
        // A zero timeout runs the open once the event loop has started, after the window has been
        // shown.
        QTimer::singleShot(0, main, [main, file] { main->openProgram(0, file); });
    }
    // Only the instance that claimed the name announces itself; a second start with a parameter
    // stays quiet.
    if (instance.isFirst())
        std::cerr << "halvane: ready (" << folder.path.string() << ")\n";

    const int status = QApplication::exec();
    // The upgrader is started before the main window is deleted, because its package is read from
    // that window.
    launchUpgrader(*main, folder.path);
    delete main;
    return status;
}

} // namespace halvane::gui
