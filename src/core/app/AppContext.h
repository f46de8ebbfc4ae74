#pragma once
// The program-wide records live here, in one object created by main() (the CLI or the
// application) and passed by reference, instead of in hidden globals.

#include "core/app/Clock.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Settings.h"
#include "core/i18n/MessageTexts.h"
#include "core/program/TheDateAndTime.h"

#include <filesystem>
#include <memory>
#include <string>

namespace halvane {

struct AppContext {
    explicit AppContext(std::filesystem::path folder, Clock &clockRef)
        : programFolder(std::move(folder)), settings(programFolder), clock(clockRef) {}

    std::filesystem::path programFolder;
    Settings settings;
    Clock &clock;

    // Schedule text of the opening-hours or special-periods dialog shown or validated last
    // (a WeekScheduleText or a SpecialPeriodText); project files and history entries store it.
    std::string shownStateText;
    // Whether changing the all-days non-stop box still shows its warning (cleared for the rest
    // of the run once the user answers "OK").
    bool nonStopWarningEnabled = true;

    // Per-row date windows shared by both display programs.
    TheDateAndTime theDateAndTime;

    // Message texts of the language applied last (empty until a language is applied).
    MessageTexts messageTexts;

    std::filesystem::path pathInFolder(const std::filesystem::path &relative) const {
        return programFolder / relative;
    }
};

} // namespace halvane
