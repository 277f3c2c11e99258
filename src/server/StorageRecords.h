#pragma once
// The plain records the backend stores and the sums it reads back for the live-operations view.

#include <cstdint>
#include <string>

struct PurchaseRecord {
    std::string TransactionId;
    std::string ProductId;
    std::string StoreType;
    std::int64_t PurchaseTimeMs = 0;
    std::string PurchaseToken;
    std::int64_t PriceCents = 0;
    std::string Currency;
    std::string Receipt;
    std::int64_t VerifiedAtMs = 0;
};

struct EpisodeReportRecord {
    std::string EpisodeId;
    bool IsCompleted = false;
    bool IsPurchased = false;
    bool IsFirstAttempt = false;
    std::string ConfigVersion;
    std::int64_t ReceivedAtMs = 0;
};

struct AnalyticsEventRecord {
    std::string Name;
    /// Whole UTC seconds since 1970 when the game logged it.
    std::int64_t EventTime = 0;
    /// "YYYY-MM-DD" of EventTime in UTC.
    std::string Day;
    /// The event as the game sent it (JSON text).
    std::string Payload;
    std::int64_t ReceivedAtMs = 0;
};

struct RemoteConfigRecord {
    std::int64_t Version = 0;
    /// JSON object of key to text value.
    std::string ValuesJson;
    std::int64_t PublishedAtMs = 0;
    bool Active = false;
};

/// Reports of one episode under one configuration version.
struct EpisodeStats {
    std::string EpisodeId;
    std::string ConfigVersion;
    std::int64_t Reports = 0;
    std::int64_t Completed = 0;
    std::int64_t FirstAttempts = 0;
    std::int64_t FirstAttemptsCompleted = 0;
    std::int64_t Purchased = 0;
};

struct ProductStats {
    std::string ProductId;
    std::string Currency;
    std::int64_t Purchases = 0;
    std::int64_t RevenueCents = 0;
};

struct DayEventCount {
    std::string Day;
    std::string Name;
    std::int64_t Count = 0;
};
