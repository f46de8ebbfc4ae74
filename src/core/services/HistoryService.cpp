#include "core/services/HistoryService.h"

#include "core/program/ProjectTable.h"

#include <algorithm>

namespace halvane::services {
namespace {

std::vector<SignOutcome> outcomesFrom(const std::vector<HistoryOutcome>& rows) {
    std::vector<SignOutcome> out;
    for (const HistoryOutcome& row : rows)
        out.push_back({row.sign, stateFromName(row.outcome), row.step, row.message,
                       kindOfOutcome(stateFromName(row.outcome), row.message)});
    return out;
}

bool historyExists(const AppContext& context) {
    std::error_code ec;
    return std::filesystem::exists(context.programFolder / kHistoryFileName, ec);
}

HistoryResult<std::unique_ptr<HistoryStore>> openReadOnly(AppContext& context) {
    return HistoryStore::open(context.programFolder, context.clock,
                              HistoryOpenOptions{true, 1000});
}

// A failure of history.db: what the store said, about that file.
Error historyFailure(const std::filesystem::path& programFolder, std::string message) {
    return Error{ErrorKind::Io, (programFolder / kHistoryFileName).string(), std::move(message)};
}

} // namespace

RecordedSend recordSend(const std::filesystem::path& programFolder, Clock& clock,
                        const HistoryEntryInput& entry) {
    RecordedSend recorded;
    auto store = HistoryStore::open(programFolder, clock);
    if (!store.ok()) {
        recorded.error = historyFailure(programFolder, store.error);
        return recorded;
    }
    const auto id = store.value->recordEntry(entry);
    recorded.notices = id.notices;
    if (!id.ok())
        recorded.error = historyFailure(programFolder, id.error);
    else
        recorded.id = id.value;
    return recorded;
}

Result<void> recordOutcome(const std::filesystem::path& programFolder, Clock& clock,
                           std::int64_t id, const std::vector<SignOutcome>& outcomes) {
    auto store = HistoryStore::open(programFolder, clock);
    if (!store.ok())
        return historyFailure(programFolder, store.error);
    std::vector<HistoryOutcome> rows;
    for (const SignOutcome& o : outcomes)
        rows.push_back({o.sign, stateName(o.state), o.failedStep, o.message});
    const HistoryStatus status = store.value->InsertOutcomes(id, rows);
    if (!status.ok())
        return historyFailure(programFolder, status.error);
    return {};
}

std::string HistoryEntrySummary::overall() const {
    if (outcomes.empty())
        return "unknown";
    auto any = [&](SignOutcome::State state) {
        return std::any_of(outcomes.begin(), outcomes.end(),
                           [&](const SignOutcome& o) { return o.state == state; });
    };
    if (any(SignOutcome::State::Stopped))
        return stateName(SignOutcome::State::Stopped);
    if (any(SignOutcome::State::Failed))
        return stateName(SignOutcome::State::Failed);
    return stateName(SignOutcome::State::Succeeded);
}

HistoryResult<std::vector<HistoryEntrySummary>> listEntries(AppContext& context) {
    HistoryResult<std::vector<HistoryEntrySummary>> result;
    if (!historyExists(context))
        return result;
    auto store = openReadOnly(context);
    if (!store.ok()) {
        result.error = store.error;
        return result;
    }
    const auto list = store.value->ShowAllList();
    if (!list.ok()) {
        result.error = list.error;
        return result;
    }
    for (const HistoryListEntry& entry : list.value) {
        HistoryEntrySummary summary{entry, {}};
        const auto outcomes = store.value->GetOutcomes(entry.Bianhao);
        if (!outcomes.ok()) {
            result.error = outcomes.error;
            return result;
        }
        summary.outcomes = outcomesFrom(outcomes.value);
        result.value.push_back(std::move(summary));
    }
    return result;
}

HistoryEntryDetails showEntry(AppContext& context, std::int64_t id) {
    HistoryEntryDetails details;
    const std::filesystem::path historyFile = context.programFolder / kHistoryFileName;
    if (!historyExists(context)) {
        details.error = Error{ErrorKind::NotFound, historyFile.string(), "there is no history yet"};
        return details;
    }
    auto store = openReadOnly(context);
    if (!store.ok()) {
        details.error = historyFailure(context.programFolder, store.error);
        return details;
    }
    const auto list = store.value->ShowAllList();
    if (!list.ok()) {
        details.error = historyFailure(context.programFolder, list.error);
        return details;
    }
    const auto found = std::find_if(list.value.begin(), list.value.end(),
                                    [&](const HistoryListEntry& e) { return e.Bianhao == id; });
    if (found == list.value.end()) {
        details.error = Error{ErrorKind::NotFound, historyFile.string(),
                              "there is no history entry " + std::to_string(id) +
                                  " (see: halvane-cli history list)"};
        return details;
    }
    details.summary.entry = *found;
    const auto outcomes = store.value->GetOutcomes(id);
    if (outcomes.ok())
        details.summary.outcomes = outcomesFrom(outcomes.value);
    details.replay = store.value->GetdateFromAccess(found->Bianhao, found->ID);
    if (!details.replay.ok())
        details.error = historyFailure(context.programFolder, details.replay.error);
    else if (!outcomes.ok())
        details.error = historyFailure(context.programFolder, outcomes.error);
    return details;
}

ReplayedEntry replayEntry(AppContext& context, std::int64_t id,
                          const std::optional<std::filesystem::path>& programOut) {
    ReplayedEntry result;
    result.details = showEntry(context, id);
    const HistoryListEntry& entry = result.details.summary.entry;
    if (entry.Bianhao == 0 && !result.details.ok()) {
        // No such entry (or no history at all): nothing was read.
        result.error = result.details.error;
        return result;
    }
    result.holdsProgram = entry.ID == "4" || entry.ID == "5";
    if (result.holdsProgram && !programOut) {
        result.error = Error{ErrorKind::RefusedInput, "", "holds a program: give --out FILE.db"};
        return result;
    }
    const HistoryReplay& r = result.details.replay;
    // Only what the entry holds and was read is written; what was restored before a failure
    // stays.
    result.restored = restoreHistorySettings(context, r);
    const std::string restoredBefore =
        result.restored.restored.empty()
            ? "; nothing was restored"
            : "; restored before that: " + [&] {
                  std::string joined;
                  for (const auto& s : result.restored.restored)
                      joined += (joined.empty() ? "" : ", ") + s;
                  return joined;
              }();
    if (!result.restored.ok()) {
        result.error = Error{ErrorKind::Io, "",
                             "history entry " + std::to_string(entry.Bianhao) + ": " +
                                 *result.restored.error + restoredBefore};
        return result;
    }
    if (!r.ok()) {
        result.error = historyFailure(context.programFolder, r.error + restoredBefore);
        return result;
    }
    if (result.holdsProgram) {
        const auto program = readProjectTable(r.programTable);
        if (!program.ok()) {
            result.error = Error{ErrorKind::Damaged, r.programTable.string(),
                                 "the program of entry " + std::to_string(entry.Bianhao) +
                                     " cannot be read: " + program.error};
            return result;
        }
        if (auto error = writeProjectTable(*programOut, program.rows))
            result.error = Error{ErrorKind::Io, programOut->string(), *error};
    }
    return result;
}

HistoryStatus deleteAllEntries(AppContext& context) {
    auto store = HistoryStore::open(context.programFolder, context.clock);
    if (!store.ok())
        return HistoryStatus{store.error};
    return store.value->deleteAllHistory();
}

} // namespace halvane::services
