/*
 * Keeps the whole table in memory and writes changed keys back to SQLite in one transaction per
 * flush. Opening reads the rows into `_values`; later reads are answered from that map, and
 * changes go into it with their keys noted in `_dirty` until Flush has Commit write them. A failed
 * flush keeps `_dirty`, and repeated failures other than a full disk make Recover write every
 * value to a fresh file and swap it in. Open finishes such a swap if it was cut short. Flush
 * refuses to write a store that came from OpenReadOnly.
 */
#include "platform/storage/SqliteKeyValueStore.h"

#include <filesystem>

#include <sqlite3.h>

#include "platform/log/Log.h"

namespace {
// Runs SQL that returns no rows of interest. `error` and `code` are set only on failure, and
// either may be null; the extended code is read at once, before another call on the connection can
// replace it.
bool Exec(sqlite3* db, const char* sql, std::string* error, int* code = nullptr) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) return true;
    if (error) *error = msg ? msg : sqlite3_errmsg(db);
    if (code) *code = sqlite3_extended_errcode(db);
    sqlite3_free(msg);
    return false;
}

// SQLite usually hands back a handle even when opening fails, and it has to be closed too. Closing
// null, the out-of-memory case, does nothing.
sqlite3* OpenDb(const std::string& path, int flags, const char* vfs, std::string* error,
                int busyTimeoutMs = SqliteKeyValueStore::BUSY_TIMEOUT_MS) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, vfs) != SQLITE_OK) {
        if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return db;
}

const char* VfsOrNull(const std::string& vfs) {
    return vfs.empty() ? nullptr : vfs.c_str();
}

/// `path` with the characters a URI gives a meaning escaped.
std::string UriPath(const std::string& path) {
    // Unescaped, a '?' in a file name would start the URI's parameters. As 0x3F it becomes "%3F":
    // the high four bits give 3, the low four give 15, which is F.
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

/// "<path>.damaged", or "<path>.damaged.N" when earlier ones are kept.
std::string FreeAsideName(const std::string& path) {
    // Counting starts at 2, so the names run ".damaged", ".damaged.2", ".damaged.3", and a file
    // kept earlier is not overwritten.
    std::error_code ec;
    std::string name = path + ".damaged";
    for (int n = 2; std::filesystem::exists(name, ec); ++n) name = path + ".damaged." + std::to_string(n);
    return name;
}
}  // namespace

std::shared_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::string& path, std::string* error,
                                                               const char* vfs) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    // A kill while a damaged file was being replaced: the fresh copy is complete, put it in place.
    if (!std::filesystem::exists(path, ec) && std::filesystem::exists(path + FRESH_SUFFIX, ec))
        std::filesystem::rename(path + FRESH_SUFFIX, path, ec);

    auto store = std::shared_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore());
    store->_path = path;
    store->_vfs = vfs ? vfs : "";
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string why;
    store->_db = OpenDb(path, flags, vfs, &why);
    // SQLite reads the file lazily, so one that is no database may open without complaint and fail
    // only in Load.
    if (store->_db && store->Load(&why)) return store;

    // Not a store we can read: keep the file for support, start a new one.
    Log::Error("Key-value store " + path + " unreadable (" + why + "), starting a new one");
    if (store->_db) sqlite3_close(store->_db);
    store->_db = nullptr;
    std::filesystem::rename(path, path + ".corrupt", ec);
    // SQLite would take a journal left under this name for the new file's own, so the old ones
    // have to go before the path is opened again.
    std::filesystem::remove(path + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    store->_values.clear();
    store->_db = OpenDb(path, flags, vfs, &why);
    if (store->_db && store->Load(&why)) return store;
    if (error) *error = why;
    return nullptr;
}

std::shared_ptr<SqliteKeyValueStore> SqliteKeyValueStore::OpenReadOnly(const std::string& path,
                                                                       std::string* error) {
    auto store = std::shared_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore());
    store->_path = path;
    store->_readOnly = true;
    std::string why;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (error) *error = "no such file";
        return nullptr;
    }
    // With no journal beside it the file holds every commit: read it as immutable, so not even
    // the journal files appear. With a journal, its commits count, so it is read through it.
    const bool journal =
        std::filesystem::exists(path + "-wal", ec) || std::filesystem::exists(path + "-shm", ec);
    // Immutable tells SQLite that nobody changes the file, so it skips locking and ignores any
    // journal. That is why it is used only when neither journal file is there.
    const std::string uri = "file:" + UriPath(path) + (journal ? "?mode=ro" : "?mode=ro&immutable=1");
    store->_db = OpenDb(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr, &why);
    if (store->_db && store->ReadAll(&why)) return store;
    if (error) *error = why;
    return nullptr;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    if (!_db) return;
    // A last attempt to save; its result goes nowhere, so a caller that needs to know must flush
    // before letting the store go.
    if (!_dirty.empty() && !_readOnly) Flush();
    sqlite3_close(_db);
}

