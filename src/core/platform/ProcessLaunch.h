#pragma once
// Starting another program: what the file at a path is, and a start that never goes through a
// shell, so no argument can be read as a command. Platform layer: the only place that creates
// processes.

#include "core/Result.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane::platform {

enum class ProgramFileState { Missing, Folder, NotExecutable, Executable };

ProgramFileState programFileState(const std::filesystem::path& program);

// Starts `program` with `arguments` (not counting the program itself) in `workingFolder` and
// does not wait for it. Fails when it cannot be started (NotFound, Denied, Io).
Result<void> startDetachedProgram(const std::filesystem::path& program,
                                  const std::vector<std::string>& arguments,
                                  const std::filesystem::path& workingFolder);

// What a program run to its end printed, and how it ended.
struct ProgramOutput {
    std::optional<Error> startError; // set when it could not be started at all
    int exitCode = -1;               // -1 when it ended by a signal
    std::string out;                 // its standard output
    std::string err;                 // its standard error
    bool truncated = false;          // output beyond maxOutputBytes was dropped
};

// Runs `program` with `arguments` (not counting the program itself; no shell, a program
// without a folder is looked up in PATH), waits for it and returns what it wrote to standard
// output and standard error, each kept up to maxOutputBytes. Its standard input is empty.
ProgramOutput runProgramCapturingOutput(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        std::size_t maxOutputBytes = 512u * 1024u * 1024u);

} // namespace halvane::platform