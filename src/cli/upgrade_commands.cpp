// upgrade check | inspect PACKAGE.cross | load PACKAGE.cross: the upgrade window's three
// steps from the command line.

#include "CliCommands.h"

#include "core/app/DeviceProfiles.h"
#include "core/link/CommandSenders.h"
#include "core/link/PortDetection.h"
#include "core/link/PortListing.h"
#include "core/link/PortSelection.h"
#include "core/link/PosixSerialPort.h"
#include "core/link/Transport.h"
#include "core/link/upgrade/ExternalUpgrader.h"
#include "core/link/upgrade/SignUpgrade.h"
#include "core/link/upgrade/TransportUpgradeLink.h"

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace halvane::cli {
namespace {

using upgrade::SignUpgrade;
using upgrade::UpgradeOutcome;
using upgrade::UpgradeRow;

// Progress and messages on stderr as they come; data monitor lines only when asked for.
class CliUpgradeObserver final : public upgrade::UpgradeObserver {
public:
    bool showProgress = false;
    bool showMonitor = false;

    void progress(int percent) override {
        if (showProgress && percent != lastProgress_)
            std::cerr << "progress " << percent << "%\n";
        lastProgress_ = percent;
    }
    void message(const std::string& text) override { messages.push_back(text); }
    void monitorLine(std::string_view line) override {
        if (showMonitor)
            std::cerr << line << "\n";
    }
    void portError(const link::PortError& error) override {
        if (reportedPortErrors_.insert(error.message).second)
            std::cerr << "halvane-cli: " << error.message << "\n";
    }

    std::vector<std::string> messages;

private:
    int lastProgress_ = -1;
    std::set<std::string> reportedPortErrors_;
};

// The upgrade with everything it needs on the real serial line.
struct UpgradeSession {
    explicit UpgradeSession(CliGlobals& globals)
        : ctx(globals.context()),
          transport(ctx.clock, link::PosixSerialPort::factory(ctx.clock), observer),
          senders(transport,
                  static_cast<std::uint16_t>(ctx.settings.getInt("system", "CrcPolynomial") & 0xFFFF)),
          upgradeLink(senders, [this](const std::string& serial) { selectPort(serial); }),
          upgrade(ctx, upgradeLink, observer) {
        if (globals.port)
            ctx.portSelection.fixedPath = *globals.port;
        const auto serials = DeviceProfiles(ctx.programFolder).list();
        if (serials.empty())
            throw CommandFailed("no device profile in " +
                                (ctx.programFolder / "Regedit").string() +
                                ": add the sign first (halvane-cli profiles add SERIAL)");
        upgrade.reset(serials);
    }

    // Detection unless the port is fixed (--port, ManualPort), as before every user action.
    void selectPort(const std::string& serial) {
        const auto ports = link::listSystemPorts();
        link::PortDetector detector(ctx.clock, link::PosixSerialPort::factory(ctx.clock),
                                    ctx.portSelection.cache);
        const link::PortChoice choice =
            link::choosePortForAction(ctx.portSelection, ctx.settings, ports, &detector, serial,
                                      link::settingsWriter(ctx.settings));
        if (choice.settingsProblem)
            std::cerr << "halvane-cli: " << *choice.settingsProblem << "\n";
        if (choice.path.empty() && !portProblemShown) {
            std::cerr << "halvane-cli: no serial port is known: give --port DEVICE, set "
                         "[system] portpath or commport in "
                      << ctx.settings.path().string() << ", or plug in the transmitter\n";
            portProblemShown = true;
        }
        transport.setPortPath(choice.path);
    }

    bool check() { return upgrade.checkCurrentVersions(); }

    void choosePackage(const std::string& package) {
        try {
            upgrade.choosePackage(package);
        } catch (const upgrade::PackageError& e) {
            throw CommandFailed(e.what());
        }
    }

    AppContext& ctx;
    bool portProblemShown = false;
    CliUpgradeObserver observer;
    link::SignTransport transport;
    link::CommandSenders senders;
    upgrade::TransportUpgradeLink upgradeLink;
    SignUpgrade upgrade;
};

std::string orDash(const std::string& text) { return text.empty() ? "-" : text; }

std::string versionText(double version) {
    std::ostringstream out;
    out << std::setprecision(12) << version;
    return out.str();
}

// A sign that answered with a date beyond the table of releases has no release name.
constexpr const char* kUnknownRelease = "unknown release";

std::string currentText(const UpgradeRow& row) {
    if (row.version.empty() && row.currentVersion != 0)
        return std::string(kUnknownRelease) + " " + versionText(row.currentVersion);
    return orDash(row.version);
}

void runCheck(CliGlobals& globals) {
    UpgradeSession session(globals);
    const bool answered = session.check();
    for (const UpgradeRow& row : session.upgrade.rows()) {
        if (row.currentVersion == 0)
            std::cout << row.serial << "  no answer\n";
        else
            std::cout << row.serial << "  " << versionText(row.currentVersion) << "  "
                      << (row.version.empty() ? kUnknownRelease : row.version) << "\n";
    }
    if (!answered)
        throw CommandFailed("no sign answered the version query");
}

// A package path that names no file is refused before the signs are asked anything.
void requirePackageFile(const std::string& package) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(package, ec))
        throw CommandFailed("upgrade package \"" + package + "\" does not exist or is not a file");
}