// In WAL mode, FULL syncs the journal at each commit, so a flush that reported success survives a
// power cut. The setting belongs to the connection, so every writable open has to come through
// here.
bool SqliteKeyValueStore::Prepare(std::string* error) {
    return Exec(_db, "PRAGMA journal_mode=WAL;", error) && Exec(_db, "PRAGMA synchronous=FULL;", error) &&
           Exec(_db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
                error);
}

bool SqliteKeyValueStore::Load(std::string* error) {
    return Prepare(error) && ReadAll(error);
}

bool SqliteKeyValueStore::ReadAll(std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, value FROM kv;", -1, &stmt, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(_db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        auto value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        // The byte count is asked for after the text, since fetching the text may convert the
        // value. Using it keeps values that contain zero bytes whole.
        int valueLen = sqlite3_column_bytes(stmt, 1);
        if (key) _values[key] = value ? std::string(value, static_cast<size_t>(valueLen)) : std::string();
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        if (error) *error = sqlite3_errmsg(_db);
        // A read that broke off part way must not pass for the full contents.
        _values.clear();
        return false;
    }
    return true;
}

// An empty result means no problem was found. SQLite answers a sound file with the single row
// "ok", which is skipped; other rows are joined with "; ". A check that breaks off before
// reporting anything returns the connection's error.
std::string SqliteKeyValueStore::IntegrityProblem() const {
    if (!_db) return "the store is not open";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, "PRAGMA integrity_check;", -1, &stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(_db);
    std::string problems;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto line = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string text = line ? line : "";
        if (text == "ok") continue;
        if (!problems.empty()) problems += "; ";
        problems += text;
    }
    if (rc != SQLITE_DONE && problems.empty()) problems = sqlite3_errmsg(_db);
    sqlite3_finalize(stmt);
    return problems;
}

