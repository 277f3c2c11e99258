#pragma once
// A small map that keeps its entries in insertion order. The profile's level and count maps are
// stored as lists of entries in that order, so the order must survive a load and a save.

#include <algorithm>
#include <utility>
#include <vector>

template <class Key, class Value>
class OrderedMap {
public:
    using Entry = std::pair<Key, Value>;

    bool Contains(const Key& key) const { return Find(key) != nullptr; }
    /// The entry's value, or nullptr when there is none.
    const Value* Find(const Key& key) const {
        for (const auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    Value* Find(const Key& key) {
        for (auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    Value GetOr(const Key& key, const Value& fallback) const {
        const Value* v = Find(key);
        return v ? *v : fallback;
    }
    /// Replaces the value of an existing entry, or appends a new entry.
    void Set(const Key& key, Value value) {
        if (Value* v = Find(key))
            *v = std::move(value);
        else
            _entries.emplace_back(key, std::move(value));
    }
    /// The entry's value, appended with a default value when absent.
    Value& operator[](const Key& key) {
        if (Value* v = Find(key)) return *v;
        _entries.emplace_back(key, Value{});
        return _entries.back().second;
    }
    bool Erase(const Key& key) {
        auto it =
            std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.first == key; });
        if (it == _entries.end()) return false;
        _entries.erase(it);
        return true;
    }
    void Clear() { _entries.clear(); }
    size_t Size() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }

    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    const std::vector<Entry>& Entries() const { return _entries; }

    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<Entry> _entries;
};
