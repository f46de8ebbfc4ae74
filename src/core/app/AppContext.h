#pragma once
// The program-wide records live here, in one object created by main() (the CLI or the
// application) and passed by reference, instead of in hidden globals.

#include "core/app/Clock.h"
#include "core/app/DeviceSelection.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Settings.h"
#include "core/i18n/MessageTexts.h"
#include "core/link/SendDatabase.h"
#include "core/program/TheDateAndTime.h"

#include <filesystem>
#include <memory>

namespace halvane {

struct AppContext {
    explicit AppContext(std::filesystem::path folder, Clock &clockRef)
        : programFolder(std::move(folder)), settings(programFolder), clock(clockRef) {}

    std::filesystem::path programFolder;
    Settings settings;
    Clock &clock;

    // Per-row date windows shared by both display programs.
    TheDateAndTime theDateAndTime;

    // Message texts of the language applied last (empty until a language is applied).
    MessageTexts messageTexts;

    // The send job record and its kind (targets filled by the device selection).
    SendDatabase sendDatabase;
    SendJobKind sendJobKind = SendJobKind::Full;

    // Results of the last confirmed device selection (family, flags, synchronisation).
    DeviceSelectionResults deviceSelection;

    std::filesystem::path pathInFolder(const std::filesystem::path &relative) const {
        return programFolder / relative;
    }
};

} // namespace halvane
