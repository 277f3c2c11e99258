#include "server/DatabaseBackup.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "server/ServerSettings.h"
#include "server/SqliteDatabase.h"

extern char** environ;

namespace {

/// Runs `program` (looked up in PATH) with `args`; an error text naming it, "" when it exits 0.
std::string Run(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return "cannot run " + program + " (install the postgresql-client package)";
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return program + " could not be waited for";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return program + " failed (exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
               ")";
    return "";
}

/// A SQLite database file, by its header.
bool IsOurSqliteFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[16] = {};
    const bool sqlite =
        std::fread(magic, 1, sizeof magic, f) == sizeof magic && std::string(magic, 15) == "SQLite format 3";
    std::fclose(f);
    return sqlite;
}

}  // namespace

std::string DatabaseBackup::Backup(const ServerSettings& settings, const std::string& file) {
    if (settings.UsesPostgres())
        return Run("pg_dump",
                   {"--format=custom", "--no-owner", "--file=" + file, "--dbname=" + settings.Database});
    const std::string temporary = file + ".partial";
    std::filesystem::remove(temporary);
    std::string error =
        SqliteDatabase::Copy(settings.SqlitePath(), temporary, settings.SqliteBusyTimeoutMillis);
    std::error_code ec;
    if (error.empty()) std::filesystem::rename(temporary, file, ec);
    if (ec) error = "cannot write " + file + ": " + ec.message();
    if (!error.empty()) std::filesystem::remove(temporary, ec);
    return error;
}

std::string DatabaseBackup::Restore(const ServerSettings& settings, const std::string& file) {
    if (settings.UsesPostgres())
        return Run("pg_restore", {"--clean", "--if-exists", "--no-owner", "--single-transaction",
                                  "--dbname=" + settings.Database, file});
    if (!IsOurSqliteFile(file)) return file + " is not a SQLite backup";
    const std::string path = settings.SqlitePath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return SqliteDatabase::Copy(file, path, settings.SqliteBusyTimeoutMillis);
}
