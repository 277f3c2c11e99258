#include "server/LiveOpsReport.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "server/ServerClock.h"
#include "server/Storage.h"

namespace {

// Episode ids are decimal texts: order them as numbers, anything else after them as text.
bool EpisodeBefore(const std::string& a, const std::string& b) {
    auto numeric = [](const std::string& s) {
        // At most 17 digits count as numeric, so stoll below cannot overflow; a longer run of
        // digits is ordered as text, after the numbers.
        return !s.empty() && s.size() < 18 &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    bool na = numeric(a), nb = numeric(b);
    if (na && nb) return std::stoll(a) < std::stoll(b);
    if (na != nb) return na;
    return a < b;
}

// Turns the negative "no reports" marker of Rate into JSON null, so that readers never take -1 for
// a rate.
nlohmann::json RateJson(std::int64_t part, std::int64_t whole) {
    double r = LiveOpsReport::Rate(part, whole);
    return r < 0 ? nlohmann::json(nullptr) : nlohmann::json(r);
}

}  // namespace

LiveOpsReport LiveOpsReport::Build(Storage& storage, std::int64_t nowMs, int days) {
    LiveOpsReport report;
    std::time_t now = static_cast<std::time_t>(nowMs / 1000);
    char buf[32];
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &tm);
    report.GeneratedAt = buf;
    report.Database = storage.Kind();
    report.SavedInstalls = storage.SavedInstallCount();
    if (auto active = storage.ActiveConfigForReport())
        report.ActiveConfigVersion = std::to_string(active->Version);

    std::map<std::string, std::vector<EpisodeStats>> byEpisode;
    for (EpisodeStats& s : storage.EpisodeStatistics()) byEpisode[s.EpisodeId].push_back(std::move(s));
    for (auto& [id, versions] : byEpisode) {
        std::sort(versions.begin(), versions.end(), [](const EpisodeStats& a, const EpisodeStats& b) {
            return EpisodeBefore(a.ConfigVersion, b.ConfigVersion);
        });
        report.Episodes.push_back({id, std::move(versions)});
    }
    std::sort(report.Episodes.begin(), report.Episodes.end(),
              [](const Episode& a, const Episode& b) { return EpisodeBefore(a.EpisodeId, b.EpisodeId); });

    report.Products = storage.PurchaseStatistics();

    const std::int64_t firstDaySeconds =
        nowMs / 1000 - static_cast<std::int64_t>(std::max(1, days) - 1) * 86400;
    std::vector<std::string> dates;
    for (std::int64_t t = firstDaySeconds; t <= nowMs / 1000 + 1; t += 86400)
        dates.push_back(ServerClock::UtcDay(t));
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    std::map<std::string, Day> byDay;
    for (const std::string& d : dates) byDay[d].Date = d;
    for (DayEventCount& c : storage.EventCountsSince(dates.front())) {
        Day& day = byDay[c.Day];
        day.Date = c.Day;
        day.Total += c.Count;
        day.ByName.push_back(std::move(c));
    }
    for (auto& [date, day] : byDay) report.Days.push_back(std::move(day));
    return report;
}

std::string LiveOpsReport::ToJson() const {
    using Json = nlohmann::ordered_json;
    Json j;
    j["generatedAt"] = GeneratedAt;
    j["database"] = Database;
    j["savedInstalls"] = SavedInstalls;
    j["activeConfigVersion"] = ActiveConfigVersion.empty() ? Json(nullptr) : Json(ActiveConfigVersion);
    j["episodes"] = Json::array();
    for (const Episode& e : Episodes) {
        Json versions = Json::array();
        for (const EpisodeStats& s : e.Versions) {
            versions.push_back(
                {{"configVersion", s.ConfigVersion},
                 {"reports", s.Reports},
                 {"completed", s.Completed},
                 {"completionRate", RateJson(s.Completed, s.Reports)},
                 {"firstAttempts", s.FirstAttempts},
                 {"firstAttemptsCompleted", s.FirstAttemptsCompleted},
                 {"firstAttemptCompletionRate", RateJson(s.FirstAttemptsCompleted, s.FirstAttempts)},
                 {"purchased", s.Purchased}});
        }
        j["episodes"].push_back({{"episodeId", e.EpisodeId}, {"versions", versions}});
    }
    j["products"] = Json::array();
    std::map<std::string, std::int64_t> revenue;
    for (const ProductStats& p : Products) {
        j["products"].push_back({{"productId", p.ProductId},
                                 {"currency", p.Currency},
                                 {"purchases", p.Purchases},
                                 {"revenueCents", p.RevenueCents}});
        revenue[p.Currency] += p.RevenueCents;
    }
    j["revenueCentsByCurrency"] = Json::object();
    for (const auto& [currency, cents] : revenue) j["revenueCentsByCurrency"][currency] = cents;
    j["eventsPerDay"] = Json::array();
    for (const Day& d : Days) {
        Json names = Json::object();
        for (const DayEventCount& c : d.ByName) names[c.Name] = c.Count;
        j["eventsPerDay"].push_back({{"day", d.Date}, {"total", d.Total}, {"byName", names}});
    }
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
