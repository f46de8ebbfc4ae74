#pragma once
// Recording and replaying history entries, for the send job, the history window, the
// program's restore messages and the CLI's history commands.
//
// A send's entry is recorded before the first byte goes out (so a crash mid-job still leaves
// a record of what was sent), and completed when the job ends with the outcome of every sign:
// succeeded, failed at a step with its message, or stopped. An entry without outcomes was
// left by a job that never ended (or by an older version).

#include "core/app/SendDatabase.h"
#include "core/program/HistoryStore.h"
#include "core/schedule/HistoryRestore.h"
#include "core/services/AppContext.h"
#include "core/services/JobOutcome.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane::services {

struct RecordedSend {
    std::optional<std::int64_t> id; // the entry's Bianhao
    std::optional<Error> error;     // why no entry was recorded
    std::vector<Error> notices;
};

// Records the entry of a send (and its program copy) in programFolder/history.db. Safe on
// the worker thread: it opens its own connection.
RecordedSend recordSend(const std::filesystem::path& programFolder, app::Clock& clock,
                        const program::HistoryEntryInput& entry);
// Completes entry `id` with the job's outcome per sign (one transaction).
Result<void> recordOutcome(const std::filesystem::path& programFolder, app::Clock& clock,
                           std::int64_t id, const std::vector<SignOutcome>& outcomes);

// One entry of the list, with its outcome.
struct HistoryEntrySummary {
    program::HistoryListEntry entry;
    std::vector<SignOutcome> outcomes; // empty: no outcome recorded
    // "succeeded", "failed", "stopped", or "unknown" when no outcome was recorded.
    std::string overall() const;
};

// The entries, newest first; an empty list when there is no history yet.
Result<std::vector<HistoryEntrySummary>> listEntries(AppContext& context);
// One entry with what it holds (read-only). error set: no such entry, or reading failed.
struct HistoryEntryDetails {
    HistoryEntrySummary summary;
    program::HistoryReplay replay;
    std::optional<Error> error;
    bool ok() const { return !error; }
};
HistoryEntryDetails showEntry(AppContext& context, std::int64_t id);

// The send a replayed entry offers: the one an entry of its type was made by (the clock, the
// brightness, the opening hours, the normal or the special program), to the entry's signs.
struct OfferedSend {
    app::SendJobKind kind = app::SendJobKind::Full;
    // The program the entry was for (a brightness or schedule entry: the program whose values
    // it restored).
    bool specialProgram = false;
    // The signs the device selection offers, as the entry lists them; empty when it holds none
    // that could be read.
    std::vector<std::string> signs;
};
OfferedSend offeredSendOf(program::HistoryEntryType type, const program::HistoryReplay& replay);

// Replays entry `id`: restores the settings it holds (brightness, opening hours or special
// periods) and, for a program entry, writes its program to programOut (required then).
struct ReplayedEntry {
    HistoryEntryDetails details;
    schedule::HistorySettingsRestore restored;
    bool holdsProgram = false;
    // The send to offer again (nothing when the entry's type could not be known).
    std::optional<OfferedSend> send;
    // What went wrong; kind RefusedInput: the request was wrong (a program entry without
    // programOut). What was restored before a failure stays restored.
    std::optional<Error> error;
};
ReplayedEntry replayEntry(AppContext& context, std::int64_t id,
                          const std::optional<std::filesystem::path>& programOut);
// Why a replay failed in the current language: its sentence, with the failure it names and
// what was restored before it in that language too. Empty when it did not fail.
std::string replayErrorText(const i18n::MessageTexts& texts, const ReplayedEntry& replayed);

// Replaying an entry into the editor, as the history window's replay button and the program's
// restore messages do: the settings restored as replayEntry restores them, and an entry's
// program (an empty one when its copy cannot be read) made the program being edited.
struct EditorReplay {
    ReplayedEntry replayed;
    // The program the editor shows now (normal or special) and its rows, for entries that
    // hold one.
    std::optional<int> program;
    int rows = 0;
    // Why the program copy could not be opened (a failure after the replay itself).
    std::optional<Error> openError;
    // What went wrong, said in the language of `texts`, in order; empty on success.
    std::vector<std::string> problems(const i18n::MessageTexts& texts) const;
};
EditorReplay replayIntoEditor(AppContext& context, std::int64_t id);

// The restores of the newest programs ("ProgramShow", "CurrenShow 0/1" and the history
// window's three buttons): the newest normal and/or special program entry replayed into the
// editor in that order. Restoring one program empties the other first.
struct CurrentProgramsRestore {
    std::vector<EditorReplay> replays;
    // The programs emptied before the replays (the one not restored).
    std::vector<int> emptied;
    // Why the entries could not be looked up; nothing was replayed then.
    std::optional<Error> error;
};
CurrentProgramsRestore restoreCurrentPrograms(AppContext& context, program::HistoryRestore which);

// The history window's delete-all button: every entry and every program copy in temp/.
Result<void> deleteAllEntries(AppContext& context);

} // namespace halvane::services
