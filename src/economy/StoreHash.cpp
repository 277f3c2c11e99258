#include "economy/StoreHash.h"

#include "economy/EncryptionHelper.h"
#include "economy/HashStringHelper.h"
#include "economy/PersistenceSettings.h"
#include "platform/storage/KeyValueStore.h"

bool StoreHash::Write(KeyValueStore& store, const std::string& key, const std::string& hashKey,
                      const std::string& text) {
    if (!PersistenceSettings::IsLoaded()) return false;
    store.Set(key, text);
    store.Set(hashKey, HashStringHelper::GetSaveHash(text));
    return true;
}

StoreHash::ReadResult StoreHash::Read(const KeyValueStore& store, const std::string& key,
                                      const std::string& hashKey) {
    ReadResult result;
    auto text = store.Get(key);
    if (!text) return result;
    auto hash = store.Get(hashKey);
    if (hash) {
        if (Matches(*text, *hash)) {
            result.Outcome = Status::Verified;
            result.Text = std::move(*text);
        } else {
            result.Outcome = Status::Mismatch;
        }
        return result;
    }
    auto decrypted = EncryptionHelper::Decrypt(*text);
    if (decrypted) {
        result.Outcome = Status::Legacy;
        result.Text = std::move(*decrypted);
    } else {
        result.Outcome = Status::LegacyUnreadable;
    }
    return result;
}

bool StoreHash::Matches(const std::string& text, const std::string& hash) {
    const std::string expected = HashStringHelper::GetSaveHash(text);
    return !expected.empty() && expected == hash;
}
