// halvane-cli history: list, show, replay and delete the entries of the send history.

#include "CliCommands.h"

#include "core/program/HistoryStore.h"
#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/schedule/SpecialPeriodsDialogModel.h"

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

std::string joined(const std::vector<std::string> &items) {
    std::string out;
    for (const auto &s : items)
        out += (out.empty() ? "" : " ") + s;
    return out;
}

void printReplay(const HistoryListEntry &entry, const HistoryReplay &r) {
    std::cout << "id=" << entry.Bianhao << "\ntype=" << entry.ID << "\ntime=" << entry.Datatime
              << "\nname=" << entry.Name << "\nsigns=" << joined(r.record.SnOfLed.Sn)
              << "\nmaster=" << (!r.record.SnOfLed.Master.empty() && r.record.SnOfLed.Master[0])
              << "\n";
    const auto type = entry.ID;
    if (type == "0" || type == "4" || type == "5")
        std::cout << "clock=" << formatHistoryTime(r.record.TimeofLed) << "\n";
    if (type == "1" || type == "4" || type == "5")
        std::cout << "bright=" << int{r.record.Bright}
                  << "\nbrightauto=" << int{r.record.BrightAuto} << "\n";
    if (type == "2" || type == "4")
        std::cout << "schedule=" << r.record.NormalPeriod.time1 << "\n";
    if (type == "5")
        std::cout << "schedule=" << r.record.SpecilPeriod << "\n";
    if (!r.programTable.empty())
        std::cout << "project=" << r.programTable.string() << "\n";
}

// Restores what a replay brings back into the settings file, as the history window does.
void applyReplay(AppContext &context, const HistoryListEntry &entry, const HistoryReplay &r) {
    const auto check = [](std::optional<std::string> error) {
        if (error)
            throw CommandFailed(*error);
    };
    const bool special = entry.ID == "5";
    if (entry.ID == "1" || entry.ID == "4" || special) {
        check(context.settings.setInt("bright", special ? "Sbright" : "bright", r.record.Bright));
        check(context.settings.setInt("bright", special ? "Sbrightauto" : "brightauto",
                                      r.record.BrightAuto));
    }
    if (entry.ID == "2" || entry.ID == "4")
        check(OpeningHoursDialogModel(context).writeini(r.record.NormalPeriod.time1));
    if (special) {
        // As the dialog does: an unreadable date is shown and leaves the periods as they are;
        // the rest of the entry is still restored.
        if (auto message = SpecialPeriodsDialogModel(context).writeini(r.record.SpecilPeriod))
            std::cerr << "halvane-cli: the special periods were not restored: " << *message
                      << "\n";
    }
    context.SysopenHistory = r.record;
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
            throw UsageError("entry " + entry.ID + " holds a program: give --out FILE.db");
        const auto r = store->GetdateFromAccess(entry.Bianhao, entry.ID);
        applyReplay(context, entry, r);
        if (!r.ok())
            throw CommandFailed(r.error);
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
