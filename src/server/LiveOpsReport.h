#pragma once
// The figures of the live-operations page, gathered from storage once per request: per episode and
// configuration version the reports and completion rates, purchases and revenue per product, and
// analytics events per day. The page and its JSON API are both made from this record.

#include <cstdint>
#include <string>
#include <vector>

#include "server/StorageRecords.h"

class Storage;
struct ServerSettings;

struct LiveOpsReport {
    struct Episode {
        std::string EpisodeId;
        std::vector<EpisodeStats> Versions;
    };
    struct Day {
        std::string Date;
        std::int64_t Total = 0;
        std::vector<DayEventCount> ByName;
    };

    std::string GeneratedAt;
    std::string Database;
    std::string ActiveConfigVersion;
    /// Installs whose progress the backend keeps (recovery codes holding a save).
    std::int64_t SavedInstalls = 0;
    std::vector<Episode> Episodes;
    std::vector<ProductStats> Products;
    std::vector<Day> Days;

    /// Reads everything from `storage`; the event days are the last `days` days up to `nowMs`.
    static LiveOpsReport Build(Storage& storage, std::int64_t nowMs, int days);
    /// Completed / reports, or a negative number when there are no reports.
    static double Rate(std::int64_t part, std::int64_t whole) {
        return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : -1.0;
    }
    std::string ToJson() const;
};
