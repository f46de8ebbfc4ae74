#pragma once
// Restoring a replayed history entry into the settings file, as opening the entry in the
// history window does: the brightness of the entry's program (bright/brightauto or
// Sbright/Sbrightauto), then its week schedule (opening-hours dialog, Writeini) or its special
// periods (special-period dialog, Writeini).
//
// Only the parts the replay read are written, each only after its value was checked, so a
// restore never writes a value the entry does not hold. The first part that cannot be restored
// ends the restore; what was restored before it stays.

#include "core/Result.h"
#include "core/program/HistoryStore.h"
#include "core/program/ProgramWorkspace.h"

#include <optional>
#include <string>
#include <vector>

namespace halvane::schedule {

struct HistorySettingsRestore {
    // What was written, in order: "the brightness of the normal program", "the week
    // schedule", "the special periods" (each a keyed sentence).
    std::vector<Error> restored;
    // Why the restore stopped before the end of what the replay read; nothing when it did not.
    // Damaged when the record's text is not whole, else the kind of the failed write.
    std::optional<Error> error;
    bool ok() const { return !error.has_value(); }
};

// Writes what `replay` read into the settings of `context`. Whether the replay itself stopped
// early is the caller's to report: only what it read is restored.
HistorySettingsRestore restoreHistorySettings(program::ProgramWorkspace& context,
                                              const program::HistoryReplay& replay);

// Why the schedule text the replay read could not be restored (not a whole week schedule or
// special period text), as Damaged; success when it could, or when none was read. Writes
// nothing.
Result<void> historyScheduleProblem(const program::HistoryReplay& replay);

} // namespace halvane::schedule