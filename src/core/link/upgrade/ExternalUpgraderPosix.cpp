// Platform layer: starting the external upgrader as a child process.
#include "core/link/upgrade/ExternalUpgrader.h"

#include <cerrno>
#include <cstring>
#include <vector>

#ifndef _WIN32
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

namespace halvane::upgrade {
namespace fs = std::filesystem;

fs::path externalUpgraderPath(const fs::path& programFolder) {
#ifdef _WIN32
    return programFolder / "UpGrade.exe";
#else
    return programFolder / "UpGrade";
#endif
}

std::optional<std::string> launchExternalUpgrader(const fs::path& programFolder,
                                                  const std::string& packageName) {
    const fs::path program = externalUpgraderPath(programFolder);
    std::error_code ec;
    if (!fs::is_regular_file(program, ec))
        return "the upgrade package needs the external upgrader, but " + program.string() +
               " does not exist; install it there and run it with the argument \"" +
               packageName + "\"";
#ifdef _WIN32
    return "starting " + program.string() + " is not supported on this platform yet";
#else
    if (::access(program.c_str(), X_OK) != 0)
        return "the external upgrader " + program.string() +
               " is not executable; make it executable (chmod +x) and run it with the argument "
               "\"" + packageName + "\"";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, programFolder.c_str());
    std::string programText = program.string();
    std::string argument = packageName;
    std::vector<char*> argv = {programText.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int rc = posix_spawn(&child, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return "cannot start the external upgrader " + programText + ": " + std::strerror(rc);
    return std::nullopt;
#endif
}

} // namespace halvane::upgrade
