#pragma once
// The key-value store on disk: one SQLite table in WAL mode with synchronous=FULL. Every key is
// kept in memory; a flush writes the changed keys in one transaction, so a kill at any moment
// leaves the state of the last flush.

#include <map>
#include <set>

#include "platform/storage/KeyValueStore.h"

struct sqlite3;

class SqliteKeyValueStore : public KeyValueStore {
public:
    /// Opens (or creates) the store file. A file that is not a readable store is moved aside
    /// as "<path>.corrupt" and a new one started, so a garbled store never stops the game.
    static std::shared_ptr<SqliteKeyValueStore> Open(const std::string& path, std::string* error = nullptr);
    ~SqliteKeyValueStore() override;

    std::optional<std::string> Get(const std::string& key) const override;
    void Set(const std::string& key, const std::string& value) override;
    void Delete(const std::string& key) override;
    bool Flush() override;
    std::vector<std::string> Keys() const override;
    size_t PendingCount() const override { return _dirty.size(); }

    const std::string& Path() const { return _path; }

private:
    SqliteKeyValueStore() = default;
    bool Load(std::string* error);

    sqlite3* _db = nullptr;
    std::string _path;
    std::map<std::string, std::string> _values;
    std::set<std::string> _dirty;  // set or deleted since the last successful flush
};
