#pragma once
// The backend's schema as numbered migrations, the same for SQLite and PostgreSQL. Each one runs once,
// in order, in its own transaction, recorded in "schema_migrations"; a start applies whatever is missing.

class Database;

class Migrations {
public:
    /// Applies the migrations the database lacks; returns the schema version it ends at. Two servers
    /// starting at once on PostgreSQL take turns (an advisory lock), so each step runs once.
    static int Apply(Database& db);
    /// The newest schema version this build knows.
    static int Latest();
};
