// halvane-cli history: list, show, replay and delete the entries of the send history.

#include "CliCommands.h"

#include "core/program/HistoryStore.h"
#include "core/schedule/HistoryRestore.h"

#include <iostream>
#include <memory>

namespace halvane::cli {
namespace {

std::unique_ptr<HistoryStore> openStore(AppContext &context, bool readOnly) {
    auto opened = HistoryStore::open(context.programFolder, context.clock,
                                     HistoryOpenOptions{readOnly, 1000});
    if (!opened.ok())
        throw CommandFailed(opened.error);
    return std::move(opened.value);
}

bool historyExists(const AppContext &context) {
    std::error_code ec;
    return std::filesystem::exists(context.programFolder / kHistoryFileName, ec);
}

HistoryListEntry findEntry(HistoryStore &store, std::int64_t id) {
    const auto list = store.ShowAllList();
    if (!list.ok())
        throw CommandFailed(list.error);
    for (const auto &e : list.value)
        if (e.Bianhao == id)
            return e;
    throw CommandFailed("there is no history entry " + std::to_string(id) +
                        " (see: halvane-cli history list)");
}

std::string joinedWith(const std::vector<std::string> &items, const std::string &separator) {
    std::string out;
    for (const auto &s : items)
        out += (out.empty() ? "" : separator) + s;
    return out;
}

std::string joined(const std::vector<std::string> &items) {
    return joinedWith(items, " ");
}

// The entry's type in words, for messages.
std::string typeWords(const std::string &type) {
    if (type == "0")
        return "a clock setting";
    if (type == "1")
        return "a brightness send";
    if (type == "2")
        return "an opening-hours send";
    if (type == "4")
        return "a normal program send";
    if (type == "5")
        return "a special program send";
    return "of type " + type;
}

// Prints what the replay read, and only that: a part it could not read is left out, and the
// caller reports the error after it.
void printReplay(const HistoryListEntry &entry, const HistoryReplay &r) {
    const HistoryReadParts &read = r.read;
    std::cout << "id=" << entry.Bianhao << "\ntype=" << entry.ID << "\ntime=" << entry.Datatime
              << "\nname=" << entry.Name << "\n";
    if (read.brightness || read.weekSchedule || read.specialPeriods) {
        const bool special = read.brightness ? read.specialBrightness : read.specialPeriods;
        std::cout << "program=" << (special ? "special" : "normal") << "\n";
    }
    if (read.signs)
        std::cout << "signs=" << joined(r.record.SnOfLed.Sn)
                  << "\nmaster=" << (!r.record.SnOfLed.Master.empty() && r.record.SnOfLed.Master[0])
                  << "\n";
    if (read.clock)
        std::cout << "clock=" << formatHistoryTime(r.record.TimeofLed) << "\n";
    if (read.brightness)
        std::cout << "bright=" << int{r.record.Bright}
                  << "\nbrightauto=" << int{r.record.BrightAuto} << "\n";
    if (read.weekSchedule)
        std::cout << "schedule=" << r.record.NormalPeriod.time1 << "\n";
    if (read.specialPeriods)
        std::cout << "schedule=" << r.record.SpecilPeriod << "\n";
    if (read.program)
        std::cout << "project=" << r.programTable.string() << "\n";
}

} // namespace

void addHistoryCommands(CLI::App &app, CliGlobals &globals) {
    auto *history = app.add_subcommand("history", "the send history (history.db)");
    history->require_subcommand(1);

    history->add_subcommand("list", "print the entries, newest first: id, type, time, name")
        ->callback([&globals] {
            AppContext &context = globals.context();
            if (!historyExists(context))
                return;
            const auto list = openStore(context, true)->ShowAllList();
            if (!list.ok())
                throw CommandFailed(list.error);
            for (const auto &e : list.value)
                std::cout << e.Bianhao << "\t" << e.ID << "\t" << e.Datatime << "\t" << e.Name
                          << "\n";
        });

    auto *show = history->add_subcommand("show", "print what an entry holds");
    auto showId = std::make_shared<std::int64_t>(0);
    show->add_option("ID", *showId, "entry id (first column of history list)")->required();
    show->callback([&globals, showId] {
        AppContext &context = globals.context();
        if (!historyExists(context))
            throw CommandFailed("there is no history yet");
        auto store = openStore(context, true);
        const auto entry = findEntry(*store, *showId);
        const auto replay = store->GetdateFromAccess(entry.Bianhao, entry.ID);
        printReplay(entry, replay);
        if (!replay.ok())
            throw CommandFailed(replay.error);
        if (auto problem = historyScheduleProblem(replay))
            throw CommandFailed("history entry " + std::to_string(entry.Bianhao) + ": " + *problem);
    });

    auto *replay = history->add_subcommand(
        "replay", "restore an entry's settings and write its program to a project table");
    auto replayId = std::make_shared<std::int64_t>(0);
    auto out = std::make_shared<std::string>();
    replay->add_option("ID", *replayId, "entry id")->required();
    replay->add_option("--out", *out, "project table (.db) to write the entry's program to");
    replay->callback([&globals, replayId, out] {
        AppContext &context = globals.context();
        if (!historyExists(context))
            throw CommandFailed("there is no history yet");
        auto store = openStore(context, true);
        const auto entry = findEntry(*store, *replayId);
        const bool hasProgram = entry.ID == "4" || entry.ID == "5";
        if (hasProgram && out->empty())
            throw UsageError("entry " + std::to_string(entry.Bianhao) + " (" + typeWords(entry.ID) +
                             ") holds a program: give --out FILE.db");
        const auto r = store->GetdateFromAccess(entry.Bianhao, entry.ID);
        // Only what the entry holds and was read is written; what was restored before a
        // failure stays.
        const HistorySettingsRestore restored = restoreHistorySettings(context, r);
        const std::string restoredBefore =
            restored.restored.empty()
                ? "; nothing was restored"
                : "; restored before that: " + joinedWith(restored.restored, ", ");
        if (!restored.ok()) {
            printReplay(entry, r);
            throw CommandFailed("history entry " + std::to_string(entry.Bianhao) + ": " +
                                *restored.error + restoredBefore);
        }
        if (!r.ok()) {
            printReplay(entry, r);
            throw CommandFailed(r.error + restoredBefore);
        }
        if (hasProgram) {
            const auto program = readProjectTable(r.programTable);
            if (!program.ok())
                throw CommandFailed("the program of entry " + std::to_string(entry.Bianhao) +
                                    " cannot be read: " + program.error);
            if (auto error = writeProjectTable(*out, program.rows))
                throw CommandFailed(*error);
        }
        printReplay(entry, r);
    });

    history->add_subcommand("delete-all", "delete every entry and the program copies in temp/")
        ->callback([&globals] {
            AppContext &context = globals.context();
            const auto status = openStore(context, false)->deleteAllHistory();
            if (!status.ok())
                throw CommandFailed(status.error);
        });
}

} // namespace halvane::cli
