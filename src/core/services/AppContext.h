#pragma once
// The program-wide records live here, in one object created by main() (the CLI or the
// application) and passed by reference, instead of in hidden globals.

#include "core/animations/AnimationCatalogue.h"
#include "core/app/Clock.h"
#include "core/app/DeviceSelection.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Settings.h"
#include "core/program/DisplayProgram.h"
#include "core/i18n/MessageTexts.h"
#include "core/link/PortSelection.h"
#include "core/link/SendDatabase.h"
#include "core/program/TheDateAndTime.h"
#include "core/program/HistoryRecords.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace halvane {

struct AppContext {
    explicit AppContext(std::filesystem::path folder, Clock& clockRef)
        : programFolder(std::move(folder)), settings(programFolder), clock(clockRef) {}

    std::filesystem::path programFolder;
    Settings settings;
    Clock& clock;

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
    // Animations offered for the signs in use.
    AnimationCatalogue animationCatalogue;
    // Random play of the random group: 0 not asked, 1 accepted, 2 refused.
    int RandomAnswer = 0;
    // Message texts of the language applied last (empty until a language is applied).
    MessageTexts messageTexts;
    // The serial port for the link: ManualPort, the device found by detection, the port cache.
    link::PortSelection portSelection;
    // What the dialogs collected for the next history entry, and what the last replayed
    // history entry restored.
    SaveHistory saveHistory;
    openHistory SysopenHistory;

    // The send job record and its kind (targets filled by the device selection).
    SendDatabase sendDatabase;
    SendJobKind sendJobKind = SendJobKind::Full;

    // Results of the last confirmed device selection (family, flags, synchronisation).
    DeviceSelectionResults deviceSelection;

    // Set when an upgrade package asks for the external upgrader: the package name it is
    // started with when the program ends.
    std::optional<std::string> upgraderPackage;

    std::filesystem::path pathInFolder(const std::filesystem::path& relative) const {
        return programFolder / relative;
    }
};

} // namespace halvane
