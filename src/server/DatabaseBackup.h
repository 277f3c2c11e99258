#pragma once
// Backing up the backend's database while the server runs, and restoring it: SQLite with its online
// backup into a file of its own (written beside the target and renamed, so a failed copy leaves no
// half file), PostgreSQL with pg_dump's custom format and pg_restore. The database tools are run
// with their arguments as a list, never through a shell.

#include <string>

struct ServerSettings;

class DatabaseBackup {
public:
    /// Writes a backup of the settings' database to `file`; an error text, "" when it went well.
    static std::string Backup(const ServerSettings& settings, const std::string& file);
    /// Replaces the settings' database with the backup in `file` (stop the servers first).
    static std::string Restore(const ServerSettings& settings, const std::string& file);
};
