#pragma once
// The device's persistent string key-value store. Writes stay in memory until `Flush`, which
// commits every pending change at once: two keys set together reach the disk together or not
// at all. The game reaches the one store of the process through `Instance`. A record that
// changes many times between flushes can defer its write to the next use of the store (`Defer`).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // Each of these first runs the deferred writes, so nothing can tell a deferred write from
    // one made at once.
    std::optional<std::string> Get(const std::string& key) const {
        SettleDeferred();
        return ReadValue(key);
    }
    void Set(const std::string& key, const std::string& value) {
        SettleDeferred();
        WriteValue(key, value);
    }
    void Delete(const std::string& key) {
        SettleDeferred();
        EraseValue(key);
    }
    /// Commits the pending changes. False when they could not be written; they stay pending
    /// and the next flush tries again.
    bool Flush() {
        SettleDeferred();
        return CommitPending();
    }
    std::vector<std::string> Keys() const {
        SettleDeferred();
        return ListKeys();
    }
    /// Changes written with Set or Delete and not yet flushed.
    size_t PendingCount() const {
        SettleDeferred();
        return CountPending();
    }
    /// Whether `key` was set or deleted since the last successful flush.
    bool IsPending(const std::string& key) const {
        SettleDeferred();
        return KeyPending(key);
    }

    /// Puts off a write of `key` until just before the next read, write or flush of any store (or
    /// the next `SettleDeferred`). Meant for a record whose key is already pending, where each new
    /// write only replaces the last one. One write per owner: while one waits, later calls keep
    /// it. The owner settles or cancels before it goes away.
    static void Defer(const void* owner, const std::string& key, std::function<void()> write);
    static bool IsDeferred(const void* owner);
    /// Whether some owner's waiting write is for `key`.
    static bool IsKeyDeferred(const std::string& key);
    /// IsPending without running the deferred writes first: the same answer for a key that no
    /// deferred write is for.
    bool IsPendingLeavingDeferred(const std::string& key) const { return KeyPending(key); }
    /// Drops the owner's waiting write, if any.
    static void CancelDeferred(const void* owner);
    /// Runs every waiting write, in the order they were deferred.
    static void SettleDeferred() {
        if (!DeferredWrites().empty()) RunDeferred();
    }

    bool Has(const std::string& key) const { return Get(key).has_value(); }
    std::string GetString(const std::string& key, const std::string& fallback = {}) const {
        auto v = Get(key);
        return v ? *v : fallback;
    }

    /// The process's store (an in-memory one until the app or a test installs another).
    static KeyValueStore& Instance();
    static void SetInstance(std::shared_ptr<KeyValueStore> store);

    /// Raised once per problem kind with a line for the player when saving is in trouble (the
    /// store file was damaged and replaced, or the disk keeps refusing writes). Screens show it.
    /// An empty line: the problem last told is over (saving works again), the strip goes.
    /// Never destroyed, like what it reports: a store may report while statics are torn down.
    static Event<std::string>& SaveProblem;
    /// The last line raised through SaveProblem ("" when saving has been fine), so a screen
    /// built after the event can still show it.
    static const std::string& LastSaveProblem();
    /// Raises SaveProblem and writes the line on stderr; `kind` lets each kind be told once.
    static void ReportSaveProblem(int kind, const std::string& line);
    /// ReportSaveProblem for a caller that writes the stderr line itself (every time).
    static void ShowSaveProblem(int kind, const std::string& line);
    /// The problem of `kind` is over: it may be told again, and when it was the last one told,
    /// SaveProblem is raised with "" and LastSaveProblem is "" again.
    static void ClearSaveProblem(int kind);
    /// Forgets what was reported (tests, a new process).
    static void ResetSaveProblems();

protected:
    virtual std::optional<std::string> ReadValue(const std::string& key) const = 0;
    virtual void WriteValue(const std::string& key, const std::string& value) = 0;
    virtual void EraseValue(const std::string& key) = 0;
    virtual bool CommitPending() = 0;
    virtual std::vector<std::string> ListKeys() const = 0;
    virtual size_t CountPending() const = 0;
    virtual bool KeyPending(const std::string& key) const = 0;

private:
    struct DeferredWrite {
        const void* Owner;
        std::string Key;
        std::function<void()> Write;
    };
    using DeferredList = std::vector<DeferredWrite>;
    static DeferredList& DeferredWrites();
    static void RunDeferred();
};
