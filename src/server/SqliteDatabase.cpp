#include "server/SqliteDatabase.h"

#include <sqlite3.h>

#include "server/StorageError.h"

namespace {

// SQLite writes "?NNN" for numbered parameters; our statements use "$NNN" like PostgreSQL.
std::string ToSqliteParameters(std::string_view sql) {
    std::string out(sql);
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '$' && out[i + 1] >= '0' && out[i + 1] <= '9') out[i] = '?';
    }
    return out;
}

bool IsUnavailable(int code) {
    // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path, int busyTimeoutMs,
                               std::shared_ptr<std::mutex> writeLock)
    : _writeMutex(std::move(writeLock)), _transactionLock(*_writeMutex, std::defer_lock) {
    int rc = sqlite3_open_v2(path.c_str(), &_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and must be closed
        // here, because the destructor does not run when a constructor throws.
        std::string msg = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw StorageUnavailable("cannot open " + path + ": " + msg);
    }
    sqlite3_busy_timeout(_db, busyTimeoutMs);
    sqlite3_extended_result_codes(_db, 1);
    try {
        // synchronous and foreign_keys belong to the connection, not the file, so each new
        // connection sets them. NORMAL matches the initial _durable of false.
        ExecuteScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    } catch (...) {
        sqlite3_close(_db);
        _db = nullptr;
        throw;
    }
}

SqliteDatabase::~SqliteDatabase() {
    // Statements go first: sqlite3_close refuses to close a connection that still has prepared
    // statements.
    for (auto& [sql, stmt] : _statements) sqlite3_finalize(stmt);
    if (_db) sqlite3_close(_db);
}

void SqliteDatabase::Fail(int code, const std::string& context) {
    std::string msg = context + ": " + sqlite3_errmsg(_db);
    if (IsUnavailable(code)) {
        // Busy and locked just mean that someone else is in the way, so the connection stays
        // usable. The other unavailable codes mark it unhealthy for good, since nothing here sets
        // _healthy back.
        if ((code & 0xff) != SQLITE_BUSY && (code & 0xff) != SQLITE_LOCKED) _healthy = false;
        throw StorageUnavailable(msg);
    }
    throw StorageError(msg);
}

sqlite3_stmt* SqliteDatabase::Prepare(std::string_view sql) {
    std::string key(sql);
    auto it = _statements.find(key);
    if (it != _statements.end()) return it->second;
    std::string text = ToSqliteParameters(sql);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "prepare");
    _statements.emplace(std::move(key), stmt);
    return stmt;
}

void SqliteDatabase::BeginWrite() {
    _transactionLock.lock();
    try {
        Execute("BEGIN IMMEDIATE");
    } catch (...) {
        // If BEGIN itself failed, Execute has already released the lock on its way out, and
        // unlocking a lock that is not owned would throw.
        if (_transactionLock.owns_lock()) _transactionLock.unlock();
        throw;
    }
}

void SqliteDatabase::Rollback() noexcept {
    Database::Rollback();
    // A transaction that would not end must not keep the other writers waiting: the pool drops this
    // connection, and closing it ends the transaction.
    if (!sqlite3_get_autocommit(_db)) _healthy = false;
    if (_transactionLock.owns_lock()) _transactionLock.unlock();
}

void SqliteDatabase::SetDurableCommits(bool durable) {
    // SQLite refuses to change synchronous inside a transaction, so a switch has to come before
    // BeginWrite.
    if (durable == _durable) return;
    ExecuteScript(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    _durable = durable;
}

SqlResult SqliteDatabase::Execute(std::string_view sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* stmt = Prepare(sql);
    // A write outside a transaction of ours queues like a transaction does.
    std::unique_lock<std::mutex> statementLock(*_writeMutex, std::defer_lock);
    // The mutex is not recursive: locking it again inside our own transaction would deadlock.
    if (!_transactionLock.owns_lock() && !sqlite3_stmt_readonly(stmt)) statementLock.lock();
    // Runs on every way out, exceptions included. Autocommit is back on once a COMMIT or ROLLBACK
    // has ended the transaction, and then the next writer may go; between its statements the lock
    // stays held.
    struct EndOfTransaction {
        SqliteDatabase& Db;
        ~EndOfTransaction() {
            if (Db._transactionLock.owns_lock() && sqlite3_get_autocommit(Db._db))
                Db._transactionLock.unlock();
        }
    } endOfTransaction{*this};
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // SQLite gives the highest parameter number, so a "$1" used twice still takes one value.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt)) {
        throw StorageError("statement expects " + std::to_string(sqlite3_bind_parameter_count(stmt)) +
                           " parameters, got " + std::to_string(params.size()));
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::int64_t>(params[i])) {
            rc = sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(params[i]));
        } else if (std::holds_alternative<double>(params[i])) {
            rc = sqlite3_bind_double(stmt, index, std::get<double>(params[i]));
        } else if (std::holds_alternative<std::string>(params[i])) {
            const std::string& s = std::get<std::string>(params[i]);
            rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(stmt, index);
        }
        if (rc != SQLITE_OK) Fail(rc, "bind");
    }
    SqlResult result;
    const int columns = sqlite3_column_count(stmt);
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            // The reset ends the failed statement before Fail throws; it repeats the step's error,
            // so sqlite3_errmsg still has the message.
            sqlite3_reset(stmt);
            Fail(rc, "step");
        }
        SqlRow row;
        row.Columns.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                row.Columns.emplace_back(std::nullopt);
            } else {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                // The length is asked for after the text, because sqlite3_column_text may first
                // convert a number; it also keeps zero bytes inside the value.
                int bytes = sqlite3_column_bytes(stmt, c);
                row.Columns.emplace_back(
                    std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)));
            }
        }
        result.Rows.push_back(std::move(row));
    }
    // SQLite updates this count for INSERT, UPDATE and DELETE alone, so Affected has no meaning
    // after other statements.
    result.Affected = sqlite3_changes(_db);
    sqlite3_reset(stmt);
    return result;
}

void SqliteDatabase::ExecuteScript(std::string_view sql) {
    std::string text(sql);
    char* error = nullptr;
    int rc = sqlite3_exec(_db, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string msg = error ? error : "script failed";
        sqlite3_free(error);
        if (IsUnavailable(rc)) throw StorageUnavailable(msg);
        throw StorageError(msg);
    }
}

std::string SqliteDatabase::Copy(const std::string& from, const std::string& to, int busyTimeoutMs) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    std::string error;
    if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + from + ": " + sqlite3_errmsg(source);
    } else if (sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
               SQLITE_OK) {
        error = "cannot open " + to + ": " + sqlite3_errmsg(target);
    } else {
        sqlite3_busy_timeout(source, busyTimeoutMs);
        sqlite3_busy_timeout(target, busyTimeoutMs);
        if (sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main")) {
            int rc;
            // In steps, so the server's writers wait at most one step for the copy's read lock.
            while ((rc = sqlite3_backup_step(backup, 256)) == SQLITE_OK || rc == SQLITE_BUSY ||
                   rc == SQLITE_LOCKED)
                sqlite3_sleep(rc == SQLITE_OK ? 0 : 10);
            if (rc != SQLITE_DONE) error = std::string("copy failed: ") + sqlite3_errstr(rc);
            sqlite3_backup_finish(backup);
        } else {
            error = std::string("copy failed: ") + sqlite3_errmsg(target);
        }
    }
    sqlite3_close(source);
    sqlite3_close(target);
    return error;
}
