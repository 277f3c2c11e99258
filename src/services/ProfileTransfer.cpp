#include "services/ProfileTransfer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "economy/Methods.h"
#include "economy/RunHistory.h"
#include "economy/StoreHash.h"
#include "economy/User.h"
#include "platform/storage/KeyValueStore.h"

namespace {

struct Transferable {
    const char* Key;
    /// The key of its salted hash; null for records stored without one.
    const char* HashKey;
};
// "settings_hash" is the plain form's marker, not a hash of the text, so it travels as a record.
constexpr Transferable RECORDS[] = {{"current_user", "current_user_hash"},
                                    {"current_user_hash", nullptr},
                                    {"settings", nullptr},
                                    {"settings_hash", nullptr},
                                    {"world", "world_hash"},
                                    {"world_hash", nullptr},
                                    {RunHistory::KEY, nullptr}};

CloudSummaryDTO SummaryOfTexts(const std::string* userText, const std::string* historyText) {
    User user;
    if (userText) {
        if (std::optional<User> stored = User::FromJson(*userText)) user = std::move(*stored);
    }
    CloudSummaryDTO s;
    s.episode = user.HighestEpisode;
    s.bestLevel = user.EpisodeHighestLevels.empty()
                      ? 1
                      : *std::max_element(user.EpisodeHighestLevels.begin(), user.EpisodeHighestLevels.end());
    s.runCount = user.RunCount;
    BigAmount crowns;
    if (historyText) {
        if (std::optional<RunHistory> history = RunHistory::FromJson(*historyText)) {
            for (const RunRecord& run : history->Runs) crowns = crowns + run.Crowns;
        }
    }
    s.crowns = Methods::Notate(crowns, 1);
    return s;
}

const std::string* Find(const ProfileFile& file, const char* key) {
    auto it = file.Records.find(key);
    return it == file.Records.end() ? nullptr : &it->second;
}

}  // namespace

ProfileFile ProfileTransfer::Collect(const KeyValueStore& store) {
    ProfileFile file;
    for (const Transferable& r : RECORDS) {
        if (std::optional<std::string> text = store.Get(r.Key)) file.Records[r.Key] = *text;
    }
    file.Summary = SummaryOf(file);
    return file;
}

CloudSummaryDTO ProfileTransfer::SummaryOf(const ProfileFile& file) {
    const std::string* user = Find(file, "current_user");
    const std::string* hash = Find(file, "current_user_hash");
    const bool verified = user && hash && StoreHash::Matches(*user, *hash);
    return SummaryOfTexts(verified ? user : nullptr, Find(file, RunHistory::KEY));
}

CloudSummaryDTO ProfileTransfer::Summary(const KeyValueStore& store) {
    return SummaryOf(Collect(store));
}

std::string ProfileTransfer::Check(const ProfileFile& file) {
    for (const auto& record : file.Records) {
        const std::string& key = record.first;
        const bool known = std::any_of(std::begin(RECORDS), std::end(RECORDS),
                                       [&key](const Transferable& r) { return key == r.Key; });
        if (!known) return "the file holds an unknown record " + key.substr(0, 64);
    }
    const std::string* user = Find(file, "current_user");
    if (!user) return "the file holds no profile";
    for (const Transferable& r : RECORDS) {
        if (!r.HashKey) continue;
        const std::string* text = Find(file, r.Key);
        const std::string* hash = Find(file, r.HashKey);
        if (!text && !hash) continue;
        if (!text || !hash || !StoreHash::Matches(*text, *hash)) {
            return std::string("the ") + (r.Key == std::string("world") ? "saved run" : "profile") +
                   " record fails its hash";
        }
    }
    std::string error;
    if (!User::FromJson(*user, &error)) return "the profile record does not read: " + error;
    if (const std::string* history = Find(file, RunHistory::KEY);
        history && !RunHistory::FromJson(*history)) {
        return "the run history does not read";
    }
    return "";
}

bool ProfileTransfer::Apply(KeyValueStore& store, const ProfileFile& file, std::string* reason) {
    if (std::string why = Check(file); !why.empty()) {
        if (reason) *reason = why;
        return false;
    }
    // Every key this touches, as it stands, so a failed flush can put them all back.
    std::vector<std::string> touched = {BACKUP_KEY};
    for (const Transferable& r : RECORDS) {
        touched.push_back(r.Key);
        if (r.HashKey) {
            touched.push_back(StoreHash::PreviousKey(r.Key));
            touched.push_back(StoreHash::PreviousHashKey(r.Key));
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> before;
    for (const std::string& key : touched) before.emplace_back(key, store.Get(key));

    ProfileFile current = Collect(store);
    if (current.Records.count("current_user")) store.Set(BACKUP_KEY, current.Write());
    auto put = [&store](const std::string& key, const std::string* text) {
        if (text) {
            store.Set(key, *text);
        } else {
            store.Delete(key);
        }
    };
    for (const Transferable& r : RECORDS) {
        const std::string* text = Find(file, r.Key);
        put(r.Key, text);
        // The previous generation of a hashed record must not bring the replaced profile back.
        if (r.HashKey) {
            put(StoreHash::PreviousKey(r.Key), text);
            put(StoreHash::PreviousHashKey(r.Key), text ? Find(file, r.HashKey) : nullptr);
        }
    }
    if (!store.Flush()) {
        // Nothing half-written may reach the disk at a later flush: the device's records go back.
        for (const auto& [key, value] : before) put(key, value ? &*value : nullptr);
        if (reason) *reason = "the save store could not be written";
        return false;
    }
    return true;
}

bool ProfileTransfer::Import(KeyValueStore& store, const std::string& text, std::string* reason) {
    std::optional<ProfileFile> file = ProfileFile::Read(text, reason);
    return file && Apply(store, *file, reason);
}

bool ProfileTransfer::ApplyPending(KeyValueStore& store, std::string* reason) {
    std::optional<std::string> pending = store.Get(PENDING_KEY);
    if (!pending) return true;
    // The pending file leaves in the same flush that writes its records: a kill leaves either the old
    // profile with the file still pending, or the new one with it gone, never the file applied twice
    // (which would put the new profile over the backup of the old).
    store.Delete(PENDING_KEY);
    std::optional<ProfileFile> file = ProfileFile::Read(*pending, reason);
    if (file) {
        if (std::string why = Check(*file); !why.empty()) {
            if (reason) *reason = why;
            file.reset();
        }
    }
    if (!file) {
        store.Flush();
        return false;
    }
    if (!Apply(store, *file, reason)) {
        // The store could not be written: the file waits for the next start.
        store.Set(PENDING_KEY, *pending);
        return false;
    }
    return true;
}
