// The compose script comes from the user: any bytes given to `halvane-cli compose` must give a
// project table or a one-line usage error, never a crash. A table compose wrote must open again.
//
// Input: one byte of options (bit 0: special program, bits 1-2: sign family class), then the
// script. The harness runs the command through the same command-line parser as halvane-cli.
#include "CliCommands.h"

#include <CLI/CLI.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace halvane::cli {

// The program's own main() opens the folder named by --home the same way.
services::AppContext& CliGlobals::context() {
    if (!context_) {
        const auto opened =
            app::openProgramFolder(home, app::currentExecutableFolder(argv0.c_str()));
        if (!opened)
            throw CommandFailed(opened.error().message);
        const app::ProgramFolder& folder = *opened;
        clock_ = std::make_unique<app::SystemClock>();
        context_ = std::make_unique<services::AppContext>(folder.path, *clock_);
    }
    return *context_;
}

} // namespace halvane::cli

namespace {

namespace fs = std::filesystem;

const fs::path& workFolder() {
    static const fs::path folder = [] {
        const fs::path path =
            fs::temp_directory_path() / ("halvane-fuzz-compose-" + std::to_string(::getpid()));
        fs::create_directories(path);
        // The messages of compose are not what is tested; printing them slows every run.
        std::cout.rdbuf(nullptr);
        std::cerr.rdbuf(nullptr);
        return path;
    }();
    return folder;
}

// Runs halvane-cli with `arguments` (without the program name); false when it failed.
bool run(std::vector<std::string> arguments) {
    using namespace halvane::cli;
    CliGlobals globals;
    globals.argv0 = "halvane-cli";
    globals.home = workFolder() / "home";
    CLI::App app{"halvane-cli"};
    app.require_subcommand(1);
    addProgramCommands(app, globals);
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
        return true;
    } catch (const CLI::ParseError&) {
    } catch (const UsageError&) {
    } catch (const CommandFailed&) {
    } catch (const std::exception&) {
        // main() reports any other failure as a message and exit status 1.
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const fs::path script = workFolder() / "script.json";
    const fs::path table = workFolder() / "out.db";
    {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    std::error_code ec;
    fs::remove(table, ec);
    const std::string program = (data[0] & 1) ? "special" : "normal";
    const std::string signType = std::to_string((data[0] >> 1) & 3);
    if (run({"compose", script.string(), "--program", program, "--out", table.string(),
             "--sign-type", signType})) {
        if (!run({"project", "dump", table.string()}))
            __builtin_trap(); // compose wrote a table that cannot be opened
    }
    return 0;
}
