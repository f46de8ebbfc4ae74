#pragma once
// Upgrade packages (".cross" files) are ZIP archives from outside. They are unpacked into
// UpGrade/<package name>/ of the program folder, but only after every member has been checked:
// a member that could land outside that folder (absolute path, "..", a symbolic link), two
// members that would land on the same file, an archive that would unpack to more than a sane
// size or holds an absurd number of members, and a damaged archive are refused with a message
// naming the package and the member. Unpacking goes to a temporary folder that is renamed into
// place when complete, so a refused or failed package never leaves a half-unpacked folder and
// never touches the previous one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace halvane::upgrade {

struct PackageLimits {
    std::uint64_t maxUnpackedBytes = 256ull * 1024 * 1024;
    std::uint64_t maxMembers = 20000;
};

// Why a package was refused, in words for the user.
struct PackageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The package name: the file name without its extension. Throws PackageError when it cannot
// name a folder (empty, "." or "..").
std::string packageName(const std::filesystem::path& packageFile);

// A look at the content of a complete unpacked copy before it replaces anything: a problem text
// refuses the package.
using PackageCheck =
    std::function<std::optional<std::string>(const std::filesystem::path& unpackedFolder)>;

// Unpacks the package into upgradeRoot / packageName(packageFile), replacing an earlier unpacked
// copy only when this one is complete and passes `check`. Returns the folder. Throws
// PackageError.
std::filesystem::path unpackUpgradePackage(const std::filesystem::path& packageFile,
                                           const std::filesystem::path& upgradeRoot,
                                           const PackageLimits& limits = {},
                                           const PackageCheck& check = {});

// The same checks and unpacking for an archive held in memory (fuzzing, tests).
std::filesystem::path unpackUpgradePackageBytes(const std::string& displayName,
                                                const std::string& archiveBytes,
                                                const std::filesystem::path& targetFolder,
                                                const PackageLimits& limits = {});

} // namespace halvane::upgrade
