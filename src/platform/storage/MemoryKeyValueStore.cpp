/*
 * Keeps live values in one map and copies them whole to a second map on each successful flush.
 */
#include "platform/storage/MemoryKeyValueStore.h"

std::optional<std::string> MemoryKeyValueStore::ReadValue(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

// The pending count goes up per call, not per key: setting one key twice counts 2 but marks one
// key dirty.
void MemoryKeyValueStore::WriteValue(const std::string& key, const std::string& value) {
    _values[key] = value;
    _dirty.insert(key);
    ++_pending;
}

void MemoryKeyValueStore::EraseValue(const std::string& key) {
    if (_values.erase(key) > 0) {
        _dirty.insert(key);
        ++_pending;
    }
}

// A forced failure returns before anything changes, so only successful flushes are counted.
bool MemoryKeyValueStore::CommitPending() {
    if (_failFlushes) return false;
    ++_flushCount;
    _flushed = _values;
    _pending = 0;
    _dirty.clear();
    return true;
}

std::vector<std::string> MemoryKeyValueStore::ListKeys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : _values) keys.push_back(k);
    return keys;
}
