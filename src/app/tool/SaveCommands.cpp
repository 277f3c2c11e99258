#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "battle/WorldModel.h"
#include "economy/EncryptionHelper.h"
#include "economy/PersistenceSettings.h"
#include "economy/StoreHash.h"
#include "economy/User.h"
#include "economy/UserController.h"
#include "platform/core/Paths.h"
#include "platform/json/BoundedJson.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace {
/// The records kept under a text key and a hash key.
struct HashedRecord {
    const char* Key;
    const char* HashKey;
};
// The table fixes which keys get a hash check and the order of verify's report. RecordProblem
// matches key names as literals of its own, so a renamed key has to change in both places.
constexpr HashedRecord HASHED_RECORDS[] = {{"current_user", "current_user_hash"},
                                           {"world", "world_hash"},
                                           {"event_occurrences", "event_occurrences_hash"}};

struct SaveOptions {
    std::string DataDir;
    std::string AssetsDir;
    bool Json = false;
    std::string Text;
};

// Returns nothing and leaves its result in PersistenceSettings, so it has to come before the
// StoreHash and EncryptionHelper calls of a command. An explicit --assets folder wins over the
// search.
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
        if (std::filesystem::exists(path + "-wal", ec))
            std::cerr << "velmora-tool: the save store " << path
                      << " is missing, but its journal is there (the store was deleted)\n";
        else
            std::cerr << "velmora-tool: no save store at " << path << "\n";
        throw CLI::RuntimeError(1);
    }
    const auto sizeOf = [](const std::string& file) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        return error ? std::uintmax_t{0} : size;
    };
    if (sizeOf(path) == 0 && sizeOf(path + "-wal") == 0) {
        std::cerr << "velmora-tool: the save store " << path << " is empty (0 bytes)\n";
        throw CLI::RuntimeError(1);
    }
    // Support tools only look: the store is opened read-only and never repaired, moved or rewritten.
    std::string error;
    auto store = SqliteKeyValueStore::OpenReadOnly(path, &error);
    if (!store) {
        std::cerr << "velmora-tool: the save store " << path << " is damaged or unreadable: " << error
                  << "\n";
        throw CLI::RuntimeError(1);
    }
    return store;
}

// RunVerify prints these words and repeats them in its problem list; the capitals mark the states
// it counts as failures. The switch has no default, so a compiler's enum check can point out a
// status that lacks wording.
const char* StatusText(StoreHash::Status status) {
    switch (status) {
        case StoreHash::Status::Missing:
            return "absent";
        case StoreHash::Status::Verified:
            return "hash verified";
        case StoreHash::Status::Mismatch:
            return "HASH MISMATCH";
        case StoreHash::Status::Legacy:
            return "legacy encrypted form, decrypts";
        case StoreHash::Status::LegacyUnreadable:
            return "legacy encrypted form, DOES NOT DECRYPT";
        case StoreHash::Status::Rejected:
            return "hash verified, NOT A READABLE RECORD";
    }
    return "";
}

/// Why a verified text is not a record the game reads ("" when it is).
std::string RecordProblem(const std::string& key, const std::string& text) {
    std::string error;
    if (key == std::string("current_user")) return UserController::StoredProfileProblem(text);
    if (key == std::string("world") && !WorldModel::FromJson(text, &error)) return error;
    return {};
}

