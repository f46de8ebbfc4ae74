// halvane-cli history: list, show, replay and delete the entries of the send history.

#include "CliCommands.h"

#include "core/program/HistoryStore.h"
#include "core/services/HistoryService.h"

#include <iostream>
#include <memory>

namespace halvane::cli {
namespace {

// The separator is added only once out is not empty: {"A","B"} with " " gives "A B", an empty list
// gives "".
std::string joinedWith(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    for (const auto& s : items)
        out += (out.empty() ? "" : separator) + s;
    return out;
}

std::string joined(const std::vector<std::string>& items) {
    return joinedWith(items, " ");
}

// The entry's type in words, for messages.
std::string typeWords(const program::HistoryListEntry& entry) {
    // A type that entry.type() cannot tell is named by its raw ID instead.
    const std::optional<program::HistoryEntryType> type = entry.type();
    if (!type)
        return "of type " + entry.ID;
    switch (*type) {
    case program::HistoryEntryType::Clock:
        return "a clock setting";
    case program::HistoryEntryType::Brightness:
        return "a brightness send";
    case program::HistoryEntryType::Schedule:
        return "an opening-hours send";
    case program::HistoryEntryType::NormalProgram:
        return "a normal program send";
    case program::HistoryEntryType::SpecialProgram:
        return "a special program send";
    }
    // Reached for enumeration values the switch does not list.
    return "of type " + entry.ID;
}

// The command that sends what the replayed entry sent, to its signs: the send the program's
// history window offers after a replay.
std::string sendCommandOf(const services::OfferedSend& send, const std::string& project) {
    // For a Full send of project "p.db", special program, signs {S1, S2}: "send p.db --program
    // special --sign S1 --sign S2".
    std::string command = "send";
    switch (send.kind) {
    case app::SendJobKind::Full:
        command += " " + project + " --program " + (send.specialProgram ? "special" : "normal");
        break;
    case app::SendJobKind::Clock:
        command += " --kind clock";
        break;
    case app::SendJobKind::Brightness:
        command +=
            std::string(" --kind brightness") + (send.specialProgram ? " --program special" : "");
        break;
    case app::SendJobKind::Schedule:
        command +=
            std::string(" --kind schedule") + (send.specialProgram ? " --program special" : "");
        break;
    }
    for (const std::string& sign : send.signs)
        command += " --sign " + sign;
    return command;
}

// Prints what the replay read, and only that: a part it could not read is left out, and the
// caller reports the error after it.
void printReplay(const services::HistoryEntrySummary& summary, const program::HistoryReplay& r) {
    const program::HistoryListEntry& entry = summary.entry;
    const program::HistoryReadParts& read = r.read;
    std::cout << "id=" << entry.Bianhao << "\ntype=" << entry.ID << "\ntime=" << entry.Datatime
              << "\nname=" << entry.Name << "\n";
    // The program line appears only when brightness or a schedule was read; the brightness flag
    // decides when both were.
    if (read.brightness || read.weekSchedule || read.specialPeriods) {
        const bool special = read.brightness ? read.specialBrightness : read.specialPeriods;
        std::cout << "program=" << (special ? "special" : "normal") << "\n";
    }
    if (read.signs)
        std::cout << "signs=" << joined(r.record.SnOfLed.Sn)
                  << "\nmaster=" << (!r.record.SnOfLed.Master.empty() && r.record.SnOfLed.Master[0])
                  << "\n";
    if (read.clock)
        std::cout << "clock=" << program::formatHistoryTime(r.record.TimeofLed) << "\n";
    if (read.brightness)
        std::cout << "bright=" << int{r.record.Bright}
                  << "\nbrightauto=" << int{r.record.BrightAuto} << "\n";
    if (read.weekSchedule)
        std::cout << "schedule=" << r.record.NormalPeriod.time1 << "\n";
    if (read.specialPeriods)
        std::cout << "schedule=" << r.record.SpecilPeriod << "\n";
    if (read.program)
        std::cout << "project=" << r.programTable.string() << "\n";
    // How the send ended, per sign ("unknown": the job never completed its entry).
    std::cout << "outcome=" << summary.overall() << "\n";
    for (const services::SignOutcome& o : summary.outcomes)
        std::cout << "outcome." << o.sign << "=" << services::describe(o).substr(o.sign.size() + 1)
                  << "\n";
}

} // namespace

void addHistoryCommands(CLI::App& app, CliGlobals& globals) {
    auto* history = app.add_subcommand("history", "the send history (history.db)");
    // Exactly one history subcommand must be given.
    history->require_subcommand(1);

    history
        ->add_subcommand("list", "print the entries, newest first: id, type, time, name, "
                                 "outcome")
        ->callback([&globals] {
            // A failed read of the list ends with exit code 1 and prints no lines.
            const auto list = services::listEntries(globals.context());
            if (!list.ok())
                throw CommandFailed(list.error().message);
            for (const auto& s : *list)
                std::cout << s.entry.Bianhao << "\t" << s.entry.ID << "\t" << s.entry.Datatime
                          << "\t" << s.entry.Name << "\t" << s.overall() << "\n";
        });

    auto* show = history->add_subcommand("show", "print what an entry holds and how it ended");
    // Starts at 0, but the option is required, so the callback always sees a given id.
    auto showId = std::make_shared<std::int64_t>(0);
    show->add_option("ID", *showId, "entry id (first column of history list)")->required();
    show->callback([&globals, showId] {
        const services::HistoryEntryDetails details =
            services::showEntry(globals.context(), *showId);
        // Entry id 0 means no entry was read; the message may then be empty.
        if (details.summary.entry.Bianhao == 0)
            throw CommandFailed(details.error ? details.error->message : std::string());
        // What was read is printed first, so a partly readable entry still shows its parts before
        // the error.
        printReplay(details.summary, details.replay);
        if (!details.ok())
            throw CommandFailed(details.error->message);
        // A schedule problem in the replay fails the command only after everything has been
        // printed.
        if (auto whole = schedule::historyScheduleProblem(details.replay); !whole)
            throw CommandFailed("history entry " + std::to_string(*showId) + ": " +
                                whole.error().message);
    });

    auto* replay = history->add_subcommand(
        "replay", "restore an entry's settings, write its program to a project table and print "
                  "the send command that sends it again (resend=)");
    auto replayId = std::make_shared<std::int64_t>(0);
    auto out = std::make_shared<std::string>();
    replay->add_option("ID", *replayId, "entry id")->required();
    replay->add_option("--out", *out, "project table (.db) to write the entry's program to");
    replay->callback([&globals, replayId, out] {
        const services::ReplayedEntry r = services::replayEntry(
            globals.context(), *replayId,
            out->empty() ? std::nullopt : std::optional<std::filesystem::path>(*out));
        const program::HistoryListEntry& entry = r.details.summary.entry;
        if (entry.Bianhao == 0) {
            // The replay's own error takes precedence over the details' error when no entry was
            // read.
            const auto& error = r.error ? r.error : r.details.error;
            throw CommandFailed(error ? error->message : std::string());
        }
        // Refused input becomes a usage error naming the entry, e.g. "entry 7 (a clock setting)
        // ..." followed by the message.
        if (r.error && r.error->kind == ErrorKind::RefusedInput)
            throw UsageError("entry " + std::to_string(entry.Bianhao) + " (" + typeWords(entry) +
                             ") " + r.error->message);
        // Replayed parts are printed before any other replay error is reported.
        printReplay(r.details.summary, r.details.replay);
        if (r.error)
            throw CommandFailed(r.error->message);
        // resend= appears only when the replay offers a send, and uses --out as the project as
        // given.
        if (r.send)
            std::cout << "resend=" << sendCommandOf(*r.send, *out) << "\n";
    });

    history->add_subcommand("delete-all", "delete every entry and the program copies in temp/")
        ->callback([&globals] {
            // A failed delete ends with exit code 1.
            const auto status = services::deleteAllEntries(globals.context());
            if (!status.ok())
                throw CommandFailed(status.error().message);
        });
}

} // namespace halvane::cli
