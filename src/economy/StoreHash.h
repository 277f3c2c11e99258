#pragma once
// The storage rule shared by the profile and the run state: a record's text under its key and
// the salted hash of that text under a companion key. Reading tells apart a missing record, a
// verified one, a tampered one and the legacy encrypted form (no hash key).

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
    };
    struct ReadResult {
        Status Outcome = Status::Missing;
        std::string Text;
        bool HasText() const { return Outcome == Status::Verified || Outcome == Status::Legacy; }
    };

    /// Stores `text` under `key` and its save hash under `hashKey`. Refuses (false) while the
    /// persistence settings are not loaded: a record hashed without them would read as tampered
    /// once they are, and be lost.
    static bool Write(KeyValueStore& store, const std::string& key, const std::string& hashKey,
                      const std::string& text);
    static ReadResult Read(const KeyValueStore& store, const std::string& key, const std::string& hashKey);
    /// Whether `hash` is the save hash of `text`.
    static bool Matches(const std::string& text, const std::string& hash);
};
