// The store stand-in's files in the save folder: its ledger (store_ledger.json, read when the store
// starts) and its key files (the private key it signs with, the public key receipts are checked
// against). The first byte picks the file; any content is read or refused, never a crash.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "platform/crypto/RsaKeyPair.h"
#include "platform/services/LocalStorePurchasingService.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    if (size < 1) return 0;
    const std::string text = FuzzSupport::Text(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            // A folder with a sound key pair, made once: only the ledger changes between runs.
            static const fs::path folder = [] {
                fs::path dir =
                    FuzzSupport::ScratchDir() / ("velmora-fuzz-ledger-" + std::to_string(getpid()));
                fs::create_directories(dir);
                LocalStoreSettings settings;
                settings.Folder = dir.string();
                LocalStorePurchasingService made(settings, nullptr);
                return dir;
            }();
            std::ofstream(folder / LocalStorePurchasingService::LEDGER_FILE,
                          std::ios::binary | std::ios::trunc)
                << text;
            LocalStoreSettings settings;
            settings.Folder = folder.string();
            LocalStorePurchasingService store(settings, nullptr);
            (void)store.PublicKeyPem();
            break;
        }
        case 1: {
            std::string error;
            (void)RsaKeyPair::FromPrivatePem(text, &error);
            break;
        }
        default:
            (void)RsaKeyPair::Verify(text, "{\"TransactionId\":\"1\"}", "c2lnbmF0dXJl");
            break;
    }
    return 0;
}
