/*
 * Records send entries and their per-sign outcomes in the program folder's history store, and
 * reads them back for listing, showing and replaying. Each call opens its own store and keeps no
 * handle afterwards; readers first check that the history file exists, then open it read-only. A
 * replay runs showEntry to find the entry, restores its settings through the schedule layer and,
 * for a program entry, copies the program table to a given path. replayIntoEditor supplies that
 * path inside a scratch folder and opens the copy as the program being edited;
 * restoreCurrentPrograms chains such replays for the newest normal and special entries.
 */
#include "core/services/HistoryService.h"

#include "core/app/AtomicFile.h"
#include "core/program/ProjectFiles.h"
#include "core/program/ProjectTable.h"
#include "core/services/ServiceMessages.h"

#include <algorithm>

namespace halvane::services {
namespace {

// Rebuilds outcomes from stored rows, which keep only the state word, step and message: unknown
// words become Failed, the kind is taken from the message's first word, and outcomeKey and reason
// stay empty.
std::vector<SignOutcome> outcomesFrom(const std::vector<program::HistoryOutcome>& rows) {
    std::vector<SignOutcome> out;
    for (const program::HistoryOutcome& row : rows)
        out.push_back({row.sign, stateFromName(row.outcome), row.step, row.message,
                       kindOfOutcome(stateFromName(row.outcome), row.message)});
    return out;
}

bool historyExists(const AppContext& context) {
    std::error_code ec;
    return std::filesystem::exists(context.programFolder / program::kHistoryFileName, ec);
}

// Opened only by the read paths, always after historyExists has confirmed the file.
Result<std::unique_ptr<program::HistoryStore>> openReadOnly(AppContext& context) {
    return program::HistoryStore::open(context.programFolder, context.clock,
                                       program::HistoryOpenOptions{true, 1000});
}

} // namespace

// Opens a store just for this call, so the caller's thread shares no connection; id and notices
// are set only when both the open and the record succeed.
RecordedSend recordSend(const std::filesystem::path& programFolder, app::Clock& clock,
                        const program::HistoryEntryInput& entry) {
    RecordedSend recorded;
    auto store = program::HistoryStore::open(programFolder, clock);
    if (!store.ok()) {
        recorded.error = store.error();
        return recorded;
    }
    const auto id = (*store)->recordEntry(entry);
    if (!id.ok()) {
        recorded.error = id.error();
    } else {
        recorded.id = id->id;
        recorded.notices = id->notices;
    }
    return recorded;
}

// Stores each state as its word from stateName, so Stopped is saved as "stopped" and read back by
// stateFromName.
Result<void> recordOutcome(const std::filesystem::path& programFolder, app::Clock& clock,
                           std::int64_t id, const std::vector<SignOutcome>& outcomes) {
    auto store = program::HistoryStore::open(programFolder, clock);
    if (!store.ok())
        return store.error();
    std::vector<program::HistoryOutcome> rows;
    for (const SignOutcome& o : outcomes)
        rows.push_back({o.sign, stateName(o.state), o.failedStep, o.message});
    const Result<void> status = (*store)->InsertOutcomes(id, rows);
    if (!status.ok())
        return status.error();
    return {};
}

// Stopped outranks Failed, which outranks Succeeded: outcomes {succeeded, failed, stopped} give
// "stopped", {succeeded, failed} give "failed".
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

Result<std::vector<HistoryEntrySummary>> listEntries(AppContext& context) {
    std::vector<HistoryEntrySummary> result;
    // A missing history file yields an empty list and no store is opened.
    if (!historyExists(context))
        return result;
    auto store = openReadOnly(context);
    if (!store.ok())
        return store.error();
    const auto list = (*store)->ShowAllList();
    if (!list.ok())
        return list.error();
    for (const program::HistoryListEntry& entry : *list) {
        HistoryEntrySummary summary{entry, {}};
        // One failed outcome read aborts the whole list, not just that entry.
        const auto outcomes = (*store)->GetOutcomes(entry.Bianhao);
        if (!outcomes.ok())
            return outcomes.error();
        summary.outcomes = outcomesFrom(*outcomes);
        result.push_back(std::move(summary));
    }
    return result;
}

HistoryEntryDetails showEntry(AppContext& context, std::int64_t id) {
    HistoryEntryDetails details;
    const std::filesystem::path historyFile = context.programFolder / program::kHistoryFileName;
    if (!historyExists(context)) {
        details.error =
            keyedError(ErrorKind::NotFound, historyFile.string(), messages::kHistoryNotStarted);
        return details;
    }
    auto store = openReadOnly(context);
    if (!store.ok()) {
        details.error = store.error();
        return details;
    }
    const auto list = (*store)->ShowAllList();
    if (!list.ok()) {
        details.error = list.error();
        return details;
    }
    // The entry is looked up by scanning the full list for a matching Bianhao; an id not in it
    // gives kHistoryEntryUnknown with the id as argument.
    const auto found =
        std::find_if(list->begin(), list->end(),
                     [&](const program::HistoryListEntry& e) { return e.Bianhao == id; });
    if (found == list->end()) {
        details.error = keyedError(ErrorKind::NotFound, historyFile.string(),
                                   messages::kHistoryEntryUnknown, {std::to_string(id)});
        return details;
    }
    details.summary.entry = *found;
    const auto outcomes = (*store)->GetOutcomes(id);
    // An outcome read failure still leaves the entry and its replay filled in; it is reported only
    // when the replay read itself succeeded, since the replay error takes precedence.
    if (outcomes.ok())
        details.summary.outcomes = outcomesFrom(*outcomes);
    details.replay = (*store)->GetdateFromAccess(found->Bianhao, found->ID); // as stored
    if (!details.replay.ok())
        details.error = details.replay.error;
    else if (!outcomes.ok())
        details.error = outcomes.error();
    return details;
}

std::string replayErrorText(const i18n::MessageTexts& texts, const ReplayedEntry& replayed) {
    if (!replayed.error)
        return {};
    // The failure inside the sentence is its wrapped error; what was restored before it is the
    // last value, a list of sentences, each said in the language.
    Error sentence = *replayed.error;
    // Both After sentences end with the restored list as their last argument (restore: number,
    // cause, list; read: cause, list), so back() is that list, rebuilt here in the user's language
    // instead of the stored messages.
    if (sentence.key == messages::kHistoryRestoreFailedAfter.key ||
        sentence.key == messages::kHistoryReadFailedAfter.key) {
        std::string restored;
        for (const Error& s : replayed.restored.restored)
            restored += (restored.empty() ? "" : ", ") + i18n::errorText(texts, s);
        sentence.args.back() = restored;
    }
    return i18n::errorText(texts, sentence);
}

ReplayedEntry replayEntry(AppContext& context, std::int64_t id,
                          const std::optional<std::filesystem::path>& programOut) {
    ReplayedEntry result;
    // showEntry both checks the id and reads the replay; a read failure on a found entry does not
    // stop here but surfaces below through r.error.
    result.details = showEntry(context, id);
    const program::HistoryListEntry& entry = result.details.summary.entry;
    if (entry.Bianhao == 0 && !result.details.ok()) {
        // No such entry (or no history at all): nothing was read.
        result.error = result.details.error;
        return result;
    }
    const std::optional<program::HistoryEntryType> type = entry.type();
    // Without a known type there is no offered send and holdsProgram stays false, so no programOut
    // is required.
    result.holdsProgram = type && program::historyEntryParts(*type).program;
    if (type)
        result.send = offeredSendOf(*type, result.details.replay);
    // Checked before any restore, so a refused request changes no settings.
    if (result.holdsProgram && !programOut) {
        result.error = keyedError(ErrorKind::RefusedInput, "", messages::kHistoryReplayNeedsOut);
        return result;
    }
    const program::HistoryReplay& r = result.details.replay;
    // Only what the entry holds and was read is written; what was restored before a failure
    // stays.
    result.restored = schedule::restoreHistorySettings(context, r);
    const bool nothingRestored = result.restored.restored.empty();
    // Joined from the raw messages; replayErrorText replaces this argument with localized text
    // when the error is shown.
    std::string restoredBefore;
    for (const Error& s : result.restored.restored)
        restoredBefore += (restoredBefore.empty() ? "" : ", ") + s.message;
    // A restore failure is reported before a read failure; in both cases the index given to
    // because is the position of cause.message in the arguments (1 after the number, 0 when it
    // comes first).
    if (!result.restored.ok()) {
        const Error& cause = *result.restored.error;
        const std::string number = std::to_string(entry.Bianhao);
        result.error =
            nothingRestored
                ? keyedError(cause.kind, cause.file, messages::kHistoryRestoreFailedNothingRestored,
                             {number, cause.message})
                      .because(1, cause)
                : keyedError(cause.kind, cause.file, messages::kHistoryRestoreFailedAfter,
                             {number, cause.message, restoredBefore})
                      .because(1, cause);
        return result;
    }
    if (!r.ok()) {
        const Error& cause = *r.error;
        result.error =
            nothingRestored
                ? keyedError(cause.kind, cause.file, messages::kHistoryReadFailedNothingRestored,
                             {cause.message})
                      .because(0, cause)
                : keyedError(cause.kind, cause.file, messages::kHistoryReadFailedAfter,
                             {cause.message, restoredBefore})
                      .because(0, cause);
        return result;
    }
    // Only reached when settings were restored and the replay read fully; the program copy at
    // r.programTable is read, then written to programOut.
    if (result.holdsProgram) {
        const auto program = program::readProjectTable(r.programTable);
        if (!program.ok()) {
            result.error = keyedError(program.error().kind, r.programTable.string(),
                                      messages::kHistoryProgramCannotRead,
                                      {std::to_string(entry.Bianhao), program.error().message})
                               .because(1, program.error());
            return result;
        }
        if (auto written = writeProjectTable(*programOut, *program); !written)
            result.error = written.error();
    }
    return result;
}

// kind starts as Full; brightness and schedule entries take specialProgram from what the replay
// read, program entries from their own type.
OfferedSend offeredSendOf(program::HistoryEntryType type, const program::HistoryReplay& replay) {
    OfferedSend send;
    switch (type) {
    case program::HistoryEntryType::Clock:
        send.kind = app::SendJobKind::Clock;
        break;
    case program::HistoryEntryType::Brightness:
        send.kind = app::SendJobKind::Brightness;
        send.specialProgram = replay.read.specialBrightness;
        break;
    case program::HistoryEntryType::Schedule:
        send.kind = app::SendJobKind::Schedule;
        send.specialProgram = replay.read.specialPeriods;
        break;
    case program::HistoryEntryType::NormalProgram:
    case program::HistoryEntryType::SpecialProgram:
        send.kind = app::SendJobKind::Full;
        send.specialProgram = type == program::HistoryEntryType::SpecialProgram;
        break;
    }
    // The signs are offered only when the replay could read them; otherwise the list stays empty.
    if (replay.read.signs)
        send.signs = replay.record.SnOfLed.Sn;
    return send;
}

namespace {

// A folder of its own for the program copy of one replay, removed with the object.
class ScratchFolder {
  public:
    // On any error from the temp directory lookup or the folder creation, error_ is set and path_
    // cleared, so the destructor removes nothing.
    ScratchFolder() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (!ec) {
            // The tag from newTempTag makes the folder name differ per replay.
            path_ = base / ("halvane-replay-" + app::newTempTag());
            std::filesystem::create_directories(path_, ec);
        }
        if (ec) {
            error_ = keyedError(app::writeErrorKind(ec), path_.string(),
                                messages::kHistoryNoTempFolder, {ec.message()});
            path_.clear();
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted so exactly one object removes the folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::optional<Error>& error() const { return error_; }

  private:
    std::filesystem::path path_;
    std::optional<Error> error_;
};

} // namespace

std::vector<std::string> EditorReplay::problems(const i18n::MessageTexts& texts) const {
    std::vector<std::string> lines;
    // Replay error first, then the open error, matching the order they occur.
    if (replayed.error)
        lines.push_back(replayErrorText(texts, replayed));
    if (openError)
        lines.push_back(i18n::errorText(texts, *openError));
    return lines;
}

EditorReplay replayIntoEditor(AppContext& context, std::int64_t id) {
    EditorReplay result;
    // The service writes the entry's program copy into a folder of its own; the editor then
    // opens it as a project.
    std::optional<ScratchFolder> scratch;
    // Declared outside the block so the scratch folder lives until OpenNewDATA has read the copy,
    // and is removed when this function returns.
    std::optional<std::filesystem::path> programOut;
    {
        // showEntry is called first only to learn the type; replayEntry calls it again below.
        const HistoryEntryDetails details = showEntry(context, id);
        const auto type = details.summary.entry.type();
        if (type && program::historyEntryParts(*type).program) {
            scratch.emplace();
            // With no scratch folder the replay is not attempted, so no settings are restored;
            // details and holdsProgram are still filled for the caller.
            if (scratch->error()) {
                result.replayed.details = details;
                result.replayed.holdsProgram = true;
                result.replayed.error = scratch->error();
                return result;
            }
            // The copy is named after the id, e.g. id 42 gives "42.db" in the scratch folder.
            programOut = scratch->path() / (std::to_string(id) + ".db");
        }
    }
    result.replayed = replayEntry(context, id, programOut);
    // Entries without a program return the replay alone and leave the editor untouched.
    if (!result.replayed.holdsProgram || !programOut)
        return result;
    const auto type = result.replayed.details.summary.entry.type();
    const int shown = type == program::HistoryEntryType::SpecialProgram ? program::kSpecialProgram
                                                                        : program::kNormalProgram;
    context.ActiveProgram = shown;
    program::DisplayProgram& target = context.displayProgram(shown);
    // Cleared even when the copy is not opened below, so a failed replay leaves the edited program
    // empty.
    if (target.workingCount() > 0)
        target.clearItems();
    std::error_code ec;
    // Opened only when the replay reported no error and the copy was written; the exists check's
    // error code is not used further.
    if (!result.replayed.error && std::filesystem::exists(*programOut, ec))
        if (auto opened = OpenNewDATA(context, *programOut); !opened)
            result.openError = opened.error();
    result.program = shown;
    result.rows = target.workingCount();
    return result;
}

CurrentProgramsRestore restoreCurrentPrograms(AppContext& context, program::HistoryRestore which) {
    CurrentProgramsRestore result;
    std::optional<program::HistoryStore::CurrentPrograms> current;
    {
        // The store lives only in this block, so it is closed before the replays open their own.
        auto store = program::HistoryStore::open(context.programFolder, context.clock);
        if (!store.ok()) {
            result.error = store.error();
            return result;
        }
        auto found = (*store)->findCurrentPrograms();
        if (!found.ok()) {
            result.error = found.error();
            return result;
        }
        current = *found;
    }
    std::vector<std::int64_t> entries;
    // Normal first, then special, which sets the order of the replays.
    if (which != program::HistoryRestore::SpecialProgram && current->normal)
        entries.push_back(current->normal->Bianhao);
    if (which != program::HistoryRestore::NormalProgram && current->special)
        entries.push_back(current->special->Bianhao);
    // Asking for one program that has no entry returns with nothing emptied; with both requested
    // and none found, the code continues but nothing is emptied or replayed.
    if (entries.empty() && which != program::HistoryRestore::BothPrograms)
        return result;
    // Restoring one program leaves the other one empty.
    const auto empty = [&](int program) {
        if (context.displayProgram(program).workingCount() > 0) {
            context.displayProgram(program).clearItems();
            result.emptied.push_back(program);
        }
    };
    if (which == program::HistoryRestore::NormalProgram)
        empty(program::kSpecialProgram);
    if (which == program::HistoryRestore::SpecialProgram)
        empty(program::kNormalProgram);
    for (const std::int64_t id : entries)
        result.replays.push_back(replayIntoEditor(context, id));
    return result;
}

Result<void> deleteAllEntries(AppContext& context) {
    auto store = program::HistoryStore::open(context.programFolder, context.clock);
    if (!store.ok())
        return store.error();
    return (*store)->deleteAllHistory();
}

} // namespace halvane::services
