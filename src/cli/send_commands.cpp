// halvane-cli send: the whole send job without a window, answering the job's questions from
// the command line. The services layer prepares and runs the job; this file parses and prints.

#include "CliCommands.h"
#include "LinkJobs.h"

#include "core/services/SendPlan.h"

#include <iostream>
#include <unistd.h>

namespace halvane::cli {
namespace {

// Exit statuses of a send whose history entry could not be recorded (locked, read-only or
// damaged history.db): every step succeeded, or some step failed as with status 1.
constexpr int kExitSentWithoutHistory = 3;
// runSend returns 3 when a send succeeded but was not recorded and 4 when it failed and was not
// recorded. When the history entry is recorded, the same results give 0 and 1.
constexpr int kExitFailedWithoutHistory = 4;

// Defaults: the normal program, a full send, no sync, and no save first. An empty random answer
// means the question is put on a terminal if there is one.
struct SendOptions {
    std::string project;
    std::string program = "normal";
    std::vector<std::string> signs;
    std::string kind = "full";
    bool sync = false;
    std::string random; // yes | no | "" (ask on a terminal, else no)
    std::string saveFirst = "no";
};

app::SendJobKind parseKind(const std::string& text) {
    if (text == "full")
        return app::SendJobKind::Full;
    if (text == "clock")
        return app::SendJobKind::Clock;
    if (text == "brightness")
        return app::SendJobKind::Brightness;
    if (text == "schedule")
        return app::SendJobKind::Schedule;
    throw UsageError("--kind must be full, clock, brightness or schedule, not \"" + text + "\"");
}

// Reads one line from stdin, and only its first character counts: y, o, j or s, in either case,
// mean yes. An empty line, end of input or any other character means no.
bool askOnTerminal(std::string_view caption, std::string_view text) {
    std::cerr << "\n" << caption << "\n" << text << "\n[y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return !answer.empty() &&
           (answer[0] == 'y' || answer[0] == 'Y' || answer[0] == 'o' || answer[0] == 'O' ||
            answer[0] == 'j' || answer[0] == 'J' || answer[0] == 's' || answer[0] == 'S');
}

// The CLI's answers to the job's questions: the settings stand for the brightness and schedule
// dialogs, the options for the questions.
class OptionQuestions final : public services::SendQuestions {
  public:
    explicit OptionQuestions(const SendOptions& options) : options_(options) {}
    // Only the exact text "yes" saves first. runSend has already refused anything other than yes
    // or no.
    bool saveFirst() override { return options_.saveFirst == "yes"; }
    // The random-play question.
    bool askYesNo(std::string_view caption, std::string_view text, bool) override {
        if (options_.random == "yes")
            return true;
        if (options_.random == "no")
            return false;
        // Without a --random answer, the question is asked only when both stdin and stderr are
        // terminals. Under a pipe or a script it is answered no without waiting. The default
        // parameter is not used.
        return ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO) && askOnTerminal(caption, text);
    }

