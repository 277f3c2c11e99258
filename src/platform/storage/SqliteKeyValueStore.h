#pragma once
// The key-value store on disk: one SQLite table in WAL mode with synchronous=FULL. Every key is
// kept in memory; a flush writes the changed keys in one transaction, so a kill at any moment
// leaves the state of the last flush. A file that keeps refusing writes is set aside and a fresh
// one written from the keys in memory, so a damaged file never costs the sessions after it.

#include <map>
#include <set>

#include "platform/storage/KeyValueStore.h"

struct sqlite3;

class SqliteKeyValueStore : public KeyValueStore {
public:
    /// Consecutive failed flushes (other than a full disk) after which the file is set aside.
    static constexpr int RECOVER_AFTER_FAILURES = 3;
    /// Files set aside at most per session: a disk that ruins every fresh file is not helped by more.
    static constexpr int MAX_RECOVERIES = 3;
    /// The new file a recovery writes before it takes the damaged one's place.
    static constexpr const char* FRESH_SUFFIX = ".fresh";
    /// SaveProblem kinds, each told to the player once.
    enum ProblemKind { REPLACED = 1, CANNOT_WRITE = 2 };
    /// How long SQLite waits for another connection's lock before a statement fails.
    static constexpr int BUSY_TIMEOUT_MS = 2000;

    /// Opens (or creates) the store file. A file that is not a readable store is moved aside
    /// as "<path>.corrupt" and a new one started, so a garbled store never stops the game.
    /// `vfs` names a registered SQLite VFS (tests inject faults through one); null is the default.
    static std::shared_ptr<SqliteKeyValueStore> Open(const std::string& path, std::string* error = nullptr,
                                                     const char* vfs = nullptr);
    /// Opens an existing store for reading only: nothing is created, moved, checkpointed or
    /// written, whatever state the file is in. Null with the reason when it cannot be read.
    static std::shared_ptr<SqliteKeyValueStore> OpenReadOnly(const std::string& path, std::string* error);
    ~SqliteKeyValueStore() override;

    std::optional<std::string> Get(const std::string& key) const override;
    void Set(const std::string& key, const std::string& value) override;
    void Delete(const std::string& key) override;
    /// Commits the pending changes. After RECOVER_AFTER_FAILURES failures in a row the damaged
    /// file is renamed "<path>.damaged" (numbered when one exists) and every key written anew.
    bool Flush() override;
    std::vector<std::string> Keys() const override;
    size_t PendingCount() const override { return _dirty.size(); }
    bool IsPending(const std::string& key) const override { return _dirty.count(key) != 0; }

    /// How long a flush waits for a write lock that another connection holds before it fails
    /// (BUSY_TIMEOUT_MS unless set).
    void SetBusyTimeout(int milliseconds);
    /// SQLite's own check of the file: "" when it is sound, else what is wrong.
    std::string IntegrityProblem() const;
    /// The file the last recovery set aside ("" when none).
    const std::string& SetAsidePath() const { return _setAside; }
    bool IsReadOnly() const { return _readOnly; }
    const std::string& Path() const { return _path; }

private:
    SqliteKeyValueStore() = default;
    bool Prepare(std::string* error);
    bool Load(std::string* error);
    bool ReadAll(std::string* error);
    bool Commit(std::string& error, int& code);
    bool Recover();

    sqlite3* _db = nullptr;
    std::string _path;
    std::string _vfs;
    std::string _setAside;
    bool _readOnly = false;
    int _failedFlushes = 0;
    int _recoveries = 0;
    int _busyTimeoutMs = BUSY_TIMEOUT_MS;
    std::map<std::string, std::string> _values;
    std::set<std::string> _dirty;  // set or deleted since the last successful flush
};
