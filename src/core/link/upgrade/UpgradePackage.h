#pragma once
// Upgrade packages (".cross" files) are ZIP archives from outside. They are unpacked into
// UpGrade/<package name>/ of the program folder, but only after every member has been checked:
// a member that could land outside that folder (absolute path, "..", a symbolic link), two
// members that would land on the same file, an archive that would unpack to more than a sane
// size or holds an absurd number of members, and a damaged archive are refused with a message
// naming the package and the member (Error::file names the member, or the package). Unpacking goes
// to a temporary folder that is renamed into place when complete, so a refused or failed package
// never leaves a half-unpacked folder and never touches the previous one.

#include "core/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace halvane::link::upgrade {

struct PackageLimits {
    std::uint64_t maxUnpackedBytes = 256ull * 1024 * 1024;
    std::uint64_t maxMembers = 20000;
};

// The package name: the file name without its extension. RefusedInput when it cannot name a
// folder (empty, "." or "..").
Result<std::string> packageName(const std::filesystem::path& packageFile);

// A look at the content of a complete unpacked copy before it replaces anything: an error
// refuses the package (its kind and file are kept, its message is told as the package's).
using PackageCheck = std::function<Result<void>(const std::filesystem::path& unpackedFolder)>;

// Unpacks the package into upgradeRoot / packageName(packageFile), replacing an earlier unpacked
// copy only when this one is complete and passes `check`. Returns the folder. Failures:
// NotFound (no such package file), Damaged (not a ZIP archive, a damaged, hostile or oversized
// member: file names the member), RefusedInput (an unusable package name), Io (the folder
// cannot be written), or the kind of the check's error.
Result<std::filesystem::path> unpackUpgradePackage(const std::filesystem::path& packageFile,
                                                   const std::filesystem::path& upgradeRoot,
                                                   const PackageLimits& limits = {},
                                                   const PackageCheck& check = {});

// The same checks and unpacking for an archive held in memory (fuzzing, tests).
Result<std::filesystem::path> unpackUpgradePackageBytes(const std::string& displayName,
                                                        const std::string& archiveBytes,
                                                        const std::filesystem::path& targetFolder,
                                                        const PackageLimits& limits = {});

} // namespace halvane::link::upgrade