std::optional<std::string> SqliteKeyValueStore::Get(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

void SqliteKeyValueStore::Set(const std::string& key, const std::string& value) {
    _values[key] = value;
    _dirty.insert(key);
}

// The key is marked even when it was not held; Commit then runs a DELETE that matches no row.
void SqliteKeyValueStore::Delete(const std::string& key) {
    _values.erase(key);
    _dirty.insert(key);
}

// Writes the keys in `_dirty` in one transaction, all or none. It leaves `_dirty` alone: Flush
// clears it on success, and Recover borrows it for a different set of keys.
bool SqliteKeyValueStore::Commit(std::string& error, int& code) {
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
    // through. When this fails there is no transaction to roll back.
    if (!Exec(_db, "BEGIN IMMEDIATE;", &error, &code)) return false;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    bool ok = sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2);", -1, &put,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1;", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = _dirty.begin(); ok && it != _dirty.end(); ++it) {
        auto found = _values.find(*it);
        // The map decides the action: a dirty key that still has a value is stored, one that has
        // none was deleted.
        sqlite3_stmt* stmt = found != _values.end() ? put : del;
        // A statement that has been stepped must be reset before it accepts new bindings.
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, it->c_str(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
        if (found != _values.end())
            sqlite3_bind_text(stmt, 2, found->second.c_str(), static_cast<int>(found->second.size()),
                              SQLITE_TRANSIENT);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (!ok) {
        // Taken before the cleanup below, whose calls can overwrite the connection's last error.
        error = sqlite3_errmsg(_db);
        code = sqlite3_extended_errcode(_db);
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (ok && Exec(_db, "COMMIT;", &error, &code)) return true;
    std::string ignored;
    // A COMMIT that fails, for instance because the file is busy, can leave the transaction open,
    // and the next BEGIN would then fail. The rollback's own error is kept apart so the caller
    // sees the first one.
    Exec(_db, "ROLLBACK;", &ignored);
    return false;
}

bool SqliteKeyValueStore::Flush() {
    if (_dirty.empty()) return true;
    if (!_db || _readOnly) return false;
    std::string error;
    int code = SQLITE_ERROR;
    if (Commit(error, code)) {
        _dirty.clear();
        _failedFlushes = 0;
        return true;
    }
    Log::Error("Key-value store flush failed, changes kept for the next flush: " + error);
    // A full disk is not the file's fault: a fresh file would need the same room. Keep retrying.
    if ((code & 0xff) == SQLITE_FULL) {
        ReportSaveProblem(CANNOT_WRITE, "Your progress cannot be saved: the device is out of space (" +
                                            error + "). The game keeps trying.");
        return false;
    }
    // Counts failures since the last success. When Recover fails the count stays up, so the next
    // failed flush tries it again until the attempts run out.
    if (++_failedFlushes < RECOVER_AFTER_FAILURES) return false;
    if (_recoveries < MAX_RECOVERIES) {
        ++_recoveries;
        if (Recover()) return true;
    }
    ReportSaveProblem(CANNOT_WRITE, "Your progress cannot be saved (" + error + "). The game keeps trying.");
    return false;
}

// The value is also remembered because Recover opens new connections, which start without it.
void SqliteKeyValueStore::SetBusyTimeout(int milliseconds) {
    _busyTimeoutMs = milliseconds;
    if (_db) sqlite3_busy_timeout(_db, milliseconds);
}

bool SqliteKeyValueStore::Recover() {
    // Write every key into a new file first; only once that is on disk does the damaged file move
    // aside, so a failure (or a kill) part way never leaves less than the last good flush.
    const std::string fresh = _path + FRESH_SUFFIX;
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(fresh + suffix, ec);
    std::string why;
    sqlite3* db =
        OpenDb(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, VfsOrNull(_vfs), &why, _busyTimeoutMs);
    bool written = false;
    if (db) {
        // Prepare and Commit work on `_db` and `_dirty`, so both are swapped for the fresh file
        // with every key marked, then put back. A failed attempt thus leaves the old connection
        // and its pending changes as they were.
        sqlite3* damaged = _db;
        _db = db;
        std::set<std::string> dirty = std::move(_dirty);
        _dirty.clear();
        for (const auto& [key, value] : _values) _dirty.insert(key);
        int code = SQLITE_ERROR;
        // The checkpoint moves the commit from the journal into the main file, so renaming that
        // one file carries all the data.
        written = Prepare(&why) && Commit(why, code) && Exec(_db, "PRAGMA wal_checkpoint(TRUNCATE);", &why);
        sqlite3_close(_db);
        _db = damaged;
        _dirty = std::move(dirty);
    }
    if (!written) {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(fresh + suffix, ec);
        Log::Error("Key-value store " + _path + " could not be written afresh: " + why);
        return false;
    }
    const std::string aside = FreeAsideName(_path);
    // The old connection is closed before its files are renamed, so SQLite is not left working on
    // a file that has moved.
    sqlite3_close(_db);
    _db = nullptr;
    std::filesystem::rename(_path, aside, ec);
    // Each call overwrites `ec`, and a journal file may well not exist, so what counts after this
    // block is the last rename, which puts the fresh file in place.
    if (!ec) {
        std::filesystem::rename(_path + "-wal", aside + "-wal", ec);
        std::filesystem::rename(_path + "-shm", aside + "-shm", ec);
        std::filesystem::remove(_path + "-wal", ec);
        std::filesystem::remove(_path + "-shm", ec);
        std::filesystem::rename(fresh, _path, ec);
    }
    if (ec) Log::Error("Key-value store " + _path + " cannot be replaced: " + ec.message());
    // Runs after a failed rename too, so that the store has a connection for later flushes where
    // one can be opened.
    _db = OpenDb(_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, VfsOrNull(_vfs), &why, _busyTimeoutMs);
    if (ec || !_db || !Prepare(&why)) {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(fresh + suffix, ec);
        return false;
    }
    // The fresh file holds every value in memory, including the changes that could not be flushed,
    // so nothing is pending any more.
    _dirty.clear();
    _failedFlushes = 0;
    _setAside = aside;
    ReportSaveProblem(REPLACED, "The save file was damaged and could not be written; it was kept as " +
                                    aside + " and your progress saved to a new file.");
    return true;
}

// Lists what is in memory, so keys set but not yet flushed are included and deleted ones are not.
std::vector<std::string> SqliteKeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (auto& [k, v] : _values) keys.push_back(k);
    return keys;
}
