#include "platform/storage/KeyValueStore.h"

#include "platform/storage/MemoryKeyValueStore.h"

namespace {
std::shared_ptr<KeyValueStore>& Current() {
    static std::shared_ptr<KeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    return store;
}
}  // namespace

KeyValueStore& KeyValueStore::Instance() {
    return *Current();
}

void KeyValueStore::SetInstance(std::shared_ptr<KeyValueStore> store) {
    Current() = store ? std::move(store) : std::make_shared<MemoryKeyValueStore>();
}
