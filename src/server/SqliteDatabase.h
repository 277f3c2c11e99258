#pragma once
// A connection to the backend's SQLite file (WAL). Writers of one process queue on a shared mutex
// (SQLite's own busy wait sleeps in steps of up to 100 ms); the busy timeout covers other processes.
// Commits are synced to disk when durable commits are asked for (purchases), else at the next one
// that is. Prepared statements are cached per connection.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/Database.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteDatabase : public Database {
public:
    /// Opens (creating if needed) the file at `path`; throws StorageUnavailable when it cannot.
    /// `writeLock` is shared by every connection of this process to the same file.
    SqliteDatabase(const std::string& path, int busyTimeoutMs, std::shared_ptr<std::mutex> writeLock);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
    SqlResult Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) override;
    void ExecuteScript(std::string_view sql) override;
    void BeginWrite() override;
    void SetDurableCommits(bool durable) override;
    void Rollback() noexcept override;
    bool IsHealthy() const override { return _db != nullptr && _healthy; }

    /// Copies the database at `from` into the file `to` with SQLite's online backup (consistent while
    /// others write to `from`); returns an error text, "" when it went well.
    static std::string Copy(const std::string& from, const std::string& to, int busyTimeoutMs);

private:
    sqlite3_stmt* Prepare(std::string_view sql);
    [[noreturn]] void Fail(int code, const std::string& context);

    sqlite3* _db = nullptr;
    bool _healthy = true;
    bool _durable = false;
    std::shared_ptr<std::mutex> _writeMutex;
    std::unique_lock<std::mutex> _transactionLock;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
};
