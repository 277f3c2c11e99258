#pragma once
// One connection to the backend's database. Two implementations (SQLite, PostgreSQL) run the same
// statements: SQL text with $1..$n placeholders and bound values, never values spliced into the text.

#include <string>
#include <string_view>
#include <vector>

#include "server/SqlValue.h"

enum class SqlDialect { Sqlite, Postgres };

class Database {
public:
    virtual ~Database() = default;

    virtual SqlDialect Dialect() const = 0;
    /// Runs one statement with `params` bound to $1..$n. Throws StorageUnavailable when the database
    /// cannot be reached or is busy past its timeout, StorageError for a faulty statement.
    virtual SqlResult Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    /// Runs a script of several statements without parameters (migrations only).
    virtual void ExecuteScript(std::string_view sql) = 0;
    /// Starts a transaction that will write (SQLite takes its write lock at once, so two writers never
    /// deadlock upgrading their locks).
    virtual void BeginWrite() = 0;
    /// Whether the next commits must reach the disk before they return (purchases) or may ride on the
    /// next synced commit (reports, events). SQLite honours it; PostgreSQL always syncs its commits.
    virtual void SetDurableCommits(bool durable) { (void)durable; }
    /// False once the connection is known to be broken; the pool then drops it.
    virtual bool IsHealthy() const = 0;

    void Commit() { Execute("COMMIT"); }
    virtual void Rollback() noexcept;
};

/// Rolls the transaction back unless Commit was called; every write path uses one.
class SqlTransaction {
public:
    explicit SqlTransaction(Database& db) : _db(db) { _db.BeginWrite(); }
    ~SqlTransaction() {
        if (!_done) _db.Rollback();
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void Commit() {
        _db.Commit();
        _done = true;
    }

private:
    Database& _db;
    bool _done = false;
};
