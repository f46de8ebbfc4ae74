#pragma once
// A thin RAII layer over the SQLite C API for the history store: one connection, prepared
// statements with bound parameters only (no value is ever spliced into statement text), and
// errors turned into sentences that say which file and what to do.

#include "core/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace halvane::program::sqlite {

// Failures of this layer are thrown as halvane::ErrorException, which only the history store
// sees: it catches it at its public functions and returns error() (the kind, the database file
// and the sentence).

class Database {
  public:
    // Opens (creating when `create`) the file; read-only when `readOnly`. Throws ErrorException.
    Database(const std::filesystem::path& path, bool create, bool readOnly, int busyTimeoutMs);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs statements that take no parameter (schema, transactions).
    void execute(std::string_view sql);
    std::int64_t lastInsertId() const;
    // The error for the connection's last failure, as a sentence.
    [[noreturn]] void fail(int code, std::string_view doing) const;

    sqlite3* handle() const { return db_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
};

class Statement {
  public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1.
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    // True while a row is available.
    bool step();
    void run(); // steps to the end
    int columns() const;
    // Columns are numbered from 0 here (column position 1 of a table is index 0).
    std::string text(int column) const;
    std::int64_t integer(int column) const;

  private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back when left without commit().
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& db_;
    bool done_ = false;
};

} // namespace halvane::program::sqlite
