/*
 * Works out where the external upgrader lives from the setting and the executable's folder, then
 * checks the file's state and starts it detached, turning each failing state into a keyed error
 * that names the file.
 */
#include "core/link/upgrade/ExternalUpgrader.h"

#include "core/app/Settings.h"
#include "core/link/upgrade/UpgradeMessages.h"
#include "core/platform/ProcessLaunch.h"

namespace halvane::link::upgrade {
namespace fs = std::filesystem;

fs::path externalUpgraderPath(const app::Settings& settings, const fs::path& executableFolder) {
    fs::path program = settings.getString(kUpgraderSection, kUpgraderKey);
    // An empty setting falls back to the setting's default name.
    if (program.empty())
        program = *app::settingDefault(kUpgraderSection, kUpgraderKey);
#ifdef _WIN32
    // Only a name without an extension gets ".exe": "halvane-upgrader" becomes
    // "halvane-upgrader.exe", "tool.bin" stays as it is.
    if (!program.has_extension())
        program += ".exe";
#endif
    if (program.is_absolute())
        return program;
    // A relative name, even one with folders in it, is joined to the executable's folder.
    return executableFolder / program;
}

Result<void> launchExternalUpgrader(const fs::path& program, const fs::path& programFolder,
                                    const std::string& packageName) {
    const std::string file = program.string();
    const std::string folder = programFolder.string();
    // The message arguments for the missing and folder cases; the not-executable case passes a
    // shorter list without the section and key.
    const std::vector<std::string> whereToSay{file, kUpgraderSection, kUpgraderKey, folder,
                                              packageName};
    switch (platform::programFileState(program)) {
    case platform::ProgramFileState::Missing:
        return keyedError(ErrorKind::NotFound, file, messages::kUpgraderMissing, whereToSay);
    case platform::ProgramFileState::Folder:
        return keyedError(ErrorKind::NotFound, file, messages::kUpgraderIsFolder, whereToSay);
    case platform::ProgramFileState::NotExecutable:
        return keyedError(ErrorKind::Denied, file, messages::kUpgraderNotExecutable,
                          {file, folder, packageName});
    case platform::ProgramFileState::Executable:
        break;
    }
    // The start error's own kind is kept and the error is attached as the cause of the keyed one.
    if (auto started = platform::startDetachedProgram(program, {packageName}, programFolder);
        !started)
        return keyedError(started.error().kind, file, messages::kUpgraderNotStarted,
                          {started.error().message, folder, packageName})
            .because(0, started.error());
    return {};
}

} // namespace halvane::link::upgrade
