#pragma once
// The program-wide records live here, in one object created by main() (the CLI or the
// application) and passed by reference, instead of in hidden globals.

#include "core/animations/AnimationWorkspace.h"
#include "core/app/Clock.h"
#include "core/app/DeviceSelection.h"
#include "core/app/ProgramFolder.h"
#include "core/app/SendDatabase.h"
#include "core/app/Settings.h"
#include "core/i18n/MessageTexts.h"
#include "core/link/PortSelection.h"
#include "core/program/DisplayProgram.h"
#include "core/program/HistoryRecords.h"
#include "core/program/TheDateAndTime.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace halvane::services {

struct AppContext : animations::AnimationWorkspace {
    explicit AppContext(std::filesystem::path folder, app::Clock& clockRef)
        : AnimationWorkspace(std::move(folder), clockRef) {}

    // Message texts of the language applied last (empty until a language is applied).
    i18n::MessageTexts messageTexts;
    // The serial port for the link: ManualPort, the device found by detection, the port cache.
    link::PortSelection portSelection;
    // The send job record (targets filled by the device selection). What a send collects
    // across its windows is its own (SendSession).
    app::SendDatabase sendDatabase;

    // Set when an upgrade package asks for the external upgrader: the package name it is
    // started with when the program ends.
    std::optional<std::string> upgraderPackage;
};

} // namespace halvane::services