#pragma once
// The desktop program from start to end: command line, single instance, the windows of the
// table created once in order with the splash in its place, the message loop, and what runs
// after it (the external upgrader, when an upgrade asked for it).

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace halvane::gui {

struct ShellOptions {
    bool showVersion = false;
    bool showHelp = false;
    bool noSplash = false;
    std::optional<std::filesystem::path> home;
    std::optional<QString> message; // --message TEXT: hand it to the running instance
    std::optional<QString> open;    // --open FILE.db: a saved normal program opened at start
    QString parameter;              // the first positional argument ("HistoryShow")
    QString error;                  // set when the command line cannot be used
};

ShellOptions parseShellOptions(const QStringList& arguments);
QString shellUsage();

// Runs the program; returns the process exit status.
int runApplication(int argc, char** argv);

} // namespace halvane::gui
