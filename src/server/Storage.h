#pragma once
// What the backend keeps, written once for both databases on top of the connection pool: purchases
// (each transaction once), episode reports, analytics events, versioned remote configurations and the
// currency rates, plus the sums the live-operations view shows. Every call may throw
// StorageUnavailable (the database is down: the caller answers 503) or StorageError.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/StorageRecords.h"

class ConnectionPool;
class WriteQueue;
struct ServerSettings;

class Storage {
public:
    explicit Storage(std::unique_ptr<ConnectionPool> pool, std::string kind);
    ~Storage();

    /// The store the settings name: PostgreSQL for a postgresql:// URL, else the SQLite file.
    /// Nothing is opened yet: a database that is down is reached later, when it is back.
    static std::unique_ptr<Storage> FromSettings(const ServerSettings& settings);

    /// "sqlite" or "postgresql".
    const std::string& Kind() const { return _kind; }
    /// Opens a connection (applying migrations on the first); throws when the database is down.
    void Ping();
    /// Whether the read replica answers (false without one).
    bool PingReplica();
    int SchemaVersion() const;
    /// The connections, for stores of their own tables (the cloud saves).
    ConnectionPool& Pool() { return *_pool; }

    /// Records a verified purchase; false when its transaction id was recorded before (nothing changes).
    bool RecordPurchase(const PurchaseRecord& purchase);
    /// Records an episode report; returns its id.
    std::int64_t RecordEpisodeReport(const EpisodeReportRecord& report);
    /// Records a batch of events, and adds them to the daily counts, in one transaction.
    void RecordEvents(const std::vector<AnalyticsEventRecord>& events);
    /// Deletes the raw events of the days before `firstKeptDay` ("YYYY-MM-DD"); the daily counts stay.
    /// Returns how many were deleted.
    std::int64_t PruneRawEvents(const std::string& firstKeptDay);
    std::int64_t RawEventCount();

    /// Stores a new configuration and makes it the active one; returns its version. Versions start at
    /// 2, since the game's built-in configuration reports itself as version "1".
    std::int64_t PublishConfig(const std::string& valuesJson, std::int64_t nowMs);
    /// Makes an earlier version active again; false when there is no such version.
    bool ActivateConfig(std::int64_t version);
    std::optional<RemoteConfigRecord> ActiveConfig();
    /// The same, read where the live-operations figures are read (the replica when there is one).
    std::optional<RemoteConfigRecord> ActiveConfigForReport();
    /// The newest `limit` configurations, newest first.
    std::vector<RemoteConfigRecord> ConfigHistory(int limit);

    /// Replaces the whole rates table: units of each currency per unit of the base.
    void ReplaceRates(const std::map<std::string, double>& unitsPerBase, std::int64_t nowMs);
    /// Units of `code` per unit of the base, when the table has it.
    std::optional<double> Rate(const std::string& code);
    std::size_t RateCount();

    std::vector<EpisodeStats> EpisodeStatistics();
    std::vector<ProductStats> PurchaseStatistics();
    /// Event counts per UTC day and name, from `firstDay` ("YYYY-MM-DD") on (the daily counts).
    std::vector<DayEventCount> EventCountsSince(const std::string& firstDay);
    /// Recovery codes holding a save (read like the other figures: from the replica when there is one).
    std::int64_t SavedInstallCount();

    /// Sends the live-operations reads (statistics and event counts) to a replica; they fall back
    /// to the primary while the replica is unavailable.
    void SetReadReplica(std::unique_ptr<ConnectionPool> replica);

private:
    /// Runs `read` on the replica when there is one that answers, else on the primary.
    template <typename F>
    auto ReadForReport(F&& read);
    /// Reads the game depends on: from the primary, and from the replica only while the primary is
    /// down (a replica may lag a moment behind what was just published).
    template <typename F>
    auto ReadPreferPrimary(F&& read);

    std::unique_ptr<ConnectionPool> _pool;
    std::unique_ptr<ConnectionPool> _replica;
    /// Purchases, reports and event batches are committed in groups (declared after the pool: it
    /// stops first).
    std::unique_ptr<WriteQueue> _writes;
    std::string _kind;
};
