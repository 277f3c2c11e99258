// The store file itself: any bytes as velmora.db are opened read-only (the support tools' way), then
// as the game opens it. Neither may crash; the game's open always gives a store that takes a write,
// and a file it set aside is never lost (it moved, with its bytes, beside the new one).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    static const fs::path dir =
        FuzzSupport::ScratchDir() / ("velmora-fuzz-store-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = (dir / "velmora.db").string();
    // The first byte says whether a journal beside it holds the second half of the bytes.
    const bool journal = size > 0 && (data[0] & 1);
    const std::string bytes = FuzzSupport::Text(data + (size > 0), size - (size > 0));
    const std::size_t cut = journal ? bytes.size() / 2 : bytes.size();
    std::ofstream(path, std::ios::binary) << bytes.substr(0, cut);
    if (journal) std::ofstream(path + "-wal", std::ios::binary) << bytes.substr(cut);

    std::string error;
    if (auto reader = SqliteKeyValueStore::OpenReadOnly(path, &error)) {
        for (const std::string& key : reader->Keys()) (void)reader->Get(key);
        (void)reader->IntegrityProblem();
    }
    {
        auto store = SqliteKeyValueStore::Open(path, &error);
        if (!store) std::abort();
        store->Set("current_user", "{}");
        if (!store->Flush() && !store->IsDetached()) {
            // A sound disk takes the write, whatever the old file was.
            std::abort();
        }
        if (!store->SetAsidePath().empty() && !fs::exists(store->SetAsidePath())) std::abort();
    }
    KeyValueStore::ResetSaveProblems();
    fs::remove_all(dir, ec);
    return 0;
}
