#include "platform/storage/SqliteKeyValueStore.h"

#include <filesystem>

#include <sqlite3.h>

#include "platform/log/Log.h"

namespace {
bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (error) *error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

sqlite3* OpenDb(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    return db;
}
}  // namespace

std::shared_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::string& path, std::string* error) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    auto store = std::shared_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore());
    store->_path = path;
    std::string why;
    store->_db = OpenDb(path, &why);
    if (store->_db && store->Load(&why)) return store;

    // Not a store we can read: keep the file for support, start a new one.
    Log::Error("Key-value store " + path + " unreadable (" + why + "), starting a new one");
    if (store->_db) sqlite3_close(store->_db);
    store->_db = nullptr;
    std::filesystem::rename(path, path + ".corrupt", ec);
    std::filesystem::remove(path + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    store->_values.clear();
    store->_db = OpenDb(path, &why);
    if (store->_db && store->Load(&why)) return store;
    if (error) *error = why;
    return nullptr;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    if (!_db) return;
    if (!_dirty.empty()) Flush();
    sqlite3_close(_db);
}

bool SqliteKeyValueStore::Load(std::string* error) {
    if (!Exec(_db, "PRAGMA journal_mode=WAL;", error)) return false;
    if (!Exec(_db, "PRAGMA synchronous=FULL;", error)) return false;
    if (!Exec(_db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
              error))
        return false;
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
        if (key) _values[key] = value ? std::string(value, static_cast<size_t>(valueLen)) : std::string();
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        if (error) *error = sqlite3_errmsg(_db);
        _values.clear();
        return false;
    }
    return true;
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

void SqliteKeyValueStore::Delete(const std::string& key) {
    _values.erase(key);
    _dirty.insert(key);
}

bool SqliteKeyValueStore::Flush() {
    if (_dirty.empty()) return true;
    if (!_db) return false;
    std::string error;
    if (!Exec(_db, "BEGIN IMMEDIATE;", &error)) {
        Log::Error("Key-value store flush failed: " + error);
        return false;
    }
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    bool ok = sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2);", -1, &put,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1;", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = _dirty.begin(); ok && it != _dirty.end(); ++it) {
        auto found = _values.find(*it);
        sqlite3_stmt* stmt = found != _values.end() ? put : del;
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, it->c_str(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
        if (found != _values.end())
            sqlite3_bind_text(stmt, 2, found->second.c_str(), static_cast<int>(found->second.size()),
                              SQLITE_TRANSIENT);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (!ok) error = sqlite3_errmsg(_db);
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (ok && Exec(_db, "COMMIT;", &error)) {
        _dirty.clear();
        return true;
    }
    std::string ignored;
    Exec(_db, "ROLLBACK;", &ignored);
    Log::Error("Key-value store flush failed, changes kept for the next flush: " + error);
    return false;
}

std::vector<std::string> SqliteKeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (auto& [k, v] : _values) keys.push_back(k);
    return keys;
}
