// Platform layer: starting a program as a child process (posix_spawn).
#include "core/platform/ProcessLaunch.h"

#include "core/platform/PlatformMessages.h"

#include <algorithm>
#include <cstring>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// The parent's environment, handed unchanged to every child started here.
extern char** environ;
#endif

namespace halvane::platform {
namespace fs = std::filesystem;

ProgramFileState programFileState(const fs::path& program) {
    std::error_code ec;
    // Any failure to examine the path leaves a status that is neither folder nor regular file, so
    // it reports Missing; a path to something else, such as a device, is Missing too.
    const auto status = fs::status(program, ec);
    if (fs::is_directory(status))
        return ProgramFileState::Folder;
    if (!fs::is_regular_file(status))
        return ProgramFileState::Missing;
#ifdef _WIN32
    return ProgramFileState::Executable;
#else
    // access checks the execute permission with the process's real user and group ids.
    return ::access(program.c_str(), X_OK) == 0 ? ProgramFileState::Executable
                                                : ProgramFileState::NotExecutable;
#endif
}

namespace {

// Why a program did not start: NotFound for a missing program, Denied for one the user may
// not run, Io for any other refusal of the system.
[[maybe_unused]] Error startFailure(const std::string& program, int code) {
    // Takes either errno or the number posix_spawn returns, since posix_spawn reports failure by
    // its return value rather than through errno.
    const ErrorKind kind = code == ENOENT || code == ENOTDIR ? ErrorKind::NotFound
                           : code == EACCES || code == EPERM ? ErrorKind::Denied
                                                             : ErrorKind::Io;
    return keyedError(kind, program, messages::kLaunchFailed, {program, std::strerror(code)});
}

} // namespace

Result<void> startDetachedProgram(const fs::path& program,
                                  const std::vector<std::string>& arguments,
                                  const fs::path& workingFolder) {
#ifdef _WIN32
    (void)arguments;
    (void)workingFolder;
    return keyedError(ErrorKind::Io, program.string(), messages::kLaunchUnsupported,
                      {program.string()});
#else
    // posix_spawn takes non-const char pointers, so the program and arguments are copied into
    // strings this function owns; argv[0] is the program path and the array ends with a null
    // pointer.
    std::string programText = program.string();
    std::vector<std::string> argumentTexts = arguments;
    std::vector<char*> argv = {programText.data()};
    for (auto& argument : argumentTexts)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The working folder is changed in the child only, before the program runs; the caller's
    // folder stays as it was.
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t child = 0;
    // posix_spawn, unlike posix_spawnp, does not search PATH, so the program path is used as
    // given; the child is not waited for here.
    const int rc =
        posix_spawn(&child, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return startFailure(programText, rc);
    return {};
#endif
}

ProgramOutput runProgramCapturingOutput(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        std::size_t maxOutputBytes) {
    ProgramOutput result;
#ifdef _WIN32
    (void)arguments;
    (void)maxOutputBytes;
    result.startError =
        keyedError(ErrorKind::Io, program, messages::kLaunchRunUnsupported, {program});
    return result;
#else
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    // Both pipes close on exec, so the child keeps only the copies that dup2 puts on its standard
    // output and standard error.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        result.startError = startFailure(program, errno);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            if (fd >= 0)
                ::close(fd);
        return result;
    }
    std::string programText = program;
    std::vector<std::string> argumentTexts = arguments;
    std::vector<char*> argv = {programText.data()};
    for (auto& argument : argumentTexts)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input reads from /dev/null, so a child that reads input sees end of file at once.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t child = 0;
    // posix_spawnp searches PATH when the name has no slash.
    const int rc =
        posix_spawnp(&child, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (rc != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        result.startError = startFailure(programText, rc);
        return result;
    }

    // Both pipes are drained together so that a child filling one of them never blocks.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    char buffer[65536];
    // The loop ends only when both pipes report end of file, which can happen because the parent's
    // write ends were closed above and only the child's copies remain.
    while (open > 0) {
        // A poll error other than an interrupted call stops reading; the pipes are then closed and
        // the child is still waited for.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            // POLLHUP also sets revents, so a hung-up pipe is read here and the zero-byte read
            // closes it.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::string& sink = *sinks[i];
            // Reading continues past the limit so the child never blocks on a full pipe, and bytes
            // beyond it are dropped: with maxOutputBytes 10, 8 bytes already kept and a read of 5,
            // room is 2, two bytes are appended and truncated is set.
            const std::size_t room =
                sink.size() < maxOutputBytes ? maxOutputBytes - sink.size() : 0;
            const std::size_t take = std::min<std::size_t>(room, static_cast<std::size_t>(n));
            sink.append(buffer, take);
            if (take < static_cast<std::size_t>(n))
                result.truncated = true;
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    int status = 0;
    // Waiting reaps the child and retries whenever a signal interrupts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports -1; otherwise exitCode is the exit status as WEXITSTATUS
    // gives it.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
#endif
}

} // namespace halvane::platform
