#pragma once
// Starting another program: what the file at a path is, and a start that never goes through a
// shell, so no argument can be read as a command. Platform layer: the only place that creates
// processes.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

enum class ProgramFileState { Missing, Folder, NotExecutable, Executable };

ProgramFileState programFileState(const std::filesystem::path& program);

// Starts `program` with `arguments` (not counting the program itself) in `workingFolder` and
// does not wait for it. Returns an error text when it cannot be started.
std::optional<std::string> startDetachedProgram(const std::filesystem::path& program,
                                                const std::vector<std::string>& arguments,
                                                const std::filesystem::path& workingFolder);

} // namespace halvane