void runInspect(CliGlobals& globals, const std::string& package) {
    requirePackageFile(package);
    UpgradeSession session(globals);
    session.check();
    session.choosePackage(package);
    std::cout << "unpacked " << session.upgrade.package()->path().string() << "\n";
    for (const UpgradeRow& row : session.upgrade.rows())
        std::cout << row.serial << "  current=" << currentText(row)
                  << "  package=" << orDash(row.upgrade)
                  << "  compatibility=" << orDash(row.compatibility) << "\n";
}

void runLoad(CliGlobals& globals, const std::string& package, bool monitor) {
    requirePackageFile(package);
    UpgradeSession session(globals);
    session.observer.showProgress = true;
    session.observer.showMonitor = monitor;
    if (!session.check())
        throw CommandFailed("no sign answered the version query; check the port and the sign");
    session.choosePackage(package);
    const UpgradeOutcome outcome = session.upgrade.load();
    // Everything the upgrade said but its final message goes to stderr, the final one to stdout.
    for (std::size_t i = 0; i + 1 < session.observer.messages.size(); ++i)
        std::cerr << "halvane-cli: " << session.observer.messages[i] << "\n";
    std::cout << upgrade::outcomeMessage(outcome) << "\n";
    if (outcome == UpgradeOutcome::RestartRequested) {
        const std::string name = *session.ctx.upgraderPackage;
        const std::filesystem::path upgrader = upgrade::externalUpgraderPath(
            session.ctx.settings, currentExecutableFolder(globals.argv0.c_str()));
        if (auto problem =
                upgrade::launchExternalUpgrader(upgrader, session.ctx.programFolder, name))
            throw CommandFailed(*problem);
        std::cout << "started " << upgrader.string() << " " << name << "\n";
        return;
    }
    if (outcome != UpgradeOutcome::Complete)
        globals.exitCode = 1;
}

} // namespace

void addUpgradeCommands(CLI::App& app, CliGlobals& globals) {
    CLI::App* group = app.add_subcommand("upgrade", "upgrade the signs from a .cross package");
    group->require_subcommand(1);

    group->add_subcommand("check", "current version and release name of every known sign")
        ->callback([&globals] { runCheck(globals); });

    auto inspectPackage = std::make_shared<std::string>();
    CLI::App* inspect = group->add_subcommand(
        "inspect", "unpack a package and show, per sign, its release name and compatibility");
    inspect->add_option("package", *inspectPackage, "the .cross package")->required();
    inspect->callback([&globals, inspectPackage] { runInspect(globals, *inspectPackage); });

    auto loadPackage = std::make_shared<std::string>();
    auto monitor = std::make_shared<bool>(false);
    CLI::App* load = group->add_subcommand(
        "load", "check the signs, unpack the package and load it (progress on stderr)");
    load->add_option("package", *loadPackage, "the .cross package")->required();
    load->add_flag("--monitor", *monitor, "print the data monitor's lines on stderr");
    load->callback([&globals, loadPackage, monitor] { runLoad(globals, *loadPackage, *monitor); });
}

} // namespace halvane::cli
