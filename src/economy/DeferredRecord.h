#pragma once
// A hashed record (see StoreHash) that changes in bursts, such as the profile on every kill. The
// first save after a flush is written at once; later ones only replace that pending generation,
// so they wait, holding a copy of the record, until the store is next read, written or flushed.

#include <functional>
#include <string>
#include <utility>

#include "economy/PersistenceSettings.h"
#include "economy/StoreHash.h"
#include "platform/storage/KeyValueStore.h"

template <class Record>
class DeferredRecord {
public:
    /// `serialize` gives the stored text of a record.
    DeferredRecord(std::string key, std::string hashKey, std::function<std::string(const Record&)> serialize)
        : _key(std::move(key)), _hashKey(std::move(hashKey)), _serialize(std::move(serialize)) {}
    DeferredRecord(const DeferredRecord&) = delete;
    DeferredRecord& operator=(const DeferredRecord&) = delete;
    ~DeferredRecord() { Settle(); }

    /// Saves `record` to the process's store, now or before the store is next used. False (and
    /// nothing saved) when the persistence settings are not loaded.
    bool Save(const Record& record) {
        if (KeyValueStore::IsDeferred(this)) {
            _waiting = record;
            return true;
        }
        // Another owner's waiting write of the same record goes first, as it would have.
        if (KeyValueStore::IsKeyDeferred(_key)) KeyValueStore::SettleDeferred();
        // Only the first write after a flush moves the flushed generation back (StoreHash::Write):
        // the writes after it set the record and its hash and nothing else, so the last one is all
        // that anyone can see. Other records' waiting writes touch other keys and keep waiting.
        if (PersistenceSettings::IsLoaded() && KeyValueStore::Instance().IsPendingLeavingDeferred(_key)) {
            _waiting = record;
            KeyValueStore::Defer(this, _key, [this] { Write(_waiting); });
            return true;
        }
        return Write(record);
    }
    /// Writes a waiting save now.
    void Settle() {
        if (!KeyValueStore::IsDeferred(this)) return;
        KeyValueStore::CancelDeferred(this);
        Write(_waiting);
    }
    bool IsWaiting() const { return KeyValueStore::IsDeferred(this); }

private:
    bool Write(const Record& record) {
        return StoreHash::Write(KeyValueStore::Instance(), _key, _hashKey, _serialize(record));
    }

    std::string _key;
    std::string _hashKey;
    std::function<std::string(const Record&)> _serialize;
    Record _waiting{};
};
