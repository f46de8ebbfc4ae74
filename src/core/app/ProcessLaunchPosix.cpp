// Platform layer: starting a program as a child process (posix_spawn).
#include "core/app/ProcessLaunch.h"

#include <cstring>

#ifndef _WIN32
#include <spawn.h>
#include <unistd.h>
// The current environment is handed to the child unchanged through posix_spawn.
extern char** environ;
#endif

namespace halvane {
namespace fs = std::filesystem;

ProgramFileState programFileState(const fs::path& program) {
    std::error_code ec;
    // The error_code overload does not throw. A path that cannot be examined yields a status that
    // is neither a folder nor a file, so it is reported as Missing. Symbolic links are followed.
    const auto status = fs::status(program, ec);
    if (fs::is_directory(status))
        return ProgramFileState::Folder;
    if (!fs::is_regular_file(status))
        return ProgramFileState::Missing;
#ifdef _WIN32
    return ProgramFileState::Executable;
#else
    // X_OK is checked for the real user of this process.
    return ::access(program.c_str(), X_OK) == 0 ? ProgramFileState::Executable
                                                : ProgramFileState::NotExecutable;
#endif
}

std::optional<std::string> startDetachedProgram(const fs::path& program,
                                                const std::vector<std::string>& arguments,
                                                const fs::path& workingFolder) {
#ifdef _WIN32
    (void)arguments;
    (void)workingFolder;
    return "starting " + program.string() + " is not supported on this platform yet";
#else
    // posix_spawn wants non-const char* arguments, so the texts are copied into owned strings.
    // argv[0] is the program path, and the list ends with a null pointer.
    std::string programText = program.string();
    std::vector<std::string> argumentTexts = arguments;
    std::vector<char*> argv = {programText.data()};
    for (auto& argument : argumentTexts)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The chdir happens only in the child before exec; this process keeps its own working folder.
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t child = 0;
    // posix_spawn, not posix_spawnp, so the path is used as given with no PATH search. The child
    // is never waited for. rc is an error number, which is why strerror(rc) is used rather than
    // errno.
    const int rc =
        posix_spawn(&child, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return "cannot start " + programText + ": " + std::strerror(rc);
    return std::nullopt;
#endif
}

} // namespace halvane
