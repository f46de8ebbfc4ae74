// halvane-sign-sim: emulated signs on a pseudo-terminal, for the demo, the tests and support.

#include "sim/PseudoTerminal.h"
#include "sim/SimClock.h"
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

#include <CLI/CLI.hpp>

#include <iostream>

using namespace halvane::sim;

// Returns 2 for a bad command line, 1 when the simulator cannot be set up or throws, and otherwise
// what serve returns; --help and --version leave through app.exit with CLI11's own codes.
int main(int argc, char** argv) {
    CLI::App app{"halvane-sign-sim: emulated LED cross signs on a pseudo-terminal.\n"
                 "Point the application's serial port at the --link path."};
    app.set_version_flag("--version", std::string("halvane-sign-sim ") + HALVANE_VERSION,
                         "print the program's version and exit");
    SimOptions options;
    std::string link;
    std::vector<std::string> signOptions;
    std::vector<std::string> faults;
    std::string stateFile, logFile, viewDir, dumpDir;
    // Kept with the other path options so that the empty-value check after parsing can ask whether
    // each one was given.
    CLI::Option* linkOption =
        app.add_option("--link", link, "symbolic link to create for the sign's serial device")
            ->required();
    // Each SIGN string is turned into a sign by parseSignOption after parsing, in the order given.
    app.add_option("--sign", signOptions,
                   "a sign on the link: SERIAL[,version=HHHHHHHH][,counter=N][,service=A:B:C:D]"
                   " (repeat for several signs)")
        ->required()
        ->type_name("SIGN");
    CLI::Option* stateOption =
        app.add_option("--state", stateFile,
                       "write every sign's state as JSON after each \"Startdisplay\" and on exit");
    CLI::Option* logOption = app.add_option(
        "--log", logFile, "log every frame received and answer sent, in hexadecimal");
    CLI::Option* viewOption =
        app.add_option("--view", viewDir, "write each text item as a 1-bit BMP into this folder");
    app.add_flag("--ascii", options.ascii, "print each text item's bar on stdout as # and .");
    CLI::Option* dumpOption = app.add_option(
        "--dump-dir", dumpDir, "write transferred firmware and animation images into this folder");
    // CLI::Range makes a value outside 0..600000 a parse error, which app.exit reports like any
    // other.
    app.add_option("--latency", options.latencyMs,
                   "milliseconds between the end of a frame on the wire and the answer")
        ->default_val(20)
        ->check(CLI::Range(0, 600000));
    app.add_flag("--instant", options.instant, "answer at once, without wire time or latency");
    app.add_option("--fault", faults,
                   "misbehave: silent, drop-ack=N, wrong-ack=N, noise=N, flood, hangup-after=N, "
                   "slow=MS, bad-crc, status=N (repeatable)")
        ->type_name("FAULT");
    app.add_flag("--lenient", options.lenient,
                 "take in and answer frames that break a rule (the breach is still recorded)");
    // With the comma delimiter "--library 3,7,12" gives three numbers, each checked against
    // 1..255.
    app.add_option("--library", options.library,
                   "animation numbers the signs hold, comma-separated (default: the shipped "
                   "catalogue)")
        ->delimiter(',')
        ->check(CLI::Range(1, 255));
    app.add_option(
           "--timing-tolerance", options.timingToleranceMs,
           "milliseconds a pause may fall short before it is a violation (realtime only; at most 4 "
           "for the 5 ms pause before an F0 byte)")
        ->default_val(2)
        ->check(CLI::Range(0, 60000));
    app.add_option("--incomplete-frame-ms", options.incompleteFrameMs,
                   "give up a frame that stays incomplete this long")
        ->default_val(200)
        ->check(CLI::Range(1, 600000));

    try {
        // Throws CLI::ParseError for unknown options, missing required ones and failed range
        // checks; the catch below prints it and returns the code app.exit chooses.
        app.parse(argc, argv);
        // An empty path would read as "not given": --state "" would silently write no state.
        for (const CLI::Option* option :
             {linkOption, stateOption, logOption, viewOption, dumpOption})
            if (option->count() > 0 && option->as<std::string>().empty())
                throw std::invalid_argument(option->get_name() +
                                            ": the value is empty; give a path or leave the "
                                            "option out");
        // The paths are copied only after the empty-value check, so an empty string below always
        // means the option was left out.
        options.link = link;
        for (const auto& sign : signOptions)
            options.signs.push_back(parseSignOption(sign));
        // Faults are added in the order they appear on the command line.
        for (const auto& fault : faults)
            addFault(options.faults, fault);
        if (!stateFile.empty())
            options.stateFile = stateFile;
        if (!logFile.empty())
            options.logFile = logFile;
        if (!viewDir.empty())
            options.viewDir = viewDir;
        if (!dumpDir.empty())
            options.dumpDir = dumpDir;
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const std::invalid_argument& e) {
        std::cerr << "halvane-sign-sim: " << e.what() << "\n";
        return 2;
    }

    try {
        // The clock, simulator, stop signal and terminal are built inside one try, so an exception
        // from any of them ends the run with code 1.
        SystemSimClock clock;
        Simulator simulator(options, clock, std::cout, std::cerr);
        StopSignal stop;
        PseudoTerminal line(options.link);
        // Printed only after the pseudo-terminal is built, and flushed by std::endl so that a
        // process reading stdout sees it at once.
        std::cout << "ready " << options.link.string() << std::endl;
        // The result of serve becomes the program's exit code.
        return simulator.serve(line, stop);
    } catch (const std::exception& e) {
        std::cerr << "halvane-sign-sim: " << e.what() << "\n";
        return 1;
    }
}
