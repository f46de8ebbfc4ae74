/*
 * Replaces a file's contents by writing a flushed temporary sibling and renaming it over the
 * target, and reads files back whole or in part. writeFileAtomically resolves symbolic links,
 * takes the FileUpdateLock on the resolved path and hands over to replaceLockedFile.
 * replaceLockedFile clears temporaries that dead writers left, then writes, copies permissions,
 * renames and flushes the folder. siblingTempPath builds temporary names from newTempTag, and
 * tempTagOf recognises them again, so both must keep one format. The readers turn open failures
 * into NotFound, Damaged or Denied errors through cannotOpen.
 */
#include "core/app/AtomicFile.h"

#include "core/app/AppMessages.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

namespace halvane::app {
namespace fs = std::filesystem;

namespace {

// Bounds resolveLinks so that a loop of links ends; after this many hops the given path is
// returned unchanged.
constexpr int kMaxLinkHops = 40;

fs::path folderOf(const fs::path& file) {
    // A bare file name has no parent, so "." stands for the current folder, which is where the
    // listing and the flush must look.
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// These are exactly the characters newTempTag emits, since std::hex stays set on the stream for
// all three numbers.
bool isTagCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
}

} // namespace

std::string newTempTag() {
    // Clock, a per-process random salt and a counter: unique within the process and, in
    // practice, between processes writing beside the same file.
    static const unsigned salt = std::random_device{}();
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    std::ostringstream tag;
    tag << std::hex << stamp << "-" << salt << "-" << counter++;
    return tag.str();
}

// For "Regedit/A.ini" and tag "1f-2a-0" this gives "Regedit/.A.ini.tmp1f-2a-0", a hidden name in
// the same folder.
fs::path siblingTempPath(const fs::path& path, const std::string& tag) {
    return path.parent_path() / ("." + path.filename().string() + ".tmp" + tag);
}

fs::path siblingTempPath(const fs::path& path) {
    return siblingTempPath(path, newTempTag());
}

std::optional<std::string> tempTagOf(const fs::path& candidate, const fs::path& file) {
    const std::string name = candidate.filename().string();
    const std::string prefix = "." + file.filename().string() + ".tmp";
    // The tag must not be empty, so ".A.ini.tmp" itself is refused; ".A.ini.tmp.bak" fails the
    // character test on '.' and 'k'.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string tag = name.substr(prefix.size());
    for (char c : tag)
        if (!isTagCharacter(c))
            return std::nullopt;
    return tag;
}

void removeStrayTempFiles(const fs::path& file) {
    std::error_code ec;
    // An error while listing ends the loop quietly, and a failed removal is ignored; only regular
    // files are removed.
    for (auto it = fs::directory_iterator(folderOf(file), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (tempTagOf(it->path(), file) && it->is_regular_file(typeError)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

fs::path resolveLinks(const fs::path& path) {
    fs::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        // A non-link or a status error ends the walk at the current path, so the last name may be
        // missing.
        if (!fs::is_symlink(fs::symlink_status(current, ec)) || ec)
            return current;
        const fs::path target = fs::read_symlink(current, ec);
        if (ec)
            return current;
        // A relative target is taken from the link's own folder: the link "d/l" pointing to "x"
        // continues at "d/x".
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return path;
}

ErrorKind writeErrorKind(const std::error_code& ec) {
    if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system ||
        ec == std::errc::operation_not_permitted)
        return ErrorKind::ReadOnly;
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return ErrorKind::NotFound;
    return ErrorKind::Io;
}

fs::path lockFilePath(const fs::path& file) {
    return file.parent_path() / ("." + file.filename().string() + ".lock");
}

FileUpdateLock::FileUpdateLock(const fs::path& file) : lock_(lockFilePath(file)) {
    // lock_ takes the lock as it is built; when that failed, a missing folder is told apart from
    // any other refusal, whose kind is copied from the lock's error, or Io when there is none.
    if (lock_.held())
        return;
    std::error_code ec;
    if (!fs::is_directory(folderOf(file), ec))
        error_ = keyedError(ErrorKind::NotFound, file.string(), messages::kFileWriteNoFolder,
                            {file.string(), folderOf(file).string()});
    else
        error_ =
            keyedError(lock_.error() ? lock_.error()->kind : ErrorKind::Io, file.string(),
                       messages::kFileWriteRefused,
                       {file.string(), lock_.error() ? lock_.error()->message : std::string()});
}

Result<void> replaceLockedFile(const fs::path& target, std::string_view bytes) {
    // Relies on the caller holding the update lock, as removeStrayTempFiles requires.
    removeStrayTempFiles(target);
    const fs::path temp = siblingTempPath(target);
    if (auto written = platform::writeNewFileFlushed(temp, bytes); !written) {
        Error error = written.error();
        error.file = target.string();
        return error;
    }
    std::error_code ec;
    const auto oldStatus = fs::status(target, ec);
    // An existing file passes its permission bits to the temporary before the rename, so the
    // replacement keeps them.
    if (!ec && fs::exists(oldStatus))
        fs::permissions(temp, oldStatus.permissions(), ec);
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return keyedError(writeErrorKind(ec), target.string(), messages::kFileReplaceFailed,
                          {target.string(), ec.message()});
    }
    // The folder flush makes the rename itself durable; if the flush fails, the new contents are
    // already in place, so the error says that and keeps the flush error as its cause.
    if (auto flushed = platform::flushFolder(folderOf(target)); !flushed)
        return keyedError(ErrorKind::Io, target.string(), messages::kFileNotDurable,
                          {target.string(), flushed.error().message})
            .because(1, flushed.error());
    return {};
}

Result<void> writeFileAtomically(const fs::path& path, std::string_view bytes) {
    // Resolving first puts the lock file and the temporary beside the real file, so the rename
    // replaces that file and not the link.
    const fs::path target = resolveLinks(path);
    const FileUpdateLock lock(target);
    if (!lock.held())
        return *lock.error();
    return replaceLockedFile(target, bytes);
}

bool hasReadOnlyAttribute(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        return false;
    return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool clearReadOnlyAttribute(const fs::path& path) {
    if (!hasReadOnlyAttribute(path))
        return true;
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    // Success needs both no error and the bit really present afterwards; a missing file has
    // already returned true above.
    return !ec && !hasReadOnlyAttribute(path);
}

namespace {

// Why a file could not be opened for reading, naming it.
Error cannotOpen(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // The status error is not looked at: a failed status reads as not existing, so the result is
    // NotFound.
    if (!fs::exists(status))
        return keyedError(ErrorKind::NotFound, path.string(), messages::kFileReadMissing,
                          {path.string()});
    if (fs::is_directory(status))
        return keyedError(ErrorKind::Damaged, path.string(), messages::kFileReadFolder,
                          {path.string()});
    return keyedError(ErrorKind::Denied, path.string(), messages::kFileReadDenied, {path.string()});
}

Error cannotRead(const fs::path& path) {
    return keyedError(ErrorKind::Io, path.string(), messages::kFileReadFailed, {path.string()});
}

} // namespace

Result<std::string> readWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return cannotOpen(path);
    // Read in one piece when the size is known; a file that grows meanwhile is read to its end.
    std::error_code ec;
    // When the size is unknown or zero, the stream is read to its end below.
    const std::uintmax_t size = fs::file_size(path, ec);
    std::string bytes;
    if (!ec && size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        // Trimmed to what was really read: a file that reported 100 bytes but shrank to 60 leaves
        // gcount at 60 and sets failbit, and those 60 bytes are returned just below.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad())
            return cannotRead(path);
        if (!in)
            return bytes;
    }
    // Reached with the stream still good after a full read, or with no size known; if the 100-byte
    // file has grown to 150, the remaining 50 bytes are appended.
    std::ostringstream rest;
    rest << in.rdbuf();
    if (in.bad())
        return cannotRead(path);
    bytes += rest.str();
    return bytes;
}

Result<std::string> readFilePrefix(const fs::path& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return cannotOpen(path);
    std::string bytes;
    constexpr std::size_t kStep = 1 << 20; // grow as the file really holds bytes
    // A large maxBytes never allocates more than one step past what the file holds; maxBytes 0
    // reads nothing.
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(kStep, maxBytes - bytes.size());
        const std::size_t at = bytes.size();
        bytes.resize(at + want);
        in.read(bytes.data() + at, static_cast<std::streamsize>(want));
        bytes.resize(at + static_cast<std::size_t>(in.gcount()));
        // End of file sets failbit and ends the loop with what was read: with maxBytes at 3 MiB
        // and a 1.5 MiB file, the second step gets 0.5 MiB and stops.
        if (!in) {
            if (in.bad())
                return cannotRead(path);
            break;
        }
    }
    return bytes;
}

} // namespace halvane::app
