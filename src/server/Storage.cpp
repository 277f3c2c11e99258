#include "server/Storage.h"

#include <map>

#include <filesystem>
#include <mutex>

#include "server/ConnectionPool.h"
#include "server/Database.h"
#include "server/PostgresDatabase.h"
#include "server/ServerSettings.h"
#include "server/SqliteDatabase.h"
#include "server/StorageError.h"
#include "server/WriteQueue.h"

namespace {
constexpr std::int64_t FIRST_PUBLISHED_VERSION_MINUS_ONE = 1;
// Writes committed together at most; a batch this size still commits in a few milliseconds.
constexpr std::size_t MAX_WRITE_BATCH = 256;
}  // namespace

Storage::Storage(std::unique_ptr<ConnectionPool> pool, std::string kind)
    : _pool(std::move(pool)),
      _writes(std::make_unique<WriteQueue>(*_pool, MAX_WRITE_BATCH)),
      _kind(std::move(kind)) {}

// Defined here because the header only forward-declares ConnectionPool and WriteQueue, and
// unique_ptr needs the complete types to delete them.
Storage::~Storage() = default;

void Storage::SetReadReplica(std::unique_ptr<ConnectionPool> replica) {
    _replica = std::move(replica);
}

template <typename F>
auto Storage::ReadForReport(F&& read) {
    if (_replica) {
        try {
            auto db = _replica->Acquire();
            return read(*db);
        } catch (const StorageUnavailable&) {
            // The replica is down or not yet streaming: the primary answers meanwhile.
        }
    }
    auto db = _pool->Acquire();
    return read(*db);
}

std::unique_ptr<Storage> Storage::FromSettings(const ServerSettings& settings) {
    const auto retry = std::chrono::milliseconds(settings.DatabaseRetryMillis);
    const std::size_t idle = static_cast<std::size_t>(std::max(1, settings.Threads));
    if (settings.UsesPostgres()) {
        std::string url = settings.Database;
        int timeout = std::max(1, settings.DatabaseConnectTimeoutSeconds);
        auto open = [url, timeout]() -> std::unique_ptr<Database> {
            return std::make_unique<PostgresDatabase>(url, timeout);
        };
        auto storage =
            std::make_unique<Storage>(std::make_unique<ConnectionPool>(open, idle, retry), "postgresql");
        if (!settings.ReplicaDatabase.empty()) {
            std::string replicaUrl = settings.ReplicaDatabase;
            auto openReplica = [replicaUrl, timeout]() -> std::unique_ptr<Database> {
                return std::make_unique<PostgresDatabase>(replicaUrl, timeout);
            };
            storage->SetReadReplica(std::make_unique<ConnectionPool>(openReplica, idle, retry, false));
        }
        return storage;
    }
    std::string path = settings.SqlitePath();
    int busy = settings.SqliteBusyTimeoutMillis;
    auto writeLock = std::make_shared<std::mutex>();
    auto open = [path, busy, writeLock]() -> std::unique_ptr<Database> {
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        return std::make_unique<SqliteDatabase>(path, busy, writeLock);
    };
    return std::make_unique<Storage>(std::make_unique<ConnectionPool>(open, idle, retry), "sqlite");
}

void Storage::Ping() {
    auto db = _pool->Acquire();
    db->Execute("SELECT 1");
}

bool Storage::PingReplica() {
    if (!_replica) return false;
    try {
        auto db = _replica->Acquire();
        db->Execute("SELECT 1");
        return true;
    } catch (const StorageError&) {
        return false;
    }
}

template <typename F>
auto Storage::ReadPreferPrimary(F&& read) {
    try {
        auto db = _pool->Acquire();
        return read(*db);
    } catch (const StorageUnavailable&) {
        if (!_replica) throw;
    }
    auto db = _replica->Acquire();
    return read(*db);
}

int Storage::SchemaVersion() const {
    return _pool->SchemaVersion();
}

bool Storage::RecordPurchase(const PurchaseRecord& p) {
    bool inserted = false;
    // A verified purchase is on disk before it is answered (and with it every write before it). The
    // primary key decides: of two requests with one transaction id, exactly one inserts.
    _writes->Run(
        [&](Database& db) {
            SqlResult r = db.Execute(
                "INSERT INTO purchases (transaction_id, product_id, store_type, purchase_time_ms, "
                "purchase_token, "
                "price_cents, currency, receipt, verified_at_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
                "ON CONFLICT (transaction_id) DO NOTHING",
                {p.TransactionId, p.ProductId, p.StoreType, p.PurchaseTimeMs, p.PurchaseToken, p.PriceCents,
                 p.Currency, p.Receipt, p.VerifiedAtMs});
            // The conflict clause turns a known id into 0 changed rows instead of an error, so the
            // count alone separates new from repeated purchases and no SELECT has to come first.
            inserted = r.Affected == 1;
        },
        true);
    return inserted;
}

