#pragma once
// A connection to PostgreSQL through libpq. Values travel as text parameters of PQexecParams; the
// server infers their types from the statement. A lost connection marks itself unhealthy.

#include <string>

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

private:
    pg_conn* _conn = nullptr;
};
