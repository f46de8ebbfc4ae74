#pragma once
// The sentences about whole user actions: link jobs, history, sends that a user may read, each with
// the key under which the language files translate it (section "NewMessage"). Errors are made from
// them with keyedError(); the language files are checked to hold every key with the same
// placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::services::messages {

// History
inline constexpr MessageTemplate kHistoryNotStarted{"HistoryNotStarted", "there is no history yet"};
inline constexpr MessageTemplate kHistoryEntryUnknown{
    "HistoryEntryUnknown", "there is no history entry %1 (see: halvane-cli history list)"};
inline constexpr MessageTemplate kHistoryReplayNeedsOut{"HistoryReplayNeedsOut",
                                                        "holds a program: give --out FILE.db"};
inline constexpr MessageTemplate kHistoryRestoreFailedNothingRestored{
    "HistoryRestoreFailedNothingRestored", "history entry %1: %2; nothing was restored"};
inline constexpr MessageTemplate kHistoryRestoreFailedAfter{
    "HistoryRestoreFailedAfter", "history entry %1: %2; restored before that: %3"};
inline constexpr MessageTemplate kHistoryReadFailedNothingRestored{
    "HistoryReadFailedNothingRestored", "%1; nothing was restored"};
inline constexpr MessageTemplate kHistoryReadFailedAfter{"HistoryReadFailedAfter",
                                                         "%1; restored before that: %2"};
inline constexpr MessageTemplate kHistoryProgramCannotRead{
    "HistoryProgramCannotRead", "the program of entry %1 cannot be read: %2"};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    static const std::vector<MessageTemplate> sentences{
        // History
        kHistoryNotStarted,         kHistoryEntryUnknown,
        kHistoryReplayNeedsOut,     kHistoryRestoreFailedNothingRestored,
        kHistoryRestoreFailedAfter, kHistoryReadFailedNothingRestored,
        kHistoryReadFailedAfter,    kHistoryProgramCannotRead,
    };
    return sentences;
}

} // namespace halvane::services::messages
