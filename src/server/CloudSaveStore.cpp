#include "server/CloudSaveStore.h"

#include <openssl/crypto.h>

#include "server/ConnectionPool.h"
#include "server/Database.h"

namespace {

bool SameHash(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

constexpr const char* VERSION_COLUMNS =
    "version, base_version, is_branch, install_id, format_version, episode, best_level, run_count, crowns, "
    "raw_size, payload_sha256, uploaded_at_ms";

CloudVersionRecord FromRow(const SqlRow& row, bool withPayload) {
    CloudVersionRecord r;
    r.Version = row.Int(0);
    r.BaseVersion = row.Int(1);
    r.IsBranch = row.Int(2) != 0;
    r.InstallId = row.Text(3);
    r.FormatVersion = static_cast<int>(row.Int(4));
    r.Episode = static_cast<int>(row.Int(5));
    r.BestLevel = static_cast<int>(row.Int(6));
    r.RunCount = static_cast<int>(row.Int(7));
    r.Crowns = row.Text(8);
    r.RawSize = row.Int(9);
    r.PayloadSha256 = row.Text(10);
    r.UploadedAtMs = row.Int(11);
    if (withPayload) r.Payload = row.Text(12);
    return r;
}

}  // namespace

CloudSaveStore::CloudSaveStore(ConnectionPool& pool, int keepVersions)
    : _pool(pool), _keepVersions(keepVersions < 1 ? 1 : keepVersions) {}

CloudSaveStore::Access CloudSaveStore::CheckInstall(const std::string& installId,
                                                    const std::string& secretHash, std::string& code) {
    auto db = _pool.Acquire();
    SqlResult r =
        db->Execute("SELECT code, secret_hash FROM cloud_devices WHERE install_id = $1", {installId});
    if (r.Rows.empty()) return Access::UnknownInstall;
    if (!SameHash(r.Rows[0].Text(1), secretHash)) return Access::WrongSecret;
    if (!code.empty() && code != r.Rows[0].Text(0)) return Access::OtherCode;
    code = r.Rows[0].Text(0);
    return Access::Granted;
}

CloudSaveStore::UploadResult CloudSaveStore::Upload(const std::string& code, const std::string& secretHash,
                                                    CloudVersionRecord& record, std::int64_t nowMs,
                                                    std::int64_t& latest) {
    auto db = _pool.Acquire();
    db->SetDurableCommits(true);
    SqlTransaction tx(*db);
    SqlResult device =
        db->Execute("SELECT code, secret_hash FROM cloud_devices WHERE install_id = $1", {record.InstallId});
    SqlResult save = db->Execute("SELECT latest_version FROM cloud_saves WHERE code = $1", {code});
    if (device.Rows.empty()) {
        // A new install claims its own code with its first upload; a code someone holds is joined
        // only through a fetch by code.
        if (!save.Rows.empty()) return UploadResult::CodeTaken;
        db->Execute(
            "INSERT INTO cloud_saves (code, latest_version, created_at_ms, updated_at_ms) VALUES ($1, 0, $2, "
            "$2) "
            "ON CONFLICT (code) DO NOTHING",
            {code, nowMs});
        SqlResult added = db->Execute(
            "INSERT INTO cloud_devices (install_id, code, secret_hash, created_at_ms) VALUES ($1, $2, $3, "
            "$4) "
            "ON CONFLICT (install_id) DO NOTHING",
            {record.InstallId, code, secretHash, nowMs});
        if (added.Affected != 1) return UploadResult::Raced;
        save = db->Execute("SELECT latest_version FROM cloud_saves WHERE code = $1", {code});
    } else {
        if (!SameHash(device.Rows[0].Text(1), secretHash)) return UploadResult::WrongSecret;
        if (device.Rows[0].Text(0) != code) return UploadResult::OtherCode;
    }
    const std::int64_t current = save.Rows.empty() ? 0 : save.Rows[0].Int(0);
    latest = current;
    if (record.BaseVersion < 0 || record.BaseVersion > current) return UploadResult::UnknownBase;
    record.Version = current + 1;
    // Grown from an older version than the newest: kept beside it, never over it.
    record.IsBranch = current > 0 && record.BaseVersion < current;
    record.UploadedAtMs = nowMs;
    SqlResult moved = db->Execute(
        "UPDATE cloud_saves SET latest_version = $1, updated_at_ms = $2 WHERE code = $3 AND latest_version = "
        "$4",
        {record.Version, nowMs, code, current});
    if (moved.Affected != 1) return UploadResult::Raced;
    db->Execute(
        "INSERT INTO cloud_versions (code, version, base_version, is_branch, install_id, format_version, "
        "episode, "
        "best_level, run_count, crowns, raw_size, payload_sha256, payload, uploaded_at_ms) VALUES ($1, $2, "
        "$3, "
        "$4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)",
        {code, record.Version, record.BaseVersion, static_cast<std::int64_t>(record.IsBranch ? 1 : 0),
         record.InstallId, static_cast<std::int64_t>(record.FormatVersion),
         static_cast<std::int64_t>(record.Episode), static_cast<std::int64_t>(record.BestLevel),
         static_cast<std::int64_t>(record.RunCount), record.Crowns, record.RawSize, record.PayloadSha256,
         record.Payload, nowMs});
    db->Execute("DELETE FROM cloud_versions WHERE code = $1 AND version <= $2",
                {code, record.Version - static_cast<std::int64_t>(_keepVersions)});
    tx.Commit();
    latest = record.Version;
    return UploadResult::Stored;
}

CloudSaveStore::JoinResult CloudSaveStore::Join(const std::string& code, const std::string& installId,
                                                const std::string& secretHash, std::int64_t nowMs) {
    auto db = _pool.Acquire();
    SqlTransaction tx(*db);
    if (db->Execute("SELECT 1 FROM cloud_saves WHERE code = $1 AND latest_version > 0", {code})
            .Rows.empty()) {
        return JoinResult::NoSuchSave;
    }
    SqlResult device =
        db->Execute("SELECT secret_hash FROM cloud_devices WHERE install_id = $1", {installId});
    if (device.Rows.empty()) {
        db->Execute(
            "INSERT INTO cloud_devices (install_id, code, secret_hash, created_at_ms) VALUES ($1, $2, $3, "
            "$4)",
            {installId, code, secretHash, nowMs});
    } else {
        if (!SameHash(device.Rows[0].Text(0), secretHash)) return JoinResult::WrongSecret;
        // The install leaves its own code for this one; the old code's versions stay on the server.
        db->Execute("UPDATE cloud_devices SET code = $1 WHERE install_id = $2", {code, installId});
    }
    tx.Commit();
    return JoinResult::Joined;
}

std::optional<CloudVersionRecord> CloudSaveStore::Fetch(const std::string& code, std::int64_t version) {
    auto db = _pool.Acquire();
    const std::string columns = std::string(VERSION_COLUMNS) + ", payload";
    SqlResult r =
        version > 0
            ? db->Execute("SELECT " + columns + " FROM cloud_versions WHERE code = $1 AND version = $2",
                          {code, version})
            : db->Execute(
                  "SELECT " + columns + " FROM cloud_versions WHERE code = $1 ORDER BY version DESC LIMIT 1",
                  {code});
    if (r.Rows.empty()) return std::nullopt;
    return FromRow(r.Rows[0], true);
}

std::vector<CloudVersionRecord> CloudSaveStore::Versions(const std::string& code) {
    auto db = _pool.Acquire();
    SqlResult r = db->Execute(std::string("SELECT ") + VERSION_COLUMNS +
                                  " FROM cloud_versions WHERE code = $1 ORDER BY version DESC",
                              {code});
    std::vector<CloudVersionRecord> out;
    for (const SqlRow& row : r.Rows) out.push_back(FromRow(row, false));
    return out;
}

std::int64_t CloudSaveStore::SavedInstallCount() {
    auto db = _pool.Acquire();
    SqlResult r = db->Execute("SELECT COUNT(*) FROM cloud_saves WHERE latest_version > 0");
    return r.Rows.empty() ? 0 : r.Rows[0].Int(0);
}
