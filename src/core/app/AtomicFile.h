#pragma once
// Files that hold user data are written beside their final name, flushed to the storage device
// and renamed over it, so a crash, a power loss or a full disk never leaves a half-written
// file. Writers of the same file take turns through an advisory lock on a lock file beside it
// (".NAME.lock"), so that a read-modify-write of one process never loses another's update.

#include "core/Result.h"
#include "core/platform/PlatformFiles.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::app {

// Writes bytes to path through a flushed temporary file in the same folder, under the file's
// update lock. A symbolic link is written through: the file it points to is replaced and the
// link stays. Temporary files left by a writer that was killed are removed first. On failure
// the Error names the file and what went wrong (ReadOnly when the folder cannot be written,
// NotFound when it is missing). Keeps the old file's permissions.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same for a caller that already holds the update lock of `target` (a path without
// links, see resolveLinks) because it read the file first.
Result<void> replaceLockedFile(const std::filesystem::path& target, std::string_view bytes);

// The file a path stands for: symbolic links followed to their end (the last name may be
// missing). A loop of links gives the path as it was.
std::filesystem::path resolveLinks(const std::filesystem::path& path);

// The kind of a failed create, write, rename or remove: ReadOnly when the system refuses
// writing there, NotFound when the folder is missing, else Io.
ErrorKind writeErrorKind(const std::error_code& ec);

// The lock file of a file: ".NAME.lock" in the same folder.
std::filesystem::path lockFilePath(const std::filesystem::path& file);

// Holds the update lock of one file (pass a path without links) while it lives; waits while
// another writer holds it.
class FileUpdateLock {
  public:
    explicit FileUpdateLock(const std::filesystem::path& file);
    bool held() const { return lock_.held(); }
    // Why the lock could not be taken (the folder is missing or not writable), naming the file.
    const std::optional<Error>& error() const { return error_; }

  private:
    platform::ExclusiveFileLock lock_;
    std::optional<Error> error_;
};

// Reads a whole file. Fails with NotFound when it does not exist, Denied when it may not be
// read, Io when reading breaks off.
Result<std::string> readWholeFile(const std::filesystem::path& path);
// Reads at most maxBytes from the start of a file; fails as readWholeFile does.
Result<std::string> readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes);

// The "read-only attribute" of a file, as the Windows programs these files come from knew it:
// a file without the owner's write permission. Checking the permission bit rather than asking
// the system whether we may write keeps the meaning the same for every user, root included.
bool hasReadOnlyAttribute(const std::filesystem::path& path);
// Gives the owner write permission. True when the file has no read-only attribute afterwards.
bool clearReadOnlyAttribute(const std::filesystem::path& path);

// A fresh temporary path beside `path` (same folder, so a rename stays on one file system):
// ".NAME.tmp<tag>". Files written together can share one tag (see newTempTag).
std::filesystem::path siblingTempPath(const std::filesystem::path& path);
std::filesystem::path siblingTempPath(const std::filesystem::path& path, const std::string& tag);
std::string newTempTag();
// The tag of a temporary file of `file`, or nothing when `candidate` is not one.
std::optional<std::string> tempTagOf(const std::filesystem::path& candidate,
                                     const std::filesystem::path& file);

// Removes the temporary files of `file` that a killed writer left beside it. Only for a caller
// holding the file's update lock, so that no running writer loses its temporary file.
void removeStrayTempFiles(const std::filesystem::path& file);

} // namespace halvane::app