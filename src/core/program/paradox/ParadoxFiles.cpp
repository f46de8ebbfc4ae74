#include "core/program/paradox/ParadoxFiles.h"

#include "core/app/AtomicFile.h"
#include "core/app/TextEncoding.h"
#include "core/program/FileErrorKinds.h"
#include "core/program/ProgramMessages.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace halvane::program::paradox {
namespace {

namespace fs = std::filesystem;

// Slack allowed beyond what a file's header announces before the file is refused: as much as
// it announces, at least 1 MiB. A table is never near that; a file far larger is not a table
// this program wrote and is not read into memory.
constexpr std::uint64_t kMinimumSlack = std::uint64_t{1} << 20;

bool farLargerThanAnnounced(std::uint64_t actual, std::uint64_t announced) {
    return actual > announced + std::max(announced, kMinimumSlack);
}

std::function<void()>& betweenRenamesHook() {
    static std::function<void()> hook;
    return hook;
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

void removeQuietly(const fs::path& p) {
    std::error_code ignored;
    fs::remove(p, ignored);
}

void copyPermissions(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const auto status = fs::status(from, ec);
    if (!ec && fs::exists(status))
        fs::permissions(to, status.permissions(), ec);
}

std::optional<fs::path> findBlobFile(const fs::path& tablePath) {
    const fs::path expected = blobFilePath(tablePath);
    std::error_code ec;
    if (fs::is_regular_file(expected, ec))
        return expected;
    const fs::path folder = folderOf(tablePath);
    const std::string wanted = expected.filename().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (app::equalsIgnoreCase(it->path().filename().string(), wanted) &&
            it->is_regular_file(ec))
            return it->path();
    }
    return std::nullopt;
}

// `error` with another kind and file; its sentence, key and values stay.
Error reassigned(Error error, ErrorKind kind, std::string file) {
    error.kind = kind;
    error.file = std::move(file);
    return error;
}

// Reads the pair, taking from each file only the bytes its table announces. `dbFile` is the
// table file to read (the table itself, or a finished temporary copy of it); `tablePath` names
// the table in messages and locates its BLOB file.
Result<Table> readPair(const fs::path& dbFile, const fs::path& tablePath) {
    const std::string tableName = tablePath.string();
    std::error_code ec;
    const std::uint64_t dbSize = fs::file_size(dbFile, ec);
    const auto prefix =
        ec ? Result<std::string>(Error{}) : app::readFilePrefix(dbFile, kTableSizePrefix);
    if (!prefix)
        return keyedError(ec ? fileErrorKind(ec, false) : ErrorKind::Io, tableName,
                          messages::kTableCannotRead, {tableName});
    const auto damaged = [](const Error& e, const std::string& file) {
        return keyedError(e.kind, file, messages::kTableProblem, {file, e.message}).because(1, e);
    };
    const auto announced = announcedTableSize(*prefix);
    if (!announced)
        return damaged(announced.error(), tableName);
    if (farLargerThanAnnounced(dbSize, *announced))
        return keyedError(ErrorKind::Damaged, tableName, messages::kTableTooLarge,
                          {tableName, std::to_string(dbSize), std::to_string(*announced)});
    const auto db = app::readFilePrefix(dbFile, *announced);
    if (!db)
        return keyedError(ErrorKind::Io, tableName, messages::kTableCannotRead, {tableName});
    const auto extent = blobFileExtent(*db);
    if (!extent)
        return damaged(extent.error(), tableName);
    std::optional<fs::path> blobPath;
    std::optional<std::string> mb;
    if (*extent > 0)
        blobPath = findBlobFile(tablePath);
    if (blobPath) {
        const std::string blobName = blobPath->string();
        const std::uint64_t mbSize = fs::file_size(*blobPath, ec);
        if (!ec && farLargerThanAnnounced(mbSize, *extent))
            return keyedError(ErrorKind::Damaged, blobName, messages::kTableBlobFileTooLarge,
                              {blobName, std::to_string(mbSize), std::to_string(*extent)});
        if (!ec)
            if (auto read = app::readFilePrefix(*blobPath, static_cast<std::size_t>(*extent)))
                mb = std::move(read).value();
        if (!mb)
            return keyedError(ec ? fileErrorKind(ec, false) : ErrorKind::Io, blobName,
                              messages::kTableBlobFileCannotRead, {blobName});
    }
    auto table = decodeTable(*db, mb ? std::optional<std::string_view>(*mb) : std::nullopt,
                             tableName, (blobPath ? *blobPath : blobFilePath(tablePath)).string());
    if (!table)
        return damaged(table.error(), table.error().file);
    return table;
}

// A save renames the BLOB file into place first and the table second. When it was stopped
// between the two, its table is still beside the table as a finished temporary file (one whose
// BLOB-file partner of the same tag is gone, being renamed already). That file is renamed into
// place when it reads as a whole table with the BLOB file now in place. The caller holds the
// table's update lock.
void finishInterruptedSave(const fs::path& tablePath, const fs::path& dbTarget,
                           const fs::path& mbTarget) {
    struct Candidate {
        fs::path path;
        fs::file_time_type written;
    };
    std::vector<Candidate> candidates;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folderOf(dbTarget), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const auto tag = app::tempTagOf(it->path(), dbTarget);
        std::error_code fileError;
        if (!tag || !it->is_regular_file(fileError) ||
            fs::exists(app::siblingTempPath(mbTarget, *tag), fileError))
            continue;
        candidates.push_back({it->path(), fs::last_write_time(it->path(), fileError)});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.written > b.written; });
    for (const Candidate& candidate : candidates) {
        if (!readPair(candidate.path, tablePath).ok())
            continue;
        fs::rename(candidate.path, dbTarget, ec);
        if (!ec)
            (void)platform::flushFolder(folderOf(dbTarget));
        return;
    }
}

} // namespace

