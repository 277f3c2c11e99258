#pragma once
// A connection to the backend's SQLite file (WAL, full sync, a busy timeout so concurrent writers
// wait for each other). Prepared statements are cached per connection.

#include <memory>
#include <string>
#include <unordered_map>

#include "server/Database.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteDatabase : public Database {
public:
    /// Opens (creating if needed) the file at `path`; throws StorageUnavailable when it cannot.
    SqliteDatabase(const std::string& path, int busyTimeoutMs);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
    SqlResult Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) override;
    void ExecuteScript(std::string_view sql) override;
    void BeginWrite() override { Execute("BEGIN IMMEDIATE"); }
    bool IsHealthy() const override { return _db != nullptr && _healthy; }

private:
    sqlite3_stmt* Prepare(std::string_view sql);
    [[noreturn]] void Fail(int code, const std::string& context);

    sqlite3* _db = nullptr;
    bool _healthy = true;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
};
