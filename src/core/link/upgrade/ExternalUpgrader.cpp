#include "core/link/upgrade/ExternalUpgrader.h"

#include "core/app/Settings.h"
#include "core/platform/ProcessLaunch.h"

namespace halvane::link::upgrade {
namespace fs = std::filesystem;

fs::path externalUpgraderPath(const app::Settings& settings, const fs::path& executableFolder) {
    fs::path program = settings.getString(kUpgraderSection, kUpgraderKey);
    if (program.empty())
        program = *app::settingDefault(kUpgraderSection, kUpgraderKey);
#ifdef _WIN32
    if (!program.has_extension())
        program += ".exe";
#endif
    if (program.is_absolute())
        return program;
    return executableFolder / program;
}

Result<void> launchExternalUpgrader(const fs::path& program, const fs::path& programFolder,
                                    const std::string& packageName) {
    const std::string file = program.string();
    const std::string runByHand =
        "run it in " + programFolder.string() + " with the argument \"" + packageName + "\"";
    const std::string whereToSay = "install the external upgrader there, or name it in [" +
                                   std::string(kUpgraderSection) + "] " + kUpgraderKey +
                                   " of the settings file, then " + runByHand;
    switch (platform::programFileState(program)) {
    case platform::ProgramFileState::Missing:
        return Error{ErrorKind::NotFound, file,
                     "the upgrade package needs the external upgrader, but " + file +
                         " does not exist; " + whereToSay};
    case platform::ProgramFileState::Folder:
        return Error{ErrorKind::NotFound, file,
                     "the upgrade package needs the external upgrader, but " + file +
                         " is a folder, not a program; " + whereToSay};
    case platform::ProgramFileState::NotExecutable:
        return Error{ErrorKind::Denied, file,
                     "the external upgrader " + file +
                         " is not executable; make it executable (chmod +x), then " + runByHand};
    case platform::ProgramFileState::Executable:
        break;
    }
    if (auto started = platform::startDetachedProgram(program, {packageName}, programFolder);
        !started)
        return Error{started.error().kind, file, started.error().message + "; " + runByHand};
    return {};
}

} // namespace halvane::link::upgrade
