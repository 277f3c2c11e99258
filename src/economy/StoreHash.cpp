#include "economy/StoreHash.h"

#include "economy/EncryptionHelper.h"
#include "economy/HashStringHelper.h"
#include "economy/PersistenceSettings.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"

bool StoreHash::Write(KeyValueStore& store, const std::string& key, const std::string& hashKey,
                      const std::string& text) {
    if (!PersistenceSettings::IsLoaded()) return false;
    // Only a generation that reached the disk moves back: then after the next flush the previous
    // generation is what the flush before held.
    if (!store.IsPending(key)) {
        // With A flushed, writing B makes A the previous text; writing C before the next flush
        // finds B still pending, so A stays. An equal text is not moved, as it would replace the
        // older copy with a duplicate, and a text that fails its hash must not push out a good
        // one.
        auto current = store.Get(key);
        auto hash = store.Get(hashKey);
        if (current && hash && *current != text && Matches(*current, *hash)) {
            store.Set(PreviousKey(key), *current);
            store.Set(PreviousHashKey(key), *hash);
        }
    }
    store.Set(key, text);
    // A text stored without this hash would be read as the legacy encrypted form.
    store.Set(hashKey, HashStringHelper::GetSaveHash(text));
    return true;
}

StoreHash::ReadResult StoreHash::Read(const KeyValueStore& store, const std::string& key,
                                      const std::string& hashKey) {
    ReadResult result;
    auto text = store.Get(key);
    if (!text) return result;
    auto hash = store.Get(hashKey);
    // A stored hash settles the form: a mismatch is not retried as legacy text, and Text stays
    // empty.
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

StoreHash::ReadResult StoreHash::ReadPrevious(const KeyValueStore& store, const std::string& key) {
    ReadResult result;
    auto text = store.Get(PreviousKey(key));
    if (!text) return result;
    auto hash = store.Get(PreviousHashKey(key));
    result.Generation = 1;
    // The earlier copy has no legacy form, so a missing hash counts as a mismatch.
    if (hash && Matches(*text, *hash)) {
        result.Outcome = Status::Verified;
        result.Text = std::move(*text);
    } else {
        result.Outcome = Status::Mismatch;
    }
    return result;
}

namespace {
/// The save-problem kind of a record, so each record's trouble is told once on its own.
int ProblemKind(const std::string& key) {
    int kind = 10;
    for (const char* known : {"current_user", "world", "event_occurrences", "settings"}) {
        if (key == known) return kind;
        ++kind;
    }
    return kind;
}
}  // namespace

StoreHash::ReadResult StoreHash::ReadForUse(KeyValueStore& store, const std::string& key,
                                            const std::string& hashKey, const std::string& what,
                                            const Check& check) {
    ReadResult current = Read(store, key, hashKey);
    if (current.Outcome == Status::Missing) return current;
    std::string why;
    switch (current.Outcome) {
        case Status::Mismatch:
            why = "it does not match its hash";
            break;
        case Status::LegacyUnreadable:
            why = "its legacy encrypted form does not decrypt";
            break;
        default:
            why = check ? check(current.Text) : std::string();
            if (why.empty()) return current;
            current.Outcome = Status::Rejected;
            break;
    }
    current.Text.clear();
    current.Rejection = why;
    // The refused text stays on record for support instead of being overwritten by the next save.
    store.Set(RejectedKey(key), store.GetString(key));

    ReadResult previous = ReadPrevious(store, key);
    std::string previousWhy = previous.Outcome == Status::Missing ? "there is no earlier save"
                              : previous.Outcome != Status::Verified
                                  ? "the earlier save does not match its hash"
                                  : std::string();
    if (previousWhy.empty() && check) {
        previousWhy = check(previous.Text);
        if (!previousWhy.empty()) previousWhy = "the earlier save is not usable either (" + previousWhy + ")";
    }
    if (previousWhy.empty()) {
        store.Set(key, previous.Text);
        store.Set(hashKey, store.GetString(PreviousHashKey(key)));
        const std::string line =
            "The saved " + what + " was damaged (" + why + "); the save before it was restored.";
        Log::Notice(line);
        KeyValueStore::ShowSaveProblem(ProblemKind(key), line);
        previous.Rejection = why;
        return previous;
    }
    // Nothing under the key may move back a generation at the next save.
    store.Delete(key);
    store.Delete(hashKey);
    const std::string line = "The saved " + what + " could not be read (" + why + "; " + previousWhy +
                             "); starting afresh. The damaged text is kept as \"" + RejectedKey(key) + "\".";
    Log::Notice(line);
    KeyValueStore::ShowSaveProblem(ProblemKind(key), line);
    return current;
}

void StoreHash::Delete(KeyValueStore& store, const std::string& key, const std::string& hashKey) {
    store.Delete(key);
    store.Delete(hashKey);
    store.Delete(PreviousKey(key));
    store.Delete(PreviousHashKey(key));
}

bool StoreHash::Matches(const std::string& text, const std::string& hash) {
    const std::string expected = HashStringHelper::GetSaveHash(text);
    // An empty computed hash matches nothing, not even an empty stored one.
    return !expected.empty() && expected == hash;
}
