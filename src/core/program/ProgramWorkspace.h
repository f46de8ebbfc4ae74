#pragma once
// The program-wide records the editing rules work on: the program folder and its settings, the
// clock, the two display programs with their date windows, and what the schedule dialogs and
// history entries share. AppContext (services) holds them together with the records of the
// higher layers; the subsystems below services take this part, never the whole context.

#include "core/app/Clock.h"
#include "core/app/DeviceSelection.h"
#include "core/app/Settings.h"
#include "core/program/DisplayProgram.h"
#include "core/program/HistoryRecords.h"
#include "core/program/TheDateAndTime.h"

#include <filesystem>
#include <string>

namespace halvane::program {

struct ProgramWorkspace {
    ProgramWorkspace(std::filesystem::path folder, app::Clock& clockRef)
        : programFolder(std::move(folder)), settings(programFolder), clock(clockRef) {}

    std::filesystem::path programFolder;
    app::Settings settings;
    app::Clock& clock;

    // Schedule text of the opening-hours or special-periods dialog shown or validated last
    // (a WeekScheduleText or a SpecialPeriodText); project files and history entries store it.
    std::string shownStateText;
    // Whether changing the all-days non-stop box still shows its warning (cleared for the rest
    // of the run once the user answers "OK").
    bool nonStopWarningEnabled = true;

    // Per-row date windows shared by both display programs.
    TheDateAndTime theDateAndTime;

    // The two display programs (0 normal, 1 special) and which one is being edited (-1 until
    // a program is chosen).
    DisplayProgram normalProgram{kNormalProgram};
    DisplayProgram specialProgram{kSpecialProgram};
    int ActiveProgram = -1;
    DisplayProgram& displayProgram(int index) {
        return index == kSpecialProgram ? specialProgram : normalProgram;
    }
    // Numbers the bitmap base files of text rows; -1 until the first text row.
    int TextBitmapCounter = -1;
    // Random play of the random group: 0 not asked, 1 accepted, 2 refused.
    int RandomAnswer = 0;

    // Results of the last confirmed device selection (family, flags, synchronisation).
    app::DeviceSelectionResults deviceSelection;

    std::filesystem::path pathInFolder(const std::filesystem::path& relative) const {
        return programFolder / relative;
    }
};

} // namespace halvane::program