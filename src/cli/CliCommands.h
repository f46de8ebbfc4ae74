#pragma once
// halvane-cli is built from command groups, one file each; main() adds them all.

#include "core/services/AppContext.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace halvane::cli {

// Options given before the command, shared by every group.
struct CliGlobals {
    std::optional<std::filesystem::path> home; // --home DIR
    std::optional<std::string> port;           // --port DEV (serial commands)
    std::string argv0;
    int exitCode = 0;

    // Opens the program folder and the program-wide records (on first use).
    services::AppContext& context();

  private:
    std::unique_ptr<app::SystemClock> clock_;
    std::unique_ptr<services::AppContext> context_;
};

// Thrown by a command for bad input: main() prints the one-line message and exits with 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Thrown when a command ran but did not succeed: message on stderr, exit code 1.
struct CommandFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// For options whose empty value would read as "not given" (--port "" would fall back to port
// detection, --home "" to the default folder): an empty value is a usage error instead.
inline CLI::Validator nonEmptyValue() {
    return CLI::Validator(
        [](const std::string& value) {
            return value.empty()
                       ? std::string("the value is empty; give one or leave the option out")
                       : std::string();
        },
        "");
}

void addFoundationCommands(CLI::App& app, CliGlobals& globals);
void addLinkCommands(CLI::App& app, CliGlobals& globals);
void addRenderCommands(CLI::App& app, CliGlobals& globals);
void addProgramCommands(CLI::App& app, CliGlobals& globals);
void addScheduleCommands(CLI::App& app, CliGlobals& globals);
void addSendCommands(CLI::App& app, CliGlobals& globals);
void addUpgradeCommands(CLI::App& app, CliGlobals& globals);
void addHistoryCommands(CLI::App& app, CliGlobals& globals);
// Adds "history import-mdb" to the history group (after addHistoryCommands).
void addHistoryImportCommands(CLI::App& app, CliGlobals& globals);

} // namespace halvane::cli
