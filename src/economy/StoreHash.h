#pragma once
// The storage rule shared by the profile and the run state: a record's text under its key and
// the salted hash of that text under a companion key. Reading tells apart a missing record, a
// verified one, a tampered one and the legacy encrypted form (no hash key). Each write keeps the
// text of the previous flush as a second generation ("<key>_previous" with its own hash), so one
// damaged byte costs the player one flush of progress, not everything.

#include <functional>
#include <string>

class KeyValueStore;

class StoreHash {
public:
    enum class Status {
        Missing,           ///< no record under the key
        Verified,          ///< hash matches; Text is the stored text
        Mismatch,          ///< hash differs from the text: tampered or truncated
        Legacy,            ///< no hash key; Text is the decrypted legacy text
        LegacyUnreadable,  ///< no hash key and the text does not decrypt
        Rejected,          ///< hash matches but the text is not a record the game can use
    };
    struct ReadResult {
        Status Outcome = Status::Missing;
        std::string Text;
        /// 0: the current generation; 1: the previous one, restored because the current failed.
        int Generation = 0;
        /// Why the current generation was refused ("" when it was not).
        std::string Rejection;
        bool HasText() const { return Outcome == Status::Verified || Outcome == Status::Legacy; }
    };
    /// "" when `text` is a record the caller can use, else why not.
    using Check = std::function<std::string(const std::string& text)>;

    static std::string PreviousKey(const std::string& key) { return key + "_previous"; }
    static std::string PreviousHashKey(const std::string& key) { return key + "_previous_hash"; }
    static std::string RejectedKey(const std::string& key) { return key + "_rejected"; }

    /// Stores `text` under `key` and its save hash under `hashKey`. When the stored text is the
    /// flushed one and verifies, it becomes the previous generation first. Refuses (false) while
    /// the persistence settings are not loaded: a record hashed without them would read as
    /// tampered once they are, and be lost.
    static bool Write(KeyValueStore& store, const std::string& key, const std::string& hashKey,
                      const std::string& text);
    /// Reads the current generation only, changing nothing (tools).
    static ReadResult Read(const KeyValueStore& store, const std::string& key, const std::string& hashKey);
    /// Reads the previous generation only, changing nothing (tools).
    static ReadResult ReadPrevious(const KeyValueStore& store, const std::string& key);
    /// Reads the record for use. A current generation that fails its hash or `check` is kept
    /// aside under RejectedKey and the previous generation, when it verifies and passes `check`,
    /// is restored in its place. Every refusal writes one line for the player naming `what`.
    static ReadResult ReadForUse(KeyValueStore& store, const std::string& key, const std::string& hashKey,
                                 const std::string& what, const Check& check);
    /// Deletes both generations (the rejected text stays for support).
    static void Delete(KeyValueStore& store, const std::string& key, const std::string& hashKey);
    /// Whether `hash` is the save hash of `text`.
    static bool Matches(const std::string& text, const std::string& hash);
};
