#pragma once
// The device's persistent string key-value store. Writes stay in memory until `Flush`, which
// commits every pending change at once: two keys set together reach the disk together or not
// at all. The game reaches the one store of the process through `Instance`.

#include <memory>

#include <optional>
#include <string>
#include <vector>
#include "platform/core/Event.h"

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<std::string> Get(const std::string& key) const = 0;
    virtual void Set(const std::string& key, const std::string& value) = 0;
    virtual void Delete(const std::string& key) = 0;
    /// Commits the pending changes. False when they could not be written; they stay pending
    /// and the next flush tries again.
    virtual bool Flush() = 0;
    virtual std::vector<std::string> Keys() const = 0;
    /// Changes written with Set or Delete and not yet flushed.
    virtual size_t PendingCount() const = 0;
    /// Whether `key` was set or deleted since the last successful flush.
    virtual bool IsPending(const std::string& key) const = 0;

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
    static Event<std::string> SaveProblem;
    /// The last line raised through SaveProblem ("" when saving has been fine), so a screen
    /// built after the event can still show it.
    static const std::string& LastSaveProblem();
    /// Raises SaveProblem and writes the line on stderr; `kind` lets each kind be told once.
    static void ReportSaveProblem(int kind, const std::string& line);
    /// Forgets what was reported (tests, a new process).
    static void ResetSaveProblems();
};
