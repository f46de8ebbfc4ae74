#include "core/platform/PlatformFiles.h"

#include "core/platform/PlatformMessages.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace halvane::platform {
namespace {

// The kind a window can act on for the errno of a failed write, flush or lock.
ErrorKind writeFailureKind(int code) {
    switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorKind::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return ErrorKind::NotFound;
    default:
        return ErrorKind::Io;
    }
}

Error systemError(const MessageTemplate& what, const std::filesystem::path& path) {
    const int code = errno;
    return keyedError(writeFailureKind(code), path.string(), what,
                      {path.string(), std::strerror(code)});
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

Result<void> writeNewFileFlushed(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return systemError(messages::kFileCannotWrite, path);
    std::optional<Error> error;
    std::size_t done = 0;
    while (!error && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = systemError(messages::kFileCannotWrite, path);
        else
            done += static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0)
        error = systemError(messages::kFileCannotFlush, path);
    if (::close(fd) != 0 && !error)
        error = systemError(messages::kFileCannotWrite, path);
    if (error) {
        ::unlink(path.c_str());
        return *error;
    }
    return {};
}

Result<void> flushFolder(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = openRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return systemError(messages::kFolderCannotOpen, dir);
    std::optional<Error> error;
    // Some file systems cannot flush a folder (EINVAL); their renames are as durable as they get.
    if (::fsync(fd) != 0 && errno != EINVAL)
        error = systemError(messages::kFolderCannotFlush, dir);
    ::close(fd);
    if (error)
        return *error;
    return {};
}

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

ExclusiveFileLock::ExclusiveFileLock(const std::filesystem::path& lockFile) : path_(lockFile) {
    // The holder removes the lock file when it is done, so a lock taken on a file that was
    // removed (or replaced) meanwhile protects nothing: take it again on the file now there.
    for (;;) {
        int fd = openRetrying(lockFile.c_str(), O_RDWR | O_CREAT, 0666);
        if (fd < 0 && (errno == EACCES || errno == EROFS)) {
            const int createError = errno;
            fd = openRetrying(lockFile.c_str(), O_RDONLY); // a lock file someone else created
            if (fd < 0 && errno == ENOENT)
                errno = createError; // say why it could not be created
        }
        if (fd < 0) {
            error_ = systemError(messages::kFileCannotLock, lockFile);
            return;
        }
        int rc = 0;
        do {
            rc = ::flock(fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            error_ = systemError(messages::kFileCannotLock, lockFile);
            ::close(fd);
            return;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(lockFile.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            handle_ = fd;
            return;
        }
        ::close(fd);
    }
}

ExclusiveFileLock::~ExclusiveFileLock() {
    if (handle_ < 0)
        return;
    // Removed while still held, so that no one else can be holding it when it disappears.
    ::unlink(path_.c_str());
    ::close(handle_); // closing the last descriptor releases the lock
}

} // namespace halvane::platform