std::int64_t Storage::RecordEpisodeReport(const EpisodeReportRecord& e) {
    std::int64_t id = 0;
    _writes->Run(
        [&](Database& db) {
            // SqlValue has no bool alternative, so the flags are widened to 0 or 1, which
            // EpisodeStatistics later adds up with SUM. RETURNING hands back the new id as a row
            // of the insert itself.
            SqlResult r = db.Execute(
                "INSERT INTO episode_reports (episode_id, is_completed, is_purchased, is_first_attempt, "
                "config_version, received_at_ms) VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
                {e.EpisodeId, std::int64_t{e.IsCompleted}, std::int64_t{e.IsPurchased},
                 std::int64_t{e.IsFirstAttempt}, e.ConfigVersion, e.ReceivedAtMs});
            id = r.Rows.empty() ? 0 : r.Rows[0].Int(0);
        },
        false);
    return id;
}

void Storage::RecordEvents(const std::vector<AnalyticsEventRecord>& events) {
    // The daily counts are written with the raw events, so they agree whatever is pruned later.
    std::map<std::pair<std::string, std::string>, std::int64_t> daily;
    for (const AnalyticsEventRecord& e : events) ++daily[{e.Day, e.Name}];
    _writes->Run(
        [&](Database& db) {
            for (const AnalyticsEventRecord& e : events) {
                db.Execute(
                    "INSERT INTO analytics_events (name, event_time, day, payload, received_at_ms) VALUES "
                    "($1, $2, "
                    "$3, $4, $5)",
                    {e.Name, e.EventTime, e.Day, e.Payload, e.ReceivedAtMs});
            }
            for (const auto& [key, count] : daily) {
                db.Execute(
                    "INSERT INTO analytics_daily (day, name, events) VALUES ($1, $2, $3) ON CONFLICT (day, "
                    "name) "
                    "DO UPDATE SET events = analytics_daily.events + excluded.events",
                    {key.first, key.second, count});
            }
        },
        false);
}

std::int64_t Storage::PruneRawEvents(const std::string& firstKeptDay) {
    auto db = _pool->Acquire();
    SqlResult r = db->Execute("DELETE FROM analytics_events WHERE day < $1", {firstKeptDay});
    return r.Affected;
}

std::int64_t Storage::RawEventCount() {
    auto db = _pool->Acquire();
    SqlResult r = db->Execute("SELECT COUNT(*) FROM analytics_events");
    return r.Rows.empty() ? 0 : r.Rows[0].Int(0);
}

std::int64_t Storage::PublishConfig(const std::string& valuesJson, std::int64_t nowMs) {
    auto db = _pool->Acquire();
    SqlTransaction tx(*db);
    // On PostgreSQL two publishers could otherwise read the same MAX(version) and choose the same
    // number. The lock lasts until the transaction ends, and ActivateConfig takes it under the
    // same key, so the two cannot interleave their changes to `active`.
    if (db->Dialect() == SqlDialect::Postgres) db->Execute("SELECT pg_advisory_xact_lock(7262020)");
    // In an empty table MAX is NULL, COALESCE turns it into 1 and the first version is 2; with 5
    // as the highest, the next is 6.
    SqlResult next = db->Execute("SELECT COALESCE(MAX(version), $1) + 1 FROM remote_configs",
                                 {FIRST_PUBLISHED_VERSION_MINUS_ONE});
    std::int64_t version = next.Rows.at(0).Int(0);
    // Switching the old row off and adding the new one share the transaction, so a reader does not
    // find a moment without an active configuration.
    db->Execute("UPDATE remote_configs SET active = 0 WHERE active = 1");
    db->Execute(
        "INSERT INTO remote_configs (version, values_json, published_at_ms, active) VALUES ($1, $2, $3, 1)",
        {version, valuesJson, nowMs});
    tx.Commit();
    return version;
}

bool Storage::ActivateConfig(std::int64_t version) {
    auto db = _pool->Acquire();
    SqlTransaction tx(*db);
    if (db->Dialect() == SqlDialect::Postgres) db->Execute("SELECT pg_advisory_xact_lock(7262020)");
    // Checked before anything is switched off: with an unknown version the second UPDATE would
    // match no row and leave no configuration active.
    if (db->Execute("SELECT version FROM remote_configs WHERE version = $1", {version}).Rows.empty())
        return false;
    db->Execute("UPDATE remote_configs SET active = 0 WHERE active = 1");
    db->Execute("UPDATE remote_configs SET active = 1 WHERE version = $1", {version});
    tx.Commit();
    return true;
}

namespace {
// Reads columns by position, so the SELECTs in ActiveConfig and ConfigHistory must keep the order
// version, values_json, published_at_ms, active.
RemoteConfigRecord ToConfig(const SqlRow& row) {
    return {row.Int(0), row.Text(1), row.Int(2), row.Int(3) != 0};
}
}  // namespace

