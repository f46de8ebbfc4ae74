#pragma once
// What the send flow hands to the history: the entry a finished send is recorded as, and the
// name the entry list shows for it.

#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"
#include "core/program/HistoryStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace halvane::program {

// A send as it went out.
struct HistorySend {
    HistoryEntryType type = HistoryEntryType::Clock;
    bool specialProgram = false;    // the program the send was for
    std::vector<std::string> signs; // the targets, in the order of the send list
    // Whether the signs were synchronised: synchronisation was possible and chosen, so the
    // first sign was sent as the master of the others.
    bool synchronised = false;
    int bright = 0;           // brightness level of the program, as sent
    int brightAuto = 0;       // its automatic flag
    std::string scheduleText; // WeekScheduleText or SpecialPeriodText, as sent
    std::string projectStem;  // file name of the project sent, without extension (full sends)
    std::vector<ProjectRecord> program; // full sends: the rows of the program copy
};

// The name of an entry in the list: the message ProgramName (normal program) or ProgramCName
// (special program) followed by the project's stem in brackets; the caption of the main menu
// entry TimeMenu for the clock; the caption of the brightness window or of the opening-hours
// window (the special-periods window, when the language gives it one) for those sends, followed
// by ProgramCName in brackets when they were for the special program. Captions come from the
// language file with the built-in captions as defaults; when a message text is empty the
// project's stem stands alone.
std::string historyEntryName(HistoryEntryType type, bool specialProgram,
                             const i18n::MessageTexts& messages, const i18n::LanguageFile& language,
                             std::string_view projectStem);

// The entry to record for a send. The brightness and the schedule text go where the entry's
// type and program keep them; every sign's Master is the synchronisation as sent.
HistoryEntryInput historyEntryFor(const HistorySend& send, const i18n::MessageTexts& messages,
                                  const i18n::LanguageFile& language);

} // namespace halvane::program