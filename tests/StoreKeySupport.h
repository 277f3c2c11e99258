#pragma once
// A store stand-in key pair shared by the tests of one process: making an RSA key takes a while, and
// only the tests of the key itself need a fresh one. Seeding a folder with it is what a second start
// of the game finds there.

#include <fstream>
#include <string>

#include "platform/crypto/RsaKeyPair.h"
#include "platform/services/LocalStorePurchasingService.h"

/// The private key, as the stand-in writes it, made once per process.
inline const std::string& SharedStoreKeyPem() {
    static const std::string pem = [] {
        auto key = RsaKeyPair::Generate();
        return key ? key->PrivatePem() : std::string();
    }();
    return pem;
}

/// Writes that key into `folder` (which exists) as the stand-in's key file.
inline void SeedStoreKey(const std::string& folder) {
    std::ofstream(folder + "/" + LocalStorePurchasingService::PRIVATE_KEY_FILE,
                  std::ios::binary | std::ios::trunc)
        << SharedStoreKeyPem();
}
