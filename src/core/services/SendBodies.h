#pragma once
// What a send takes from the program and the settings: the rows of the upload, and the
// brightness, schedule and switch-time bodies as the brightness and schedule dialogs leave
// them after OK.

#include "core/Result.h"
#include "core/link/ItemFrames.h"
#include "core/services/AppContext.h"

#include <optional>
#include <string>
#include <vector>

namespace halvane::services {

// The rows of the visible list of a program as the upload needs them.
std::vector<link::UploadRow> uploadRowsOf(const program::DisplayProgram& program);

// Brightness, schedule and switch-time bodies of the active program from the settings, as the
// brightness and schedule dialogs would leave them after OK.
struct SettingsBodies {
    // Empty when the stored profile gives a level index outside 0..3, which selects nothing:
    // no brightness command is sent then, and brightnessProblem says why.
    std::vector<std::uint8_t> brightness;
    std::optional<Error> brightnessProblem;
    std::string timeness, timeStop, timeStart;
    std::string scheduleText; // WeekScheduleText or SpecialPeriodText
    // Set when the schedule body would not be what the settings hold (a special date that
    // cannot be read) or would make no sense to the sign (a period ending before it starts):
    // a job that sends the schedule must not start. Kind Damaged, file the settings file.
    std::optional<Error> scheduleProblem;
    int bright = 1, brightAuto = 1;
};
SettingsBodies bodiesFromSettings(const AppContext& context, bool specialProgram);

} // namespace halvane::services
