#include "services/CloudIdentity.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "api/RecoveryCode.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace {
bool IsHex(const std::string& s, std::size_t length) {
    return s.size() == length && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

std::optional<CloudIdentity> CloudIdentity::Load(const KeyValueStore& store) {
    std::optional<std::string> text = store.Get(KEY);
    if (!text) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    CloudIdentity id;
    id._installId = j.value("InstallId", "");
    id._secret = j.value("Secret", "");
    std::optional<std::string> code = RecoveryCode::Normalize(j.value("Code", ""));
    const auto base = j.find("BaseVersion");
    if (base != j.end() && base->is_number_integer()) id._baseVersion = std::max(0, base->get<int>());
    const auto enabled = j.find("Enabled");
    if (enabled != j.end() && enabled->is_boolean()) id._enabled = enabled->get<bool>();
    if (!IsHex(id._installId, 32) || !IsHex(id._secret, 64) || !code) return std::nullopt;
    id._code = *code;
    return id;
}

std::optional<CloudIdentity> CloudIdentity::LoadOrCreate(KeyValueStore& store) {
    if (std::optional<CloudIdentity> stored = Load(store)) return stored;
    if (store.Has(KEY)) Log::Warning("The stored cloud identity is unreadable; a new one is made.");
    std::optional<std::string> installId = SecureRandom::Hex(16);
    std::optional<std::string> secret = SecureRandom::Hex(32);
    std::optional<std::string> code = RecoveryCode::Make();
    if (!installId || !secret || !code) return std::nullopt;
    CloudIdentity id;
    id._installId = *installId;
    id._secret = *secret;
    id._code = *code;
    id.Store(store);
    store.Flush();
    return id;
}

std::string CloudIdentity::ShortInstallId() const {
    return _installId.substr(0, 6);
}

void CloudIdentity::Adopt(KeyValueStore& store, const std::string& code, int version) {
    _code = code;
    _baseVersion = version;
    Store(store);
    store.Flush();
}

void CloudIdentity::SetEnabled(KeyValueStore& store, bool enabled) {
    _enabled = enabled;
    Store(store);
    store.Flush();
}

void CloudIdentity::SetBaseVersion(KeyValueStore& store, int version) {
    _baseVersion = version;
    Store(store);
}

void CloudIdentity::Store(KeyValueStore& store) const {
    nlohmann::ordered_json j{{"InstallId", _installId},
                             {"Secret", _secret},
                             {"Code", _code},
                             {"BaseVersion", _baseVersion},
                             {"Enabled", _enabled}};
    store.Set(KEY, j.dump());
}
