#include "economy/HashStringHelper.h"

#include "economy/PersistenceSettings.h"
#include "platform/crypto/Crypto.h"
#include "platform/log/Log.h"

std::string HashStringHelper::GetSha256Hash(const std::string& input, const std::string& salt) {
    auto hash = Crypto::Sha256Hex(PersistenceSettings::Current().HashPrefix + salt + input);
    if (!hash) {
        // An empty hash never matches a stored one, so a failed digest reads as a fresh record.
        Log::Error("SHA-256 digest failed");
        return {};
    }
    return *hash;
}

std::string HashStringHelper::GetSaveHash(const std::string& input) {
    return GetSha256Hash(input, PersistenceSettings::Current().SaveSalt);
}