void setBetweenRenamesHookForTests(std::function<void()> hook) {
    betweenRenamesHook() = std::move(hook);
}

fs::path blobFilePath(const fs::path& tablePath) {
    fs::path result = tablePath;
    result.replace_extension(tablePath.extension() == ".db" ? ".mb" : ".MB");
    return result;
}

Result<void> writeTableFiles(const fs::path& tablePath, const Table& table, int blockKiB) {
    const auto encodedTable = encodeTable(table, tablePath.filename().string(), blockKiB);
    if (!encodedTable)
        return keyedError(ErrorKind::RefusedInput, tablePath.string(), messages::kTableCannotSave,
                          {tablePath.string(), encodedTable.error().message})
            .because(1, encodedTable.error());
    const EncodedTable& encoded = *encodedTable;
    // Links are written through, as for every file of user data.
    const fs::path dbTarget = app::resolveLinks(tablePath);
    const fs::path mbTarget = app::resolveLinks(blobFilePath(tablePath));
    const app::FileUpdateLock lock(dbTarget);
    if (!lock.held())
        return reassigned(lock.error() ? *lock.error() : Error{}, writeFailureKind(dbTarget),
                          tablePath.string());
    // A save stopped half-way is finished first, so that the pair on disk opens even when this
    // save fails; then what it and other stopped saves left is removed.
    finishInterruptedSave(tablePath, dbTarget, mbTarget);
    app::removeStrayTempFiles(dbTarget);
    app::removeStrayTempFiles(mbTarget);

    // Both new files are complete and on the storage device before the first rename, so that
    // from then on the table can always be finished from its temporary file.
    const std::string tag = app::newTempTag();
    const fs::path dbTemp = app::siblingTempPath(dbTarget, tag);
    const fs::path mbTemp = app::siblingTempPath(mbTarget, tag);
    Result<void> written = platform::writeNewFileFlushed(mbTemp, encoded.mb);
    if (written)
        written = platform::writeNewFileFlushed(dbTemp, encoded.db);
    if (written) {
        copyPermissions(mbTarget, mbTemp);
        copyPermissions(dbTarget, dbTemp);
        written = platform::flushFolder(folderOf(dbTarget));
    }
    if (written && folderOf(mbTarget) != folderOf(dbTarget))
        written = platform::flushFolder(folderOf(mbTarget));
    if (!written) {
        removeQuietly(mbTemp);
        removeQuietly(dbTemp);
        return reassigned(written.error(), writeFailureKind(dbTarget), tablePath.string());
    }
    std::error_code ec;
    fs::rename(mbTemp, mbTarget, ec);
    if (ec) {
        removeQuietly(mbTemp);
        removeQuietly(dbTemp);
        return keyedError(fileErrorKind(ec, true), mbTarget.string(), messages::kTableCannotReplace,
                          {mbTarget.string(), ec.message()});
    }
    (void)platform::flushFolder(folderOf(mbTarget));
    if (const auto& hook = betweenRenamesHook())
        hook();
    fs::rename(dbTemp, dbTarget, ec);
    if (ec) {
        // The temporary table stays: the next open or save of this table puts it in place.
        return keyedError(fileErrorKind(ec, true), dbTarget.string(),
                          messages::kTableReplaceDeferred, {dbTarget.string(), ec.message()});
    }
    if (auto flushed = platform::flushFolder(folderOf(dbTarget)); !flushed)
        return keyedError(ErrorKind::Io, dbTarget.string(), messages::kTableSavedNotFlushed,
                          {dbTarget.string(), flushed.error().message})
            .because(1, flushed.error());
    return {};
}

Result<Table> readTableFiles(const fs::path& tablePath) {
    // The update lock keeps a save of another process from changing the pair while it is read.
    // Without it (a folder that cannot be written) the pair is read as it stands.
    const fs::path dbTarget = app::resolveLinks(tablePath);
    const app::FileUpdateLock lock(dbTarget);
    if (lock.held())
        finishInterruptedSave(tablePath, dbTarget, app::resolveLinks(blobFilePath(tablePath)));
    std::error_code ec;
    if (!fs::exists(tablePath, ec))
        return keyedError(ErrorKind::NotFound, tablePath.string(), messages::kTableMissing,
                          {tablePath.string()});
    return readPair(tablePath, tablePath);
}

} // namespace halvane::program::paradox
