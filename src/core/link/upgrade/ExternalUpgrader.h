#pragma once
// The external upgrader: a program of its own that an upgrade package may ask for. It is
// started when Halvane ends, in the program folder (where UpGrade/<package name>/ lies), with
// the package name as its only argument, directly (never through a shell, so the name cannot
// be read as a command).
//
// Its name is the setting [system] Upgrader, by default "halvane-upgrader": a relative name is
// looked for beside Halvane's executables, an absolute path is taken as it stands. It is never
// looked for as UpGrade in the program folder, which is the folder of the unpacked packages.

#include "core/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace halvane::app {
class Settings;
}

namespace halvane::link::upgrade {

inline constexpr const char* kUpgraderSection = "system";
inline constexpr const char* kUpgraderKey = "Upgrader";

// Where the upgrader is expected, from the setting and the folder of the running executable.
std::filesystem::path externalUpgraderPath(const app::Settings& settings,
                                           const std::filesystem::path& executableFolder);

// Starts `program` in the program folder and does not wait for it. The error (file: the
// program) says what to do: NotFound when it is missing or a folder, Denied when it is not
// executable, Io when it cannot be started.
Result<void> launchExternalUpgrader(const std::filesystem::path& program,
                                    const std::filesystem::path& programFolder,
                                    const std::string& packageName);

} // namespace halvane::link::upgrade
