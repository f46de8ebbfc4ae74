#pragma once
// The program folder holds the settings, language files, device profiles, project tables,
// history and upgrade packages. It is chosen, in this order, by --home, by HALVANE_HOME, by a
// portable install (the executable's folder holds a writable tiaoping.ini), else the user's
// XDG data folder, which is seeded from the installed defaults on first start.

#include "core/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane::app {

enum class ProgramFolderOrigin { HomeOption, Environment, Portable, UserData };

struct ProgramFolderInputs {
    std::optional<std::filesystem::path> homeOption; // --home DIR
    std::optional<std::string> environmentHome;      // HALVANE_HOME
    std::filesystem::path executableFolder;          // folder of the running program
    std::optional<std::string> xdgDataHome;          // XDG_DATA_HOME
    std::optional<std::string> userHome;             // HOME
};

struct ProgramFolder {
    std::filesystem::path path;
    ProgramFolderOrigin origin = ProgramFolderOrigin::UserData;
};

// Pure choice of the folder from the inputs (no file is created).
ProgramFolder chooseProgramFolder(const ProgramFolderInputs& inputs);

// The folders every program folder has.
const std::vector<std::string>& programSubfolders();

// Where the installed defaults live: share/halvane beside the executable's prefix, the
// configured install location, or, when running from a build tree, the build tree's
// share/halvane (data/ with the generated previews and documents), else the source's data/.
std::optional<std::filesystem::path>
findDefaultsFolder(const std::filesystem::path& executableFolder);

// Creates the folder and its subfolders, and copies every default file that is missing
// (existing files are never overwritten).
Result<void> seedProgramFolder(const std::filesystem::path& folder,
                               const std::optional<std::filesystem::path>& defaults);

// Everything together, from the process environment. Fails with a readable message when the
// folder cannot be created or seeded.
Result<ProgramFolder> openProgramFolder(const std::optional<std::filesystem::path>& homeOption,
                                        const std::filesystem::path& executableFolder);

// Folder of the running executable (from /proc/self/exe on Linux).
std::filesystem::path currentExecutableFolder(const char* argv0);

} // namespace halvane::app