#include "platform/storage/SqliteKeyValueStore.h"

#include <cstdint>
#include <cstdio>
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

/// The size of a file, 0 when there is none.
std::uintmax_t FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

/// Whether a result code proves the file itself is damaged (rather than the disk refusing).
bool IsDamage(int code) {
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

/// The first column of the first row of `sql`; the result code.
int QueryInt(sqlite3* db, const char* sql, std::int64_t& out, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return sqlite3_extended_errcode(db);
    }
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) out = sqlite3_column_int64(stmt, 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        rc = sqlite3_extended_errcode(db);
    } else {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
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

    // States SQLite would quietly answer with an empty store. A journal alone would be applied to
    // nothing or thrown away; a 0-byte file with no journal holds no store. Both are kept.
    const bool hasFile = std::filesystem::exists(path, ec);
    const auto walSize = FileSize(path + "-wal");
    if (!hasFile && walSize > 0) {
        const std::string aside = FreeAsideName(path);
        std::filesystem::rename(path + "-wal", aside + "-wal", ec);
        if (!ec) std::filesystem::rename(path + "-shm", aside + "-shm", ec);
        ReportSaveProblem(DAMAGED,
                          "The save file is missing and only its journal was left; the journal was kept "
                          "as " +
                              aside + "-wal and a new save started.");
    } else if (hasFile && FileSize(path) == 0 && walSize == 0) {
        const std::string aside = store->SetAside();
        ReportSaveProblem(DAMAGED,
                          "The save file was empty; it was kept as " + aside + " and a new save started.");
    }

    std::map<std::string, std::string> values;
    std::string why;
    int rc = store->TryOpen(values, why);
    if (rc == SQLITE_OK) {
        store->_values = std::move(values);
        // The keys read, but a damaged index or page may lie where a table scan does not look.
        if (const std::string problem = store->IntegrityProblem(); !problem.empty()) {
            Log::Error("Key-value store " + path + " fails its integrity check: " + problem);
            for (const auto& [key, value] : store->_values) store->_dirty.insert(key);
            ++store->_recoveries;
            if (!store->Recover(problem))
                ReportSaveProblem(DAMAGED, "The save file is damaged (" + problem +
                                               "); it is kept as it is and the game keeps trying to save.");
        }
        return store;
    }
    if (IsDamage(rc)) {
        // Proven damaged: kept for support under another name, and a new store started.
        Log::Error("Key-value store " + path + " is damaged (" + why + "), starting a new one");
        const std::string aside = store->SetAside();
        ReportSaveProblem(DAMAGED, "The save file was damaged (" + why + "); it was kept as " +
                                       (aside.empty() ? path : aside) + " and a new save started.");
        if (!aside.empty()) {
            rc = store->TryOpen(values, why);
            if (rc == SQLITE_OK) {
                store->_values = std::move(values);
                return store;
            }
        }
        // Whatever is left at the path was read by no one: this session never writes over it.
        store->_readAtStart = !std::filesystem::exists(path, ec);
    } else {
        // Not the file's fault (a full disk, an I/O error, no permission): read what it holds and
        // play on from memory.
        std::string readWhy;
        if (auto reader = OpenReadOnly(path, &readWhy, vfs)) {
            store->_values = std::move(reader->_values);
        } else {
            store->_readAtStart = !std::filesystem::exists(path, ec);
            if (!store->_readAtStart)
                Log::Error("Key-value store " + path + " cannot be read either: " + readWhy);
        }
    }
    Log::Error("Key-value store " + path + " cannot be opened (" + why + "); keeping the keys in memory");
    ReportSaveProblem(CANNOT_WRITE,
                      store->_readAtStart
                          ? "Your progress cannot be saved right now (" + why + "). The game keeps trying."
                          : "Your saved progress cannot be read right now (" + why +
                                "); it is kept as it is and this session will not be saved "
                                "over it. Restart the game once the device has room.");
    if (error) *error = why;
    return store;
}

std::shared_ptr<SqliteKeyValueStore> SqliteKeyValueStore::OpenReadOnly(const std::string& path,
                                                                       std::string* error, const char* vfs) {
    auto store = std::shared_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore());
    store->_path = path;
    store->_readOnly = true;
    std::string why;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (error) *error = "no such file";
        return nullptr;
    }
    // With no journal beside it (or an empty one: a full disk leaves those) the file holds every
    // commit: read it as immutable, so not even the journal files appear. With a journal, its
    // commits count, so it is read through it.
    const bool journal = FileSize(path + "-wal") > 0;
    const std::string uri = "file:" + UriPath(path) + (journal ? "?mode=ro" : "?mode=ro&immutable=1");
    store->_db = OpenDb(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs, &why);
    if (store->_db && store->ReadAll(store->_values, &why)) return store;
    if (error) *error = why;
    return nullptr;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    if (_readOnly || (!_db && _dirty.empty())) {
        if (_db) sqlite3_close(_db);
        return;
    }
    // Often run while the process's statics are torn down: no events, no log, a short lock wait.
    _exiting = true;
    _busyTimeoutMs = EXIT_BUSY_TIMEOUT_MS;
    if (_db) sqlite3_busy_timeout(_db, _busyTimeoutMs);
    if (!_dirty.empty() && !CommitPending())
        std::fputs("velmora: the last changes could not be saved\n", stderr);
    if (_db) sqlite3_close(_db);
}

bool SqliteKeyValueStore::Prepare(std::string* error, int* code) {
    return Exec(_db, "PRAGMA journal_mode=WAL;", error, code) &&
           Exec(_db, "PRAGMA synchronous=FULL;", error, code) &&
           Exec(_db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
                error, code);
}

int SqliteKeyValueStore::TryOpen(std::map<std::string, std::string>& values, std::string& why) {
    values.clear();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, VfsOrNull(_vfs));
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        if (db) rc = sqlite3_extended_errcode(db);
        sqlite3_close(db);
        return rc;
    }
    sqlite3_busy_timeout(db, _busyTimeoutMs);
    auto fail = [&](int code) {
        sqlite3_close(db);
        _db = nullptr;
        values.clear();
        return code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    // A file with pages but without the table of keys lost it (dropped, or the schema damaged): not a
    // new store to fill.
    std::int64_t tables = 0;
    std::int64_t pages = 0;
    if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='kv';", tables,
                       why)) != SQLITE_OK ||
        (rc = QueryInt(db, "PRAGMA page_count;", pages, why)) != SQLITE_OK)
        return fail(rc);
    if (tables == 0 && pages > 1) {
        why = "the table of saved keys is missing";
        return fail(SQLITE_CORRUPT);
    }
    _db = db;
    int code = SQLITE_ERROR;
    if (!Prepare(&why, &code)) return fail(code);
    if (!ReadAll(values, &why)) return fail(sqlite3_extended_errcode(db));
    return SQLITE_OK;
}

std::string SqliteKeyValueStore::SetAside() {
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec)) return {};
    const std::string aside = FreeAsideName(_path);
    std::filesystem::rename(_path, aside, ec);
    if (ec) {
        Log::Error("Key-value store " + _path + " cannot be set aside: " + ec.message());
        return {};
    }
    // The journal belongs with its file; it is renamed, never deleted.
    for (const char* suffix : {"-wal", "-shm"})
        if (std::filesystem::exists(_path + suffix, ec))
            std::filesystem::rename(_path + suffix, aside + suffix, ec);
    return aside;
}

bool SqliteKeyValueStore::ReadAll(std::map<std::string, std::string>& values, std::string* error) {
    values.clear();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, value FROM kv;", -1, &stmt, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(_db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        auto value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        int valueLen = sqlite3_column_bytes(stmt, 1);
        if (key) values[key] = value ? std::string(value, static_cast<size_t>(valueLen)) : std::string();
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        if (error) *error = sqlite3_errmsg(_db);
        values.clear();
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

std::optional<std::string> SqliteKeyValueStore::ReadValue(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

void SqliteKeyValueStore::WriteValue(const std::string& key, const std::string& value) {
    _values[key] = value;
    _dirty.insert(key);
}

void SqliteKeyValueStore::EraseValue(const std::string& key) {
    _values.erase(key);
    _dirty.insert(key);
}

bool SqliteKeyValueStore::Commit(std::string& error, int& code) {
    if (!Exec(_db, "BEGIN IMMEDIATE;", &error, &code)) return false;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    bool ok = sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2);", -1, &put,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1;", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = _dirty.begin(); ok && it != _dirty.end(); ++it) {
        if (_heldBack.count(*it)) continue;
        auto found = _values.find(*it);
        sqlite3_stmt* stmt = found != _values.end() ? put : del;
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, it->c_str(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
        if (found != _values.end())
            sqlite3_bind_text(stmt, 2, found->second.c_str(), static_cast<int>(found->second.size()),
                              SQLITE_TRANSIENT);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (!ok) {
        error = sqlite3_errmsg(_db);
        code = sqlite3_extended_errcode(_db);
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (ok && Exec(_db, "COMMIT;", &error, &code)) return true;
    std::string ignored;
    Exec(_db, "ROLLBACK;", &ignored);
    return false;
}

void SqliteKeyValueStore::Say(int kind, const std::string& line) {
    if (_exiting)
        std::fprintf(stderr, "velmora: %s\n", line.c_str());
    else
        ReportSaveProblem(kind, line);
}

void SqliteKeyValueStore::Complain(const std::string& line) {
    if (_exiting)
        std::fprintf(stderr, "velmora: %s\n", line.c_str());
    else
        Log::Error(line);
}

bool SqliteKeyValueStore::Attach() {
    std::map<std::string, std::string> disk;
    std::string why;
    int rc = TryOpen(disk, why);
    if (rc != SQLITE_OK && IsDamage(rc) && !_exiting) {
        // Damaged while it could not be opened: kept, and everything written to a new file.
        const std::string aside = SetAside();
        Say(DAMAGED, "The save file was damaged (" + why + "); it was kept as " +
                         (aside.empty() ? _path : aside) + " and your progress is saved to a new file.");
        if (!aside.empty()) {
            rc = TryOpen(disk, why);
            _readAtStart = true;
            disk.clear();
        }
    }
    if (rc != SQLITE_OK) {
        Complain("Key-value store " + _path + " still cannot be opened: " + why);
        return false;
    }
    if (!_readAtStart) {
        // What the file held was never read by this session, which began from nothing: the next
        // start finds it as it was.
        for (const auto& entry : disk) _heldBack.insert(entry.first);
        _readAtStart = true;
        if (!_heldBack.empty())
            Say(HELD_BACK,
                "Your saved progress is kept as it was: it could not be read when the game started, "
                "so this session is not saved over it. Restart the game to play on from it.");
    }
    // Every key that differs from the file is written.
    for (const auto& [key, value] : _values) {
        auto it = disk.find(key);
        if (it == disk.end() || it->second != value) _dirty.insert(key);
    }
    for (const auto& entry : disk)
        if (!_values.count(entry.first)) _dirty.insert(entry.first);
    return true;
}

bool SqliteKeyValueStore::CommitPending() {
    if (_dirty.empty()) return true;
    if (_readOnly) return false;
    if (!_db && !Attach()) {
        Say(CANNOT_WRITE, "Your progress cannot be saved right now. The game keeps trying.");
        return false;
    }
    std::string error;
    int code = SQLITE_ERROR;
    if (Commit(error, code)) {
        _dirty.clear();
        _failedFlushes = 0;
        if (!_exiting) ClearSaveProblem(CANNOT_WRITE);
        return true;
    }
    Complain("Key-value store flush failed, changes kept for the next flush: " + error);
    // A full disk is not the file's fault: a fresh file would need the same room. Keep retrying.
    if ((code & 0xff) == SQLITE_FULL) {
        Say(CANNOT_WRITE, "Your progress cannot be saved: the device is out of space (" + error +
                              "). The game keeps trying.");
        return false;
    }
    // Only a file that fails its own check is replaced; a sound one is kept and tried again.
    if (++_failedFlushes % RECOVER_AFTER_FAILURES == 0 && _recoveries < MAX_RECOVERIES && !_exiting) {
        if (const std::string problem = IntegrityProblem(); !problem.empty()) {
            ++_recoveries;
            if (Recover(problem)) return true;
        }
    }
    Say(CANNOT_WRITE, "Your progress cannot be saved (" + error + "). The game keeps trying.");
    return false;
}

// The value is also remembered because Recover opens new connections, which start without it.
void SqliteKeyValueStore::SetBusyTimeout(int milliseconds) {
    _busyTimeoutMs = milliseconds;
    if (_db) sqlite3_busy_timeout(_db, milliseconds);
}

bool SqliteKeyValueStore::Recover(const std::string& problem) {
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
        sqlite3* damaged = _db;
        _db = db;
        std::set<std::string> dirty = std::move(_dirty);
        _dirty.clear();
        for (const auto& [key, value] : _values) _dirty.insert(key);
        int code = SQLITE_ERROR;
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
    sqlite3_close(_db);
    _db = nullptr;
    const std::string aside = SetAside();
    if (!aside.empty()) {
        std::filesystem::remove(_path + "-wal", ec);
        std::filesystem::remove(_path + "-shm", ec);
        std::filesystem::rename(fresh, _path, ec);
    }
    if (aside.empty() || ec) Log::Error("Key-value store " + _path + " cannot be replaced: " + ec.message());
    _db = OpenDb(_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, VfsOrNull(_vfs), &why, _busyTimeoutMs);
    if (aside.empty() || ec || !_db || !Prepare(&why)) {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(fresh + suffix, ec);
        return false;
    }
    _dirty.clear();
    _failedFlushes = 0;
    _setAside = aside;
    ReportSaveProblem(REPLACED, "The save file was damaged (" + problem + "); it was kept as " + aside +
                                    " and your progress saved to a new file.");
    return true;
}

std::vector<std::string> SqliteKeyValueStore::ListKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (auto& [k, v] : _values) keys.push_back(k);
    return keys;
}
