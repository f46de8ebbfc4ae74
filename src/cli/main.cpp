// halvane-cli: automation and diagnostics on top of the core library.

#include "CliCommands.h"

#include <iostream>

namespace halvane::cli {

// Opens the program folder and builds the context on the first call only, so commands that never
// ask for it, such as frame, run without a program folder; --home comes from globals.home, set
// once parsing completes.
services::AppContext& CliGlobals::context() {
    if (!context_) {
        const auto opened =
            app::openProgramFolder(home, app::currentExecutableFolder(argv0.c_str()));
        // An unusable folder throws CommandFailed, which main turns into exit status 1.
        if (!opened)
            throw CommandFailed(opened.error().message);
        const app::ProgramFolder& folder = *opened;
        // The clock is created before the context and handed to it, and both stay owned by
        // CliGlobals.
        clock_ = std::make_unique<app::SystemClock>();
        context_ = std::make_unique<services::AppContext>(folder.path, *clock_);
    }
    return *context_;
}

} // namespace halvane::cli

int main(int argc, char** argv) {
    using namespace halvane::cli;
    CliGlobals globals;
    // argv0 helps find the executable's folder; the fixed name stands in when no argv[0] is
    // passed.
    globals.argv0 = argc > 0 ? argv[0] : "halvane-cli";

    CLI::App app{"halvane-cli: program LED cross signs from the command line"};
    app.require_subcommand(1);
    app.fallthrough(false);
    app.set_version_flag("--version", std::string("halvane-cli ") + HALVANE_VERSION,
                         "print the program's version and exit");
    std::string home;
    std::string port;
    CLI::Option* homeOption =
        app.add_option("--home", home, "program folder to use")->check(nonEmptyValue());
    CLI::Option* portOption =
        app.add_option("--port", port, "serial device to use for this run (no detection)")
            ->check(nonEmptyValue());
    // Copies --home and --port into globals only when given, so globals keep their own defaults
    // otherwise; CLI11 runs this before the subcommand callbacks that read globals.
    app.parse_complete_callback([&] {
        if (homeOption->count() > 0)
            globals.home = home;
        if (portOption->count() > 0)
            globals.port = port;
    });

    addFoundationCommands(app, globals);
    addLinkCommands(app, globals);
    addRenderCommands(app, globals);
    addProgramCommands(app, globals);
    addScheduleCommands(app, globals);
    addSendCommands(app, globals);
    addUpgradeCommands(app, globals);
    addHistoryCommands(app, globals);
    addHistoryImportCommands(app, globals);

    // Parse and usage errors exit with 2, failed commands and other exceptions with 1, help and
    // version through CLI11's own exit; without an exception the status is whatever the callbacks
    // left in globals.exitCode.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "halvane-cli: " << e.what() << "\n";
        return 2;
    } catch (const UsageError& e) {
        std::cerr << "halvane-cli: " << e.what() << "\n";
        return 2;
    } catch (const CommandFailed& e) {
        std::cerr << "halvane-cli: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "halvane-cli: " << e.what() << "\n";
        return 1;
    }
    return globals.exitCode;
}
