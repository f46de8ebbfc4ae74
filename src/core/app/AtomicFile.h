#pragma once
// Files that hold user data are written beside their final name and renamed over it, so a
// crash or a full disk never leaves a half-written file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace halvane {

// Writes bytes to path through a temporary file in the same folder. Returns an error text
// (which file, what went wrong) or nothing on success. Keeps the old file's permissions.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::string_view bytes);

// Reads a whole file. Returns nothing when it cannot be opened.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// The "read-only attribute" of a file, as the Windows programs these files come from knew it:
// a file without the owner's write permission. Checking the permission bit rather than asking
// the system whether we may write keeps the meaning the same for every user, root included.
bool hasReadOnlyAttribute(const std::filesystem::path& path);
// Gives the owner write permission. True when the file has no read-only attribute afterwards.
bool clearReadOnlyAttribute(const std::filesystem::path& path);

// A fresh temporary path beside `path` (same folder, so a rename stays on one file system).
std::filesystem::path siblingTempPath(const std::filesystem::path& path);

} // namespace halvane
