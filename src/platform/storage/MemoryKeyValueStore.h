#pragma once
// A key-value store that lives in memory only; tests use it, and it records how often it was
// flushed so that flush cadences can be checked.

#include <map>
#include <set>

#include "platform/storage/KeyValueStore.h"

class MemoryKeyValueStore : public KeyValueStore {
public:
    std::optional<std::string> Get(const std::string& key) const override;
    void Set(const std::string& key, const std::string& value) override;
    void Delete(const std::string& key) override;
    bool Flush() override;
    std::vector<std::string> Keys() const override;
    size_t PendingCount() const override { return _pending; }
    bool IsPending(const std::string& key) const override { return _dirty.count(key) != 0; }

    int FlushCount() const { return _flushCount; }
    /// Makes the following flushes fail (as a full disk would), keeping the changes pending.
    void SetFailFlushes(bool fail) { _failFlushes = fail; }
    /// What the last successful flush left on "disk".
    const std::map<std::string, std::string>& Flushed() const { return _flushed; }

private:
    std::map<std::string, std::string> _values;
    std::map<std::string, std::string> _flushed;
    size_t _pending = 0;
    std::set<std::string> _dirty;
    int _flushCount = 0;
    bool _failFlushes = false;
};
