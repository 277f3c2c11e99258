#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "economy/EncryptionHelper.h"
#include "economy/PersistenceSettings.h"
#include "economy/StoreHash.h"
#include "platform/core/Paths.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace {
/// The records kept under a text key and a hash key.
struct HashedRecord {
    const char* Key;
    const char* HashKey;
};
constexpr HashedRecord HASHED_RECORDS[] = {{"current_user", "current_user_hash"},
                                           {"world", "world_hash"},
                                           {"event_occurrences", "event_occurrences_hash"}};

struct SaveOptions {
    std::string DataDir;
    std::string AssetsDir;
    bool Json = false;
    std::string Text;
};

void LoadSecrets(const SaveOptions& options) {
    const std::string dir = options.AssetsDir.empty() ? Paths::FindDataDir() : options.AssetsDir;
    if (dir.empty()) {
        std::cerr << "velmora-tool: the persistence settings: " << Paths::NoDataDirMessage() << "\n";
        throw CLI::RuntimeError(1);
    }
    if (DataLoadResult result = PersistenceSettings::Load(dir); !result) {
        std::cerr << "velmora-tool: " << result.Error << "\n";
        throw CLI::RuntimeError(1);
    }
}

std::shared_ptr<SqliteKeyValueStore> OpenStore(const SaveOptions& options) {
    const std::string path = options.DataDir + "/" + Paths::STORE_FILE;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::cerr << "velmora-tool: no save store at " << path << "\n";
        throw CLI::RuntimeError(1);
    }
    std::string error;
    auto store = SqliteKeyValueStore::Open(path, &error);
    if (!store) {
        std::cerr << "velmora-tool: cannot open " << path << ": " << error << "\n";
        throw CLI::RuntimeError(1);
    }
    return store;
}

const char* StatusText(StoreHash::Status status) {
    switch (status) {
        case StoreHash::Status::Missing:
            return "absent";
        case StoreHash::Status::Verified:
            return "hash verified";
        case StoreHash::Status::Mismatch:
            return "HASH MISMATCH (the game starts a fresh record)";
        case StoreHash::Status::Legacy:
            return "legacy encrypted form, decrypts";
        case StoreHash::Status::LegacyUnreadable:
            return "legacy encrypted form, DOES NOT DECRYPT (fresh record)";
    }
    return "";
}

void RunVerify(const SaveOptions& options) {
    LoadSecrets(options);
    auto store = OpenStore(options);
    bool ok = true;
    for (const auto& record : HASHED_RECORDS) {
        const auto read = StoreHash::Read(*store, record.Key, record.HashKey);
        std::cout << record.Key << ": " << StatusText(read.Outcome) << "\n";
        ok = ok && read.Outcome != StoreHash::Status::Mismatch &&
             read.Outcome != StoreHash::Status::LegacyUnreadable;
    }
    if (store->Has("settings")) {
        const bool plain = store->Has("settings_hash");
        bool readable = plain || EncryptionHelper::Decrypt(*store->Get("settings")).has_value();
        std::cout << "settings: "
                  << (plain      ? "plain"
                      : readable ? "legacy encrypted form, decrypts"
                                 : "legacy encrypted form, DOES NOT DECRYPT")
                  << "\n";
        ok = ok && readable;
    } else {
        std::cout << "settings: absent\n";
    }
    if (!ok) throw CLI::RuntimeError(1);
}

void RunShow(const SaveOptions& options) {
    if (options.Json) {
        auto store = OpenStore(options);
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& key : store->Keys()) {
            const std::string text = store->GetString(key);
            // Hashes and markers stay text even when they happen to read as JSON ("null", digits).
            const bool isHash = key.size() > 5 && key.compare(key.size() - 5, 5, "_hash") == 0;
            nlohmann::ordered_json parsed =
                isHash ? nlohmann::ordered_json() : nlohmann::ordered_json::parse(text, nullptr, false);
            out[key] = isHash || parsed.is_discarded() ? nlohmann::ordered_json(text) : parsed;
        }
        std::cout << out.dump(2) << "\n";
        return;
    }
    LoadSecrets(options);
    auto store = OpenStore(options);
    for (const auto& key : store->Keys()) {
        std::string status;
        for (const auto& record : HASHED_RECORDS)
            if (key == record.Key)
                status = StatusText(StoreHash::Read(*store, record.Key, record.HashKey).Outcome);
        std::cout << "== " << key << (status.empty() ? "" : " [" + status + "]") << "\n";
        const std::string text = store->GetString(key);
        nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
        std::cout << (parsed.is_discarded() || !parsed.is_structured() ? text : parsed.dump(2)) << "\n";
    }
}

void RunDecrypt(const SaveOptions& options) {
    LoadSecrets(options);
    auto plain = EncryptionHelper::Decrypt(options.Text);
    if (!plain) {
        std::cerr
            << "velmora-tool: the text is not in the legacy encrypted form (bad Base64, padding or key)\n";
        throw CLI::RuntimeError(1);
    }
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(*plain, nullptr, false);
    std::cout << (parsed.is_discarded() ? *plain : parsed.dump(2)) << "\n";
}
}  // namespace

void RegisterSaveCommands(Flags& tool) {
    Flags save = tool.Sub("save", "Save store inspection");
    save.App().require_subcommand(1);
    auto options = std::make_shared<SaveOptions>();
    const std::string assetsHelp =
        "Design data folder, for the persistence settings (default: found next to the tool, then in the "
        "installed "
        "share folder, then in the source tree)";

    Flags verify =
        save.Sub("verify", "Check each stored record against its hash (exit code 1 on a mismatch)");
    verify.Folder("--data-dir", options->DataDir, "Save folder, the one holding velmora.db")->required();
    verify.Folder("--assets", options->AssetsDir, assetsHelp);
    verify.App().callback([options] { RunVerify(*options); });

    Flags show = save.Sub("show", "Print the stored records");
    show.Folder("--data-dir", options->DataDir, "Save folder, the one holding velmora.db")->required();
    show.Folder("--assets", options->AssetsDir, assetsHelp);
    show.Switch("--json", options->Json, "One JSON object: each key mapped to its record");
    show.App().callback([options] { RunShow(*options); });

    Flags decrypt = save.Sub("decrypt", "Print the JSON of a legacy encrypted text");
    decrypt.Text("TEXT", options->Text, "The encrypted text")->required();
    decrypt.Folder("--assets", options->AssetsDir, assetsHelp);
    decrypt.App().callback([options] { RunDecrypt(*options); });
}