void RunVerify(const SaveOptions& options) {
    LoadSecrets(options);
    auto store = OpenStore(options);
    std::vector<std::string> problems;
    // Files the game set aside as damaged stay beside the store for support.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(options.DataDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(std::string(Paths::STORE_FILE) + ".damaged", 0) == 0)
            std::cout << "kept beside it: " << name << " (a damaged store the game set aside)\n";
    }
    if (const std::string integrity = store->IntegrityProblem(); !integrity.empty()) {
        std::cout << "store: DAMAGED (" << integrity << ")\n";
        problems.push_back("the file fails its integrity check: " + integrity);
    } else {
        std::cout << "store: integrity ok\n";
    }
    for (const auto& record : HASHED_RECORDS) {
        auto read = StoreHash::Read(*store, record.Key, record.HashKey);
        if (read.HasText()) {
            if (std::string why = RecordProblem(record.Key, read.Text); !why.empty()) {
                read.Outcome = StoreHash::Status::Rejected;
                read.Rejection = why;
            }
        }
        std::cout << record.Key << ": " << StatusText(read.Outcome)
                  << (read.Rejection.empty() ? "" : " (" + read.Rejection + ")") << "\n";
        const bool bad = read.Outcome == StoreHash::Status::Mismatch ||
                         read.Outcome == StoreHash::Status::LegacyUnreadable ||
                         read.Outcome == StoreHash::Status::Rejected;
        if (bad) problems.push_back(std::string(record.Key) + ": " + StatusText(read.Outcome));
        const auto previous = StoreHash::ReadPrevious(*store, record.Key);
        if (previous.Outcome != StoreHash::Status::Missing) {
            const bool usable = previous.HasText() && RecordProblem(record.Key, previous.Text).empty();
            std::cout << "  previous generation: "
                      << (usable ? (bad ? "hash verified (the game restores it)" : "hash verified")
                                 : "HASH MISMATCH OR UNREADABLE")
                      << "\n";
            if (!usable)
                problems.push_back(std::string(record.Key) + ": the previous generation is unusable");
        } else if (bad)
            std::cout << "  no previous generation (the game starts a fresh record)\n";
        if (store->Has(StoreHash::RejectedKey(record.Key)))
            std::cout << "  a rejected text is kept under \"" << StoreHash::RejectedKey(record.Key) << "\"\n";
    }
    if (store->Has("settings")) {
        const bool plain = store->Has("settings_hash");
        bool readable = plain || EncryptionHelper::Decrypt(*store->Get("settings")).has_value();
        std::cout << "settings: "
                  << (plain      ? "plain"
                      : readable ? "legacy encrypted form, decrypts"
                                 : "legacy encrypted form, DOES NOT DECRYPT")
                  << "\n";
        if (!readable) problems.push_back("settings: legacy encrypted form does not decrypt");
    } else {
        std::cout << "settings: absent\n";
    }
    if (!problems.empty()) {
        for (const std::string& problem : problems) std::cerr << "velmora-tool: " << problem << "\n";
        throw CLI::RuntimeError(1);
    }
}

/// `text` with every byte that is not part of a valid UTF-8 character written as "\xNN", so a
/// damaged record can always be shown (JSON output needs valid UTF-8).
std::string EscapeInvalidUtf8(const std::string& text) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = byte(i);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) valid = (byte(i + k) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
            std::uint32_t code = c & (0xFF >> (length + 1));
            for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (byte(i + k) & 0x3F);
            static const std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = code >= SMALLEST[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }
        if (valid) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
            ++i;
        }
    }
    return out;
}

/// A stored text as JSON when it is JSON within the limits, else as the text itself.
nlohmann::ordered_json Shown(const std::string& key, const std::string& text) {
    nlohmann::ordered_json parsed;
    if (!BoundedJson::Parse(text, parsed, key)) return nlohmann::ordered_json(EscapeInvalidUtf8(text));
    return parsed;
}

void RunShow(const SaveOptions& options) {
    if (options.Json) {
        auto store = OpenStore(options);
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& key : store->Keys()) {
            const std::string text = store->GetString(key);
            // Hashes and markers stay text even when they happen to read as JSON ("null", digits).
            const bool isHash = key.size() > 5 && key.compare(key.size() - 5, 5, "_hash") == 0;
            out[EscapeInvalidUtf8(key)] =
                isHash ? nlohmann::ordered_json(EscapeInvalidUtf8(text)) : Shown(key, text);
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
        const nlohmann::ordered_json parsed = Shown(key, text);
        std::cout << (!parsed.is_structured() ? text : parsed.dump(2)) << "\n";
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
    const nlohmann::ordered_json parsed = Shown("decrypted text", *plain);
    std::cout << (!parsed.is_structured() ? *plain : parsed.dump(2)) << "\n";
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
        save.Sub("verify",
                 "Check the store file and each stored record against its hash, changing nothing (exit code "
                 "1 when the file is damaged, a hash does not match or a record does not read)");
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

    RegisterProfileFileCommands(save);
}
