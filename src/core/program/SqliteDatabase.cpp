/*
 * Wraps one SQLite connection, its prepared statements and an immediate transaction, and turns
 * each failing result code into an ErrorException that names the database file. Database opens the
 * file and owns the handle. Statement prepares against that handle and reports failures through
 * Database::fail. Transaction begins when constructed and rolls back in its destructor unless
 * commit() ran. Statements and transactions keep a reference to the Database, so it must outlive
 * them.
 */
#include "core/program/SqliteDatabase.h"

#include "core/program/ProgramMessages.h"

#include <sqlite3.h>

namespace halvane::program::sqlite {
namespace {

// What a window can do about a failure with this result code.
ErrorKind kindOf(int code, const std::filesystem::path& path, std::string_view detail) {
    // Extended result codes are turned on after opening, so only the low byte, the primary code,
    // is compared; every busy or I/O subtype falls into its primary case.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorKind::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return ErrorKind::ReadOnly;
    case SQLITE_AUTH:
        return ErrorKind::Denied;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ErrorKind::Damaged;
    case SQLITE_CANTOPEN: {
        std::error_code ec;
        // A path without a parent is checked against the current folder.
        const auto folder =
            path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        // If the folder exists, the file itself could not be opened and counts as Denied; a
        // missing folder means the file is NotFound.
        return std::filesystem::is_directory(folder, ec) ? ErrorKind::Denied : ErrorKind::NotFound;
    }
    case SQLITE_ERROR:
        // A database without the tables of a history is not one this program can use.
        return detail.rfind("no such table", 0) == 0 ? ErrorKind::Damaged : ErrorKind::Io;
    default:
        return ErrorKind::Io;
    }
}

} // namespace

Database::Database(const std::filesystem::path& path, bool create, bool readOnly, int busyTimeoutMs)
    : path_(path) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // A read-only open never gets the create flag, so a missing file fails even when `create` is
    // set.
    if (create && !readOnly)
        flags |= SQLITE_OPEN_CREATE;
    const int rc =
        sqlite3_open_v2(path.string().c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can leave a handle even on failure; its message is more specific than
        // the code's generic text, and the handle must still be closed.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw ErrorException(keyedError(kindOf(rc, path, message), path.string(),
                                        messages::kHistoryDatabaseCannotOpen,
                                        {path.string(), message}));
    }
    // Later failures then carry extended codes, which kindOf and fail mask back to primary codes.
    sqlite3_extended_result_codes(db_, 1);
    // A statement waits up to busyTimeoutMs for another connection's lock before it fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::fail(int code, std::string_view doing) const {
    const std::string file = path_.string();
    const std::string detail = sqlite3_errmsg(db_);
    const ErrorKind kind = kindOf(code, path_, detail);
    const auto failure = [&](const MessageTemplate& sentence) {
        return ErrorException(keyedError(kind, file, sentence, {file, detail}));
    };
    // Known primary codes get a sentence of their own; any other code gets the general sentence,
    // which also says what was being done, such as the SQL text.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw failure(messages::kHistoryDatabaseLocked);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        throw failure(messages::kHistoryDatabaseReadOnly);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw failure(messages::kHistoryDatabaseDamaged);
    case SQLITE_FULL:
    case SQLITE_IOERR:
        throw failure(messages::kHistoryDatabaseCannotWrite);
    case SQLITE_CANTOPEN:
        throw failure(messages::kHistoryDatabaseCannotOpenBecause);
    default:
        throw ErrorException(keyedError(kind, file, messages::kHistoryDatabaseFailed,
                                        {file, std::string(doing), detail}));
    }
}

void Database::execute(std::string_view sql) {
    // sqlite3_exec needs a NUL-terminated string, so the view is copied; statements separated by
    // semicolons run in turn.
    const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(sqlite3_extended_errcode(db_), sql);
}

std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
    const int rc =
        sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        db.fail(sqlite3_extended_errcode(db.handle()), sql);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, std::string_view text) {
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        db_.fail(sqlite3_extended_errcode(db_.handle()), "binding a value");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        db_.fail(sqlite3_extended_errcode(db_.handle()), "binding a value");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other result ends in fail(), which never returns; the statement's SQL serves as what was
    // being done.
    db_.fail(rc, sqlite3_sql(stmt_));
}

void Statement::run() {
    while (step()) {
    }
}

int Statement::columns() const {
    return sqlite3_column_count(stmt_);
}

std::string Statement::text(int column) const {
    const auto* p = sqlite3_column_text(stmt_, column);
    // A NULL column gives an empty string; the byte count is read after sqlite3_column_text, so
    // embedded NUL bytes are kept.
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

Transaction::Transaction(Database& db) : db_(db) {
    // IMMEDIATE takes the write lock at once, so a competing writer fails here, after the busy
    // timeout, rather than partway through.
    db_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_)
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    // If COMMIT throws, done_ stays false and the destructor rolls back.
    db_.execute("COMMIT");
    done_ = true;
}

} // namespace halvane::program::sqlite
