#pragma once
// The few file-system operations the standard library does not offer: flushing a file and a
// folder to the storage device, an advisory lock between processes, and a file's identity.
// Everything else about files goes through std::filesystem and streams.

#include "core/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::platform {

// Creates `path`, which must not exist yet, writes `bytes` and flushes the content to the
// storage device before returning. On failure the file is removed and the Error names it
// (ReadOnly when the folder or device refuses writing, NotFound when the folder is missing).
Result<void> writeNewFileFlushed(const std::filesystem::path& path, std::string_view bytes);

// Flushes the entries of a folder (names created, renamed or removed in it) to the storage
// device, so that a rename survives a power loss.
Result<void> flushFolder(const std::filesystem::path& folder);

// What tells one version of a file from another without reading it: the file (device and
// inode), its size and its modification and change times in nanoseconds.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `path` names (links followed); nothing when it cannot be examined.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

// An exclusive advisory lock on a lock file, held from construction until destruction. Every
// process and thread that locks the same lock file waits for the holder to release it. The
// lock file is created when missing and removed when the lock is released (one left by a
// killed holder is taken over and removed by the next).
class ExclusiveFileLock {
  public:
    // Blocks until the lock is held, or fails (error() says why: the lock file cannot be
    // created or opened).
    explicit ExclusiveFileLock(const std::filesystem::path& lockFile);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    bool held() const { return handle_ >= 0; }
    const std::optional<Error>& error() const { return error_; }

  private:
    std::filesystem::path path_;
    int handle_ = -1;
    std::optional<Error> error_;
};

} // namespace halvane::platform
