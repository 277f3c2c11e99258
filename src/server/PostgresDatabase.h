#pragma once
// A connection to PostgreSQL through libpq. Values travel as text parameters; the server infers their
// types from the statement. A statement with parameters is prepared once per connection and then
// only executed (the connection keeps a bounded number). A lost connection marks itself unhealthy.

#include <string>
#include <unordered_map>

#include "server/Database.h"

struct pg_conn;

class PostgresDatabase : public Database {
public:
    /// Connects to `url` (a postgresql:// URL); throws StorageUnavailable when it cannot.
    PostgresDatabase(const std::string& url, int connectTimeoutSeconds);
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Postgres; }
    SqlResult Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) override;
    void ExecuteScript(std::string_view sql) override;
    void BeginWrite() override { Execute("BEGIN"); }
    bool IsHealthy() const override;

    /// Statements prepared on one connection at most; others are sent whole each time.
    static constexpr std::size_t MAX_PREPARED = 128;

private:
    pg_conn* _conn = nullptr;
    /// Statement text -> its prepared name on this connection.
    std::unordered_map<std::string, std::string> _prepared;
};
