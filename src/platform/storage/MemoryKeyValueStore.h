#pragma once
// A key-value store that lives in memory only; tests use it, and it records how often it was
// flushed so that flush cadences can be checked.

#include <map>
#include <set>

#include "platform/storage/KeyValueStore.h"

class MemoryKeyValueStore : public KeyValueStore {
public:
    int FlushCount() const { return _flushCount; }
    /// Makes the following flushes fail (as a full disk would), keeping the changes pending.
    void SetFailFlushes(bool fail) { _failFlushes = fail; }
    /// What the last successful flush left on "disk".
    const std::map<std::string, std::string>& Flushed() const { return _flushed; }

protected:
    std::optional<std::string> ReadValue(const std::string& key) const override;
    void WriteValue(const std::string& key, const std::string& value) override;
    void EraseValue(const std::string& key) override;
    bool CommitPending() override;
    std::vector<std::string> ListKeys() const override;
    size_t CountPending() const override { return _pending; }
    bool KeyPending(const std::string& key) const override { return _dirty.count(key) != 0; }

private:
    std::map<std::string, std::string> _values;
    std::map<std::string, std::string> _flushed;
    size_t _pending = 0;
    std::set<std::string> _dirty;
    int _flushCount = 0;
    bool _failFlushes = false;
};