std::optional<RemoteConfigRecord> Storage::ActiveConfig() {
    return ReadPreferPrimary([](Database& db) -> std::optional<RemoteConfigRecord> {
        SqlResult r = db.Execute(
            "SELECT version, values_json, published_at_ms, active FROM remote_configs WHERE active = 1 "
            "ORDER BY version DESC LIMIT 1");
        if (r.Rows.empty()) return std::nullopt;
        return ToConfig(r.Rows[0]);
    });
}

std::optional<RemoteConfigRecord> Storage::ActiveConfigForReport() {
    return ReadForReport([](Database& db) -> std::optional<RemoteConfigRecord> {
        SqlResult r = db.Execute(
            "SELECT version, values_json, published_at_ms, active FROM remote_configs WHERE active = 1 "
            "ORDER BY version DESC LIMIT 1");
        if (r.Rows.empty()) return std::nullopt;
        return ToConfig(r.Rows[0]);
    });
}

std::vector<RemoteConfigRecord> Storage::ConfigHistory(int limit) {
    auto db = _pool->Acquire();
    SqlResult r = db->Execute(
        "SELECT version, values_json, published_at_ms, active FROM remote_configs ORDER BY version DESC "
        "LIMIT $1",
        {std::int64_t{limit}});
    std::vector<RemoteConfigRecord> out;
    for (const SqlRow& row : r.Rows) out.push_back(ToConfig(row));
    return out;
}

void Storage::ReplaceRates(const std::map<std::string, double>& unitsPerBase, std::int64_t nowMs) {
    auto db = _pool->Acquire();
    SqlTransaction tx(*db);
    // The delete and the inserts commit together, so a failure halfway keeps the old rates. An
    // empty map clears the table.
    db->Execute("DELETE FROM currency_rates");
    for (const auto& [code, rate] : unitsPerBase) {
        db->Execute("INSERT INTO currency_rates (code, units_per_base, updated_at_ms) VALUES ($1, $2, $3)",
                    {code, rate, nowMs});
    }
    tx.Commit();
}

std::optional<double> Storage::Rate(const std::string& code) {
    return ReadPreferPrimary([&code](Database& db) -> std::optional<double> {
        SqlResult r = db.Execute("SELECT units_per_base FROM currency_rates WHERE code = $1", {code});
        if (r.Rows.empty()) return std::nullopt;
        return r.Rows[0].Real(0);
    });
}

std::size_t Storage::RateCount() {
    auto db = _pool->Acquire();
    SqlResult r = db->Execute("SELECT COUNT(*) FROM currency_rates");
    return r.Rows.empty() ? 0 : static_cast<std::size_t>(r.Rows[0].Int(0));
}

std::vector<EpisodeStats> Storage::EpisodeStatistics() {
    return ReadForReport([](Database& db) {
        SqlResult r = db.Execute(
            "SELECT episode_id, config_version, COUNT(*), SUM(is_completed), SUM(is_first_attempt), "
            "SUM(CASE WHEN is_first_attempt = 1 AND is_completed = 1 THEN 1 ELSE 0 END), SUM(is_purchased) "
            "FROM episode_reports GROUP BY episode_id, config_version");
        std::vector<EpisodeStats> out;
        for (const SqlRow& row : r.Rows) {
            out.push_back(
                {row.Text(0), row.Text(1), row.Int(2), row.Int(3), row.Int(4), row.Int(5), row.Int(6)});
        }
        return out;
    });
}

std::vector<ProductStats> Storage::PurchaseStatistics() {
    return ReadForReport([](Database& db) {
        SqlResult r = db.Execute(
            "SELECT product_id, currency, COUNT(*), SUM(price_cents) FROM purchases GROUP BY product_id, "
            "currency "
            "ORDER BY product_id");
        std::vector<ProductStats> out;
        for (const SqlRow& row : r.Rows) out.push_back({row.Text(0), row.Text(1), row.Int(2), row.Int(3)});
        return out;
    });
}

std::vector<DayEventCount> Storage::EventCountsSince(const std::string& firstDay) {
    return ReadForReport([&firstDay](Database& db) {
        SqlResult r = db.Execute(
            "SELECT day, name, events FROM analytics_daily WHERE day >= $1 ORDER BY day, name", {firstDay});
        std::vector<DayEventCount> out;
        for (const SqlRow& row : r.Rows) out.push_back({row.Text(0), row.Text(1), row.Int(2)});
        return out;
    });
}

std::int64_t Storage::SavedInstallCount() {
    return ReadForReport([](Database& db) {
        SqlResult r = db.Execute("SELECT COUNT(*) FROM cloud_saves WHERE latest_version > 0");
        return r.Rows.empty() ? std::int64_t{0} : r.Rows[0].Int(0);
    });
}
