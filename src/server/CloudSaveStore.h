#pragma once
// The cloud saves the backend keeps, on the shared connections: each recovery code's versions (with
// the progress each shows), and the installs allowed to upload to a code, known by their id and the
// SHA-256 of their secret (never the secret itself). Every call may throw StorageUnavailable or
// StorageError, as Storage does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ConnectionPool;

struct CloudVersionRecord {
    std::int64_t Version = 0;
    std::int64_t BaseVersion = 0;
    bool IsBranch = false;
    std::string InstallId;
    int FormatVersion = 0;
    int Episode = 0;
    int BestLevel = 0;
    int RunCount = 0;
    std::string Crowns;
    std::int64_t RawSize = 0;
    std::string PayloadSha256;
    /// Base64 of the deflated file; empty in version lists.
    std::string Payload;
    std::int64_t UploadedAtMs = 0;
};

class CloudSaveStore {
public:
    /// Keeps at most `keepVersions` versions of each code (the oldest go first).
    CloudSaveStore(ConnectionPool& pool, int keepVersions);

    enum class Access { Granted, UnknownInstall, WrongSecret, OtherCode };

    /// Whether the install may act on `code` (empty: on whichever code it belongs to); `code` is
    /// filled with the install's code when granted.
    Access CheckInstall(const std::string& installId, const std::string& secretHash, std::string& code);

    enum class UploadResult { Stored, CodeTaken, WrongSecret, OtherCode, UnknownBase, Raced };
    /// Stores `record` as the code's next version. An unknown install claims a code nobody holds; a
    /// base older than the newest version makes the new one a branch. `record.Version` and
    /// `record.IsBranch` are filled in; `latest` is the newest version after the call.
    UploadResult Upload(const std::string& code, const std::string& secretHash, CloudVersionRecord& record,
                        std::int64_t nowMs, std::int64_t& latest);

    /// Lets the install upload to `code` from now on (a restore by code); false when the code has no
    /// save, or the install id is known with another secret.
    enum class JoinResult { Joined, NoSuchSave, WrongSecret };
    JoinResult Join(const std::string& code, const std::string& installId, const std::string& secretHash,
                    std::int64_t nowMs);

    /// One version of a code with its file (`version` 0: the newest).
    std::optional<CloudVersionRecord> Fetch(const std::string& code, std::int64_t version);
    /// A code's versions, newest first, without their files.
    std::vector<CloudVersionRecord> Versions(const std::string& code);
    /// Codes holding at least one save.
    std::int64_t SavedInstallCount();

private:
    ConnectionPool& _pool;
    int _keepVersions;
};