  private:
    // A reference to the options, not a copy: the options must outlive this object. In runSend
    // they are held in the command's shared_ptr for the whole job.
    const SendOptions& options_;
};

int runSend(CliGlobals& globals, const SendOptions& options) {
    services::AppContext& ctx = globals.context();
    services::SendRequest request;
    // The kind is parsed before the other options are checked, so a bad --kind is the first error
    // reported.
    request.kind = parseKind(options.kind);
    if (options.program != "normal" && options.program != "special")
        throw UsageError("--program must be normal or special");
    if (options.random != "" && options.random != "yes" && options.random != "no")
        throw UsageError("--random must be yes or no");
    if (options.saveFirst != "yes" && options.saveFirst != "no")
        throw UsageError("--save-first must be yes or no, not \"" + options.saveFirst + "\"");
    request.specialProgram = options.program == "special";
    // Explicit --sign values replace the signs in use; they are not added to them. With neither,
    // the command stops with a usage error.
    request.signs = options.signs.empty() ? services::signsInUse(ctx) : options.signs;
    if (request.signs->empty())
        throw UsageError("no sign to send to: give --sign SERIAL, or mark a profile as used");
    request.synchronise = options.sync;
    // Only a full send needs a project file. Clock, brightness and schedule sends go ahead without
    // one.
    if (request.kind == app::SendJobKind::Full && options.project.empty())
        throw UsageError("a full send needs the project file: send PROJECT.db");
    request.project = options.project;
    OptionQuestions questions(options);
    // The job asks its questions through this pointer. questions is a local, so it stays valid
    // until runSend returns, which is after the job has run.
    request.questions = &questions;

    // Ctrl+C from here on stops the send cleanly, also while it is being prepared.
    const InterruptGuard interruptGuard;
    const services::SendPlan plan = services::prepareSend(ctx, request);
    for (const Error& notice : plan.notices)
        std::cerr << "halvane-cli: " << notice.message << "\n";
    if (plan.problem) {
        // A problem of kind RefusedInput becomes a usage error; any other kind becomes a command
        // failure.
        if (plan.problem->kind == ErrorKind::RefusedInput)
            throw UsageError(plan.problem->message);
        throw CommandFailed(plan.problem->message);
    }
    if (plan.cancelled)
        throw CommandFailed("the send was cancelled; nothing was sent");

    TerminalObserver observer(::isatty(STDERR_FILENO) != 0);
    const services::JobOutcome outcome =
        runLinkJob(globals, services::sendJob(plan, linkSetup(globals)), observer);
    observer.finish();
    for (const Error& notice : outcome.notices)
        std::cerr << "halvane-cli: " << notice.message << "\n";
    // A refusal is raised as a failure only when the job was not stopped. A stopped job takes the
    // path below and ends with kExitStopped.
    if (outcome.refused && !outcome.stopped)
        throw CommandFailed(outcome.refused->message);
    if (outcome.historyError)
        std::cerr << "halvane-cli: the send went ahead, but its history entry was not recorded: "
                  << outcome.historyError->message << "\n";
    // Each step prints as one stdout line, "sign step outcome", followed by its detail in
    // parentheses when there is one.
    for (const link::SendStepResult& step : outcome.steps) {
        std::cout << step.sign << " " << step.step << " " << step.outcome;
        if (!step.detail.empty())
            std::cout << " (" << step.detail << ")";
        std::cout << "\n";
    }
    if (outcome.stopped) {
        std::cerr << "halvane-cli: the send was stopped"
                  << (outcome.historyId ? "; its history entry says so" : "") << "\n";
        return kExitStopped;
    }
    // A stop has already returned above. Among the rest, a missing history entry selects 3 or 4;
    // otherwise the result is 0 when every step is ok and 1 when one is not.
    const bool allOk = outcome.allOk();
    if (outcome.historyError)
        return allOk ? kExitSentWithoutHistory : kExitFailedWithoutHistory;
    return allOk ? 0 : 1;
}

} // namespace
void addSendCommands(CLI::App& app, CliGlobals& globals) {
    // The options sit behind a shared_ptr so the callback can still read what CLI11 parsed. The
    // exit code comes from runSend's return value, and its exceptions leave through the callback.
    auto options = std::make_shared<SendOptions>();
    CLI::App* send = app.add_subcommand(
        "send", "send a program, the clock, the brightness or the schedule to signs");
    send->add_option("project", options->project, "project table (.db) to send");
    send->add_option("--program", options->program, "normal or special");
    send->add_option("--sign", options->signs,
                     "target sign (repeatable); default: profiles in use");
    send->add_option("--kind", options->kind, "full, clock, brightness or schedule");
    send->add_flag("--sync", options->sync, "make the first sign the master of the others");
    send->add_option("--random", options->random, "answer to the random-play question: yes|no");
    send->add_option("--save-first", options->saveFirst,
                     "save the program first: yes|no (default no)");
    send->callback([options, &globals] { globals.exitCode = runSend(globals, *options); });
}

} // namespace halvane::cli
