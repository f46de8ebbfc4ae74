// halvane-cli send: the whole send job without a window, answering the job's dialogs and
// questions from the command line.

#include "CliCommands.h"
#include "SendCommandSupport.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/app/DeviceProfiles.h"
#include "core/app/DeviceSelection.h"
#include "core/i18n/LanguageFiles.h"
#include "core/link/PortDetection.h"
#include "core/link/PortListing.h"
#include "core/link/PortSelection.h"
#include "core/link/PosixSerialPort.h"
#include "core/link/SendJob.h"
#include "core/program/HistoryRecording.h"
#include "core/program/HistoryStore.h"
#include "core/program/ProjectFiles.h"
#include "core/program/ProjectTable.h"

#include <iostream>
#include <unistd.h>

namespace halvane::cli {
namespace {

// Exit statuses of a send whose history entry could not be recorded (locked, read-only or
// damaged history.db): every step succeeded, or some step failed as with status 1.
constexpr int kExitSentWithoutHistory = 3;
constexpr int kExitFailedWithoutHistory = 4;

struct SendOptions {
    std::string project;
    std::string program = "normal";
    std::vector<std::string> signs;
    std::string kind = "full";
    bool sync = false;
    std::string random;        // yes | no | "" (ask on a terminal, else no)
    std::string saveFirst = "no";
};

SendJobKind parseKind(const std::string& text) {
    if (text == "full")
        return SendJobKind::Full;
    if (text == "clock")
        return SendJobKind::Clock;
    if (text == "brightness")
        return SendJobKind::Brightness;
    if (text == "schedule")
        return SendJobKind::Schedule;
    throw UsageError("--kind must be full, clock, brightness or schedule, not \"" + text + "\"");
}

bool askOnTerminal(const std::string& caption, const std::string& text) {
    std::cerr << "\n" << caption << "\n" << text << "\n[y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y' || answer[0] == 'o' ||
                               answer[0] == 'O' || answer[0] == 'j' || answer[0] == 'J' ||
                               answer[0] == 's' || answer[0] == 'S');
}

// The CLI's answers to the job's dialogs: the settings stand for the brightness and schedule
// dialogs, the options for the questions.
class OptionDialogs final : public link::SendJobDialogs {
public:
    explicit OptionDialogs(const SendOptions& options) : options_(options) {}
    bool brightness() override { return true; }
    bool schedule(bool) override { return true; }
    bool saveFirst() override { return options_.saveFirst == "yes"; }
    bool confirmSend() override { return true; }
    bool randomPlay(const std::string& caption, const std::string& text) override {
        if (options_.random == "yes")
            return true;
        if (options_.random == "no")
            return false;
        return ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO) && askOnTerminal(caption, text);
    }

private:
    const SendOptions& options_;
};

std::vector<std::string> targetSigns(AppContext& ctx, const SendOptions& options) {
    DeviceProfiles profiles(ctx.programFolder);
    if (!options.signs.empty()) {
        // Only known signs are sent to: a mistyped serial would otherwise go out on the line
        // unnoticed, and the selection would record it as a new sign.
        for (const std::string& sign : options.signs) {
            if (auto problem = checkSignAddress(sign))
                throw UsageError(*problem);
            if (!profiles.exists(sign))
                throw UsageError("no device profile for " + sign + " in " +
                                 profiles.folder().string() +
                                 ": check the serial number, or add the sign first with: "
                                 "halvane-cli profiles add " + sign);
        }
        return options.signs;
    }
    std::vector<std::string> signs;
    for (const std::string& serial : profiles.list())
        if (profiles.readUsing(serial))
            signs.push_back(serial);
    if (signs.empty())
        throw UsageError("no sign to send to: give --sign SERIAL, or mark a profile as used");
    return signs;
}

