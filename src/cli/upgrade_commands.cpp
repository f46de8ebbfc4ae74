// upgrade check | inspect PACKAGE.cross | load PACKAGE.cross: the upgrade window's three
// steps from the command line.

#include "CliCommands.h"
#include "LinkJobs.h"

#include "core/app/DeviceProfiles.h"
#include "core/link/upgrade/ExternalUpgrader.h"
#include "core/link/upgrade/SignUpgrade.h"

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace halvane::cli {
namespace {

using link::upgrade::UpgradeOutcome;
using link::upgrade::UpgradeRow;
using services::UpgradeRequest;

// Progress and messages on stderr as they come; data monitor lines only when asked for.
class CliUpgradeObserver final : public services::LinkJobObserver {
  public:
    // Only load sets this flag, so check and inspect print no percentages. They still print
    // monitor lines and port errors.
    bool showProgress = false;

    void jobProgress(int percent) override {
        if (showProgress)
            std::cerr << "progress " << percent << "%\n";
    }
    // Monitor lines are printed unconditionally here; whether any arrive depends on
    // request.monitor, which only load's --monitor sets.
    void monitorLine(std::string_view line) override { std::cerr << line << "\n"; }
    void portError(const Error& error) override {
        // insert().second is true only the first time a message is seen. A port error that repeats
        // for every sign is therefore printed once per observer.
        if (reportedPortErrors_.insert(error.message).second)
            std::cerr << "halvane-cli: " << error.message << "\n";
    }

  private:
    std::set<std::string> reportedPortErrors_;
};

// One step of the upgrade window on every known sign, run on the link worker.
services::JobOutcome runUpgrade(CliGlobals& globals, UpgradeRequest request,
                                CliUpgradeObserver& observer) {
    services::AppContext& ctx = globals.context();
    // The request's signs are always replaced by every device profile in the program folder, so
    // each step runs on all known signs.
    request.signs = app::DeviceProfiles(ctx.programFolder).list();
    // With no profile, the error names the Regedit folder under ctx.programFolder and the command
    // that adds a sign.
    if (request.signs.empty())
        throw CommandFailed("no device profile in " + (ctx.programFolder / "Regedit").string() +
                            ": add the sign first (halvane-cli profiles add SERIAL)");
    services::JobOutcome outcome =
        runLinkJob(globals, services::upgradeJob(linkSetup(globals), std::move(request)), observer);
    for (const Error& notice : outcome.notices)
        std::cerr << "halvane-cli: " << notice.message << "\n";
    // A refusal ends the command as a failure. A stop instead sets kExitStopped and still returns
    // the outcome, so each caller checks outcome.stopped and prints nothing more.
    if (outcome.refused)
        throw CommandFailed(outcome.refused->message);
    if (outcome.stopped) {
        std::cerr << "halvane-cli: the upgrade was stopped\n";
        globals.exitCode = kExitStopped;
    }
    return outcome;
}

// The failure of a step, when it failed.
const link::SendStepResult* failedStep(const services::JobOutcome& outcome,
                                       const std::string& step) {
    // Returns the first step with that name that is not ok. The pointer points into outcome.steps
    // and is valid only while that outcome lives.
    for (const auto& s : outcome.steps)
        if (s.step == step && !s.ok())
            return &s;
    return nullptr;
}

std::string orDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

std::string versionText(double version) {
    std::ostringstream out;
    // setprecision(12) in default notation prints up to twelve significant digits without trailing
    // zeros: 1.5 prints as "1.5".
    out << std::setprecision(12) << version;
    return out.str();
}

// A sign that answered with a date beyond the table of releases has no release name.
constexpr const char* kUnknownRelease = "unknown release";

std::string currentText(const UpgradeRow& row) {
    // A sign that answered (non-zero version) but has no release name shows "unknown release"
    // followed by its number. A sign with neither shows "-".
    if (row.version.empty() && row.currentVersion != 0)
        return std::string(kUnknownRelease) + " " + versionText(row.currentVersion);
    return orDash(row.version);
}

void runCheck(CliGlobals& globals) {
    CliUpgradeObserver observer;
    UpgradeRequest request;
    request.step = UpgradeRequest::Step::Check;
    const services::JobOutcome outcome = runUpgrade(globals, request, observer);
    if (outcome.stopped)
        return;
    for (const UpgradeRow& row : outcome.upgradeRows) {
        // A currentVersion of 0 marks a sign that gave no answer to the version query.
        if (row.currentVersion == 0)
            std::cout << row.serial << "  no answer\n";
        else
            std::cout << row.serial << "  " << versionText(row.currentVersion) << "  "
                      << (row.version.empty() ? kUnknownRelease : row.version) << "\n";
    }
    // The rows are printed before this check, so every sign is listed even when the check step
    // failed.
    if (failedStep(outcome, "check"))
        throw CommandFailed("no sign answered the version query");
}

// A package path that names no file is refused before the signs are asked anything.
void requirePackageFile(const std::string& package) {
    std::error_code ec;
    // The error_code overload does not throw. A missing path, or one that cannot be examined,
    // gives false and the same message.
    if (!std::filesystem::is_regular_file(package, ec))
        throw CommandFailed("upgrade package \"" + package + "\" does not exist or is not a file");
}

void runInspect(CliGlobals& globals, const std::string& package) {
    requirePackageFile(package);
    CliUpgradeObserver observer;
    UpgradeRequest request;
    request.step = UpgradeRequest::Step::Inspect;
    request.package = package;
    const services::JobOutcome outcome = runUpgrade(globals, request, observer);
    if (outcome.stopped)
        return;
    // A failed unpack step's detail becomes the whole error message.
    if (const auto* failed = failedStep(outcome, "unpack"))
        throw CommandFailed(failed->detail);
    std::cout << "unpacked " << outcome.unpackedPackage->string() << "\n";
    for (const UpgradeRow& row : outcome.upgradeRows)
        std::cout << row.serial << "  current=" << currentText(row)
                  << "  package=" << orDash(row.upgrade)
                  << "  compatibility=" << orDash(row.compatibility) << "\n";
}

void runLoad(CliGlobals& globals, const std::string& package, bool monitor) {
    requirePackageFile(package);
    CliUpgradeObserver observer;
    observer.showProgress = true;
    UpgradeRequest request;
    request.step = UpgradeRequest::Step::Load;
    request.package = package;
    request.monitor = monitor;
    const services::JobOutcome outcome = runUpgrade(globals, request, observer);
    if (outcome.stopped)
        return;
    if (failedStep(outcome, "check"))
        throw CommandFailed("no sign answered the version query; check the port and the sign");
    if (const auto* failed = failedStep(outcome, "unpack"))
        throw CommandFailed(failed->detail);
    const UpgradeOutcome result = *outcome.upgradeOutcome;
    // Everything the upgrade said but its final message goes to stderr, the final one to stdout.
    for (std::size_t i = 0; i + 1 < outcome.upgradeMessages.size(); ++i)
        std::cerr << "halvane-cli: " << outcome.upgradeMessages[i].message << "\n";
    std::cout << link::upgrade::outcomeMessage(result) << "\n";
    // On RestartRequested, the upgrader package from the outcome is stored in the context and its
    // name is passed to the external upgrader. The command then returns with the exit code
    // untouched.
    if (result == UpgradeOutcome::RestartRequested) {
        services::AppContext& ctx = globals.context();
        ctx.upgraderPackage = outcome.upgraderPackage;
        const std::string name = *ctx.upgraderPackage;
        const std::filesystem::path upgrader = link::upgrade::externalUpgraderPath(
            ctx.settings, app::currentExecutableFolder(globals.argv0.c_str()));
        if (auto launched =
                link::upgrade::launchExternalUpgrader(upgrader, ctx.programFolder, name);
            !launched)
            throw CommandFailed(launched.error().message);
        std::cout << "started " << upgrader.string() << " " << name << "\n";
        return;
    }
    // Any outcome other than Complete or RestartRequested gives exit status 1, after its message
    // has been printed.
    if (result != UpgradeOutcome::Complete)
        globals.exitCode = 1;
}

} // namespace

void addUpgradeCommands(CLI::App& app, CliGlobals& globals) {
    CLI::App* group = app.add_subcommand("upgrade", "upgrade the signs from a .cross package");
    // require_subcommand(1) makes "upgrade" given alone a usage error: exactly one of check,
    // inspect or load must follow.
    group->require_subcommand(1);

    group->add_subcommand("check", "current version and release name of every known sign")
        ->callback([&globals] { runCheck(globals); });

    // The package path sits behind a shared_ptr so that the callback still holds the storage CLI11
    // parsed into.
    auto inspectPackage = std::make_shared<std::string>();
    CLI::App* inspect = group->add_subcommand(
        "inspect", "unpack a package and show, per sign, its release name and compatibility");
    inspect->add_option("package", *inspectPackage, "the .cross package")->required();
    inspect->callback([&globals, inspectPackage] { runInspect(globals, *inspectPackage); });

    auto loadPackage = std::make_shared<std::string>();
    // The --monitor flag is kept the same way and passed to runLoad, which sets request.monitor.
    auto monitor = std::make_shared<bool>(false);
    CLI::App* load = group->add_subcommand(
        "load", "check the signs, unpack the package and load it (progress on stderr)");
    load->add_option("package", *loadPackage, "the .cross package")->required();
    load->add_flag("--monitor", *monitor, "print the data monitor's lines on stderr");
    load->callback([&globals, loadPackage, monitor] { runLoad(globals, *loadPackage, *monitor); });
}

} // namespace halvane::cli
