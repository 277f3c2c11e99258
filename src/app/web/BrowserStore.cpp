#include "app/web/BrowserStore.h"

#include <utility>

BrowserStore::BrowserStore(std::shared_ptr<KeyValueStore> inner, std::function<void()> flushed)
    : _inner(std::move(inner)), _flushed(std::move(flushed)) {}

std::optional<std::string> BrowserStore::ReadValue(const std::string& key) const {
    return _inner->Get(key);
}

void BrowserStore::WriteValue(const std::string& key, const std::string& value) {
    _inner->Set(key, value);
}

void BrowserStore::EraseValue(const std::string& key) {
    _inner->Delete(key);
}

bool BrowserStore::CommitPending() {
    const bool changed = _inner->PendingCount() > 0;
    const bool ok = _inner->Flush();
    if (ok && changed && _flushed) _flushed();
    return ok;
}

std::vector<std::string> BrowserStore::ListKeys() const {
    return _inner->Keys();
}

size_t BrowserStore::CountPending() const {
    return _inner->PendingCount();
}

bool BrowserStore::KeyPending(const std::string& key) const {
    return _inner->IsPendingLeavingDeferred(key);
}