// The rows of the project as the history copy stores them (the same mapping a save does).
std::vector<ProjectRecord> projectRecords(AppContext& ctx, int signTypeId) {
    const auto folder = ctx.programFolder / "temp";
    std::filesystem::create_directories(folder);
    const auto table = folder / ".send-copy.db";
    SaveNewDATA(ctx, table, signTypeId);
    auto read = readProjectTable(table);
    std::error_code ec;
    std::filesystem::remove(table, ec);
    std::filesystem::remove(std::filesystem::path(table).replace_extension(".mb"), ec);
    std::filesystem::remove(std::filesystem::path(table).replace_extension(".MB"), ec);
    if (!read.ok())
        throw CommandFailed(read.error);
    return read.rows;
}

HistoryEntryType historyTypeOf(SendJobKind kind, bool special) {
    switch (kind) {
    case SendJobKind::Clock:
        return HistoryEntryType::Clock;
    case SendJobKind::Brightness:
        return HistoryEntryType::Brightness;
    case SendJobKind::Schedule:
        return HistoryEntryType::Schedule;
    case SendJobKind::Full:
        break;
    }
    return special ? HistoryEntryType::SpecialProgram : HistoryEntryType::NormalProgram;
}

int runSend(CliGlobals& globals, const SendOptions& options) {
    AppContext& ctx = globals.context();
    const SendJobKind kind = parseKind(options.kind);
    if (options.program != "normal" && options.program != "special")
        throw UsageError("--program must be normal or special");
    if (options.random != "" && options.random != "yes" && options.random != "no")
        throw UsageError("--random must be yes or no");
    if (options.saveFirst != "yes" && options.saveFirst != "no")
        throw UsageError("--save-first must be yes or no, not \"" + options.saveFirst + "\"");
    const bool special = options.program == "special";
    ctx.ActiveProgram = special ? kSpecialProgram : kNormalProgram;

    // Messages of the interface language, for the random-play question.
    const auto languages = languageFolder(ctx.programFolder);
    const LanguageFile language = LanguageFile::load(languages, ctx.settings.language());
    if (language.problem())
        std::cerr << "halvane-cli: " << *language.problem() << "\n";
    ctx.messageTexts.apply(language);

    // The bodies the settings give; a schedule that cannot be sent as stored stops the job
    // before anything is recorded or sent.
    const SettingsBodies bodies = bodiesFromSettings(ctx, special);
    if (bodies.scheduleProblem && (kind == SendJobKind::Full || kind == SendJobKind::Schedule))
        throw CommandFailed("nothing was sent: " + *bodies.scheduleProblem);

    // Targets and the master/slave choice, as the device selection window leaves them: the
    // window shows with the first sign checked, and its check rule keeps every sign of that
    // sign's family checked and no other.
    const std::vector<std::string> signs = targetSigns(ctx, options);
    DeviceSelection selection = DeviceSelection::fromSigns(signs);
    selection.chooseSynchronisation(options.sync);
    if (options.sync && !selection.synchronisationYes())
        std::cerr << "halvane-cli: --sync: these signs cannot be synchronised (it takes two or "
                     "more signs with the same first three characters), so none is made master\n";
    DeviceProfiles profiles(ctx.programFolder);
    for (const std::string& problem : selection.confirm(profiles, ctx.deviceSelection,
                                                        ctx.sendDatabase))
        std::cerr << "halvane-cli: " << problem << "\n";
    std::string leftOut;
    for (const DeviceSelection::Entry& entry : selection.entries())
        if (!entry.checked)
            leftOut += (leftOut.empty() ? "" : ", ") + entry.serial;
    if (!leftOut.empty())
        std::cerr << "halvane-cli: signs of another family than the first were left out: "
                  << leftOut << " (send to them in a job of their own)\n";

    // The program: required for a full send.
    if (kind == SendJobKind::Full) {
        if (options.project.empty())
            throw UsageError("a full send needs the project file: send PROJECT.db");
        try {
            OpenNewDATA(ctx, options.project);
        } catch (const ProjectFileError& e) {
            throw UsageError(e.what());
        }
        // Animation rows hold catalogue positions: the catalogue of the chosen signs says which
        // animation each position is.
        try {
            GetAnimationList(ctx.animationCatalogue, ctx.settings, ctx.programFolder,
                             ctx.deviceSelection.signTypeId, ctx.deviceSelection.fpPresent);
        } catch (const std::invalid_argument& e) {
            throw CommandFailed(e.what());
        }
    }
    DisplayProgram& program = ctx.displayProgram(ctx.ActiveProgram);

    ctx.sendDatabase.Brightness = bodies.brightness;
    ctx.sendDatabase.Timeness = bodies.timeness;
    ctx.sendDatabase.TimeStop = bodies.timeStop;
    ctx.sendDatabase.TimeStart = bodies.timeStart;
    ctx.shownStateText = bodies.scheduleText;
    // What the dialogs leave in the program for a save at this moment (the history's copy and
    // --save-first): the schedule sent and the synchronisation as sent.
    const bool synchronised = ctx.deviceSelection.synchronisationPossible &&
                              ctx.deviceSelection.synchronisationChosen;
    program.values.TimeSect = bodies.scheduleText;
    program.values.isyesorno = synchronised;

    link::SendJobInput input;
    input.kind = kind;
    input.specialProgram = special;
    input.database = ctx.sendDatabase;
    input.brightnessProblem = bodies.brightnessProblem;
    input.masterAddress = ctx.deviceSelection.sendJobMasterAddress();
    // Text rows leave with their exit mode equal to their entry mode.
    for (int i = 0; i < program.committedCount(); ++i) {
        DisplayItem& row = program.rows[static_cast<std::size_t>(i)];
        if (row.nameint == kind_code::kText || row.nameint == kind_code::kFiveBySeven)
            row.outmodeint = row.inmodeint;
    }
    input.rows = uploadRowsOf(program);
    input.workingRows = program.workingCount();
    input.dates = &ctx.theDateAndTime;
    input.catalogueNumbers = ctx.animationCatalogue.numbers;
    input.language = ctx.settings.language();
    input.randomLists = {link::parseRandomList(ctx.settings.getString("AnimationList", "RandomList_FP")),
                         link::parseRandomList(ctx.settings.getString("AnimationList", "RandomList_GB")),
                         link::parseRandomList(ctx.settings.getString("AnimationList", "RandomList"))};
    std::tie(input.randomQuestionCaption, input.randomQuestionText) =
        link::randomPlayQuestion(ctx.messageTexts);

    // The line.
    TerminalObserver observer(::isatty(STDERR_FILENO) != 0);
    link::SignTransport transport(ctx.clock, link::PosixSerialPort::factory(ctx.clock), observer);
    link::CommandSenders senders(
        transport, static_cast<std::uint16_t>(ctx.settings.getInt("system", "CrcPolynomial") & 0xFFFF));
    if (globals.port)
        ctx.portSelection.fixedPath = *globals.port;
    const auto systemPorts = link::listSystemPorts();
    link::PortDetector detector(ctx.clock, link::PosixSerialPort::factory(ctx.clock),
                                ctx.portSelection.cache);

    link::SendJobHooks hooks;
    hooks.saveProject = [&] {
        const int family = static_cast<int>(ctx.deviceSelection.signTypeId);
        const auto folder = ctx.programFolder / projectFamilyFolder(ctx.ActiveProgram, family);
        std::filesystem::create_directories(folder);
        const auto file = folder / std::filesystem::path(options.project).filename();
        try {
            SaveNewDATA(ctx, file, ctx.deviceSelection.signTypeId);
            std::cerr << "halvane-cli: saved " << file.string() << "\n";
        } catch (const std::exception& e) {
            std::cerr << "halvane-cli: the program was not saved: " << e.what() << "\n";
        }
    };
    std::vector<std::string> historyNotices;
    hooks.recordHistory = [&](SendJobKind jobKind) -> std::optional<std::string> {
        auto store = HistoryStore::open(ctx.programFolder, ctx.clock);
        if (!store.ok())
            return store.error;
        HistorySend sent;
        sent.type = historyTypeOf(jobKind, special);
        sent.specialProgram = special;
        for (const SendTarget& t : ctx.sendDatabase.targets)
            sent.signs.push_back(t.Number);
        sent.synchronised = synchronised;
        sent.bright = bodies.bright;
        sent.brightAuto = bodies.brightAuto;
        sent.scheduleText = bodies.scheduleText;
        if (jobKind == SendJobKind::Full) {
            sent.projectStem = std::filesystem::path(options.project).stem().string();
            try {
                sent.program = projectRecords(ctx, ctx.deviceSelection.signTypeId);
            } catch (const std::exception& e) {
                return std::string("the program copy was not kept: ") + e.what();
            }
        }
        const auto recorded =
            store.value->recordEntry(historyEntryFor(sent, ctx.messageTexts, language));
        historyNotices = recorded.notices;
        return recorded.ok() ? std::nullopt : std::optional<std::string>(recorded.error);
    };
    hooks.selectPort = [&](const std::string& address) {
        const link::PortChoice choice = link::choosePortForAction(
            ctx.portSelection, ctx.settings, systemPorts, &detector, address,
            link::settingsWriter(ctx.settings));
        if (choice.settingsProblem)
            std::cerr << "halvane-cli: " << *choice.settingsProblem << "\n";
        if (choice.path.empty())
            return false;
        transport.setPortPath(choice.path);
        return true;
    };
    // The master pass talks to every sign before any detection: start on the known port.
    if (!ctx.sendDatabase.targets.empty() && !hooks.selectPort(ctx.sendDatabase.targets[0].Number)) {
        throw CommandFailed("no serial port is known: give --port DEVICE, set [system] portpath "
                            "or commport in " + ctx.settings.path().string() +
                            ", or plug in the transmitter");
    }

    OptionDialogs dialogs(options);
    link::SendJob job(senders, dialogs, hooks, link::RandomPlayMemory(ctx.RandomAnswer));
    const link::SendJobReport report = job.FormShowSerial(input);
    observer.finish();

    for (const std::string& notice : historyNotices)
        std::cerr << "halvane-cli: " << notice << "\n";
    if (report.historyError)
        std::cerr << "halvane-cli: the send went ahead, but its history entry was not recorded: "
                  << *report.historyError << "\n";
    for (const link::SendStepResult& step : report.steps) {
        std::cout << step.sign << " " << step.step << " " << step.outcome;
        if (!step.detail.empty())
            std::cout << " (" << step.detail << ")";
        std::cout << "\n";
    }
    if (report.historyError)
        return report.allOk() ? kExitSentWithoutHistory : kExitFailedWithoutHistory;
    return report.allOk() ? 0 : 1;
}

} // namespace

void addSendCommands(CLI::App& app, CliGlobals& globals) {
    auto options = std::make_shared<SendOptions>();
    CLI::App* send = app.add_subcommand(
        "send", "send a program, the clock, the brightness or the schedule to signs");
    send->add_option("project", options->project, "project table (.db) to send");
    send->add_option("--program", options->program, "normal or special");
    send->add_option("--sign", options->signs, "target sign (repeatable); default: profiles in use");
    send->add_option("--kind", options->kind, "full, clock, brightness or schedule");
    send->add_flag("--sync", options->sync, "make the first sign the master of the others");
    send->add_option("--random", options->random, "answer to the random-play question: yes|no");
    send->add_option("--save-first", options->saveFirst,
                     "save the program first: yes|no (default no)");
    send->callback([options, &globals] { globals.exitCode = runSend(globals, *options); });
}

} // namespace halvane::cli
