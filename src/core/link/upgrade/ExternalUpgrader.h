#pragma once
// The external upgrader: a program named "UpGrade" in the program folder that an upgrade
// package may ask for. It is started when Halvane ends, with the package name as its only
// argument, directly (never through a shell, so the name cannot be read as a command).

#include <filesystem>
#include <optional>
#include <string>

namespace halvane::upgrade {

// Where the upgrader is expected ("UpGrade", or "UpGrade.exe" on Windows).
std::filesystem::path externalUpgraderPath(const std::filesystem::path& programFolder);

// Starts the upgrader in the program folder and does not wait for it. Returns an error text
// that says what to do when it is missing, not executable or cannot be started.
std::optional<std::string> launchExternalUpgrader(const std::filesystem::path& programFolder,
                                                  const std::string& packageName);

} // namespace halvane::upgrade
