#pragma once
// The key-value store on disk: one SQLite table in WAL mode with synchronous=FULL. Every key is
// kept in memory; a flush writes the changed keys in one transaction, so a kill at any moment
// leaves the state of the last flush. A file is only ever set aside when it is proven damaged (SQLite
// calls it corrupt, or its integrity check fails on a file that could be read); it is renamed, never
// deleted, and a fresh one written from the keys in memory. A file that cannot be opened or written
// for any other reason (a full disk, an I/O error, no permission) stays as it is: the game plays on
// from memory, tells the player that progress cannot be saved, and writes everything once it can.

#include <map>
#include <set>

#include "platform/storage/KeyValueStore.h"

struct sqlite3;

class SqliteKeyValueStore : public KeyValueStore {
public:
    /// Consecutive failed flushes (other than a full disk) after which the file's integrity is
    /// checked; only a failing check sets it aside.
    static constexpr int RECOVER_AFTER_FAILURES = 3;
    /// Files set aside at most per session: a disk that ruins every fresh file is not helped by more.
    static constexpr int MAX_RECOVERIES = 3;
    /// The new file a recovery writes before it takes the damaged one's place.
    static constexpr const char* FRESH_SUFFIX = ".fresh";
    /// SaveProblem kinds, each told to the player once.
    enum ProblemKind { REPLACED = 1, CANNOT_WRITE = 2, DAMAGED = 3, HELD_BACK = 4 };
    /// How long SQLite waits for another connection's lock before a statement fails.
    static constexpr int BUSY_TIMEOUT_MS = 2000;
    /// The lock wait of the last flush on the way out: leaving never waits long on another process.
    static constexpr int EXIT_BUSY_TIMEOUT_MS = 200;

    /// Opens (or creates) the store file. A damaged file (see the class comment, and a 0-byte
    /// file, a journal whose file is gone, a file whose table is gone) is renamed
    /// "<path>.damaged" (numbered when one exists) with its journal, the player is told, and a new
    /// store starts. A file that cannot be opened for another reason gives a store in memory
    /// (`IsDetached`) that keeps trying. Null only when not even that can be made.
    /// `vfs` names a registered SQLite VFS (tests inject faults through one); null is the default.
    static std::shared_ptr<SqliteKeyValueStore> Open(const std::string& path, std::string* error = nullptr,
                                                     const char* vfs = nullptr);
    /// Opens an existing store for reading only: nothing is created, moved, checkpointed or
    /// written, whatever state the file is in. Null with the reason when it cannot be read.
    static std::shared_ptr<SqliteKeyValueStore> OpenReadOnly(const std::string& path, std::string* error,
                                                             const char* vfs = nullptr);
    /// Writes what is pending (waiting at most EXIT_BUSY_TIMEOUT_MS for a lock) and closes. It never
    /// reports through the process's statics, which may already be gone.
    ~SqliteKeyValueStore() override;

    // Flush: after RECOVER_AFTER_FAILURES failures in a row a file whose integrity check fails is
    // renamed "<path>.damaged" (numbered when one exists) and every key written anew; a sound file
    // is kept and retried.

    /// How long a flush waits for a write lock that another connection holds before it fails
    /// (BUSY_TIMEOUT_MS unless set).
    void SetBusyTimeout(int milliseconds);
    /// SQLite's own check of the file: "" when it is sound, else what is wrong.
    std::string IntegrityProblem() const;
    /// The file the last recovery set aside ("" when none).
    const std::string& SetAsidePath() const { return _setAside; }
    bool IsReadOnly() const { return _readOnly; }
    /// True while the file could not be opened: keys live in memory and each flush tries again.
    bool IsDetached() const { return !_db && !_readOnly; }
    /// Keys the file held that this session could not read at the start; they are never
    /// overwritten by this session, so the next start finds them as they were.
    const std::set<std::string>& HeldBack() const { return _heldBack; }
    const std::string& Path() const { return _path; }

protected:
    std::optional<std::string> ReadValue(const std::string& key) const override;
    void WriteValue(const std::string& key, const std::string& value) override;
    void EraseValue(const std::string& key) override;
    bool CommitPending() override;
    std::vector<std::string> ListKeys() const override;
    size_t CountPending() const override { return _dirty.size(); }
    bool KeyPending(const std::string& key) const override { return _dirty.count(key) != 0; }

private:
    SqliteKeyValueStore() = default;
    bool Prepare(std::string* error, int* code = nullptr);
    bool ReadAll(std::map<std::string, std::string>& values, std::string* error);
    /// Opens the file and reads every key into `values`; the SQLite result code (SQLITE_CORRUPT
    /// for a file that is proven damaged), `_db` left open only on success.
    int TryOpen(std::map<std::string, std::string>& values, std::string& why);
    /// Opens the file again after it could not be opened; false while it still cannot.
    bool Attach();
    /// Renames the file and its journal to a free "<path>.damaged" name; "" when nothing moved.
    std::string SetAside();
    bool Commit(std::string& error, int& code);
    /// Writes every key to a new file and sets the damaged one (`problem` says why) aside.
    bool Recover(const std::string& problem);
    /// Tells the player, or only stderr while the process is on its way out.
    void Say(int kind, const std::string& line);
    void Complain(const std::string& line);

    sqlite3* _db = nullptr;
    std::string _path;
    std::string _vfs;
    std::string _setAside;
    bool _readOnly = false;
    bool _readAtStart = true;  // false: the file held keys this session never saw
    bool _exiting = false;     // in the destructor: no reports, no log
    int _failedFlushes = 0;
    int _recoveries = 0;
    int _busyTimeoutMs = BUSY_TIMEOUT_MS;
    std::map<std::string, std::string> _values;
    std::set<std::string> _dirty;  // set or deleted since the last successful flush
    std::set<std::string> _heldBack;
};
