/*
 * Keeps attribution calls in memory and writes them to the journal as compact JSON. The in-memory
 * part comes before the journal check, so the lists and the start count are right even without a
 * journal.
 */
#include "platform/services/LocalAttributionService.h"

#include <nlohmann/json.hpp>

#include "platform/services/ServiceJournal.h"

namespace {
// Invalid UTF-8 in a caller's text is replaced; the default handler would throw.
std::string Dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

void LocalAttributionService::Start(const std::string& appToken, Environment environment, LogLevel logLevel,
                                    bool allowSuppress) {
    _started = true;
    // A repeated start is counted and journalled again, not ignored.
    ++_startCount;
    if (!_journal) return;
    nlohmann::ordered_json p;
    p["app_token"] = appToken;
    p["environment"] = environment == Environment::Production ? "production" : "sandbox";
    p["log_level"] = logLevel == LogLevel::Suppress ? "suppress" : "verbose";
    p["allow_suppress"] = allowSuppress;
    _journal->Write("attribution", "call", "start", Dump(p));
}

void LocalAttributionService::TrackEvent(const AttributionEvent& event) {
    _events.push_back(event);
    if (!_journal) return;
    nlohmann::ordered_json p;
    p["token"] = event.Token;
    // Revenue and currency are written together or left out together, so an event without revenue
    // does not look like one worth 0.
    if (event.HasRevenue) {
        p["revenue"] = event.Revenue;
        p["currency"] = event.Currency;
    }
    if (!event.TransactionId.empty()) p["transaction_id"] = event.TransactionId;
    _journal->Write("attribution", "event", "track_event", Dump(p));
}

void LocalAttributionService::TrackAdRevenue(const AttributionAdRevenue& revenue) {
    _adRevenues.push_back(revenue);
    if (!_journal) return;
    nlohmann::ordered_json p;
    p["source"] = revenue.Source;
    p["revenue"] = revenue.Revenue;
    p["currency"] = revenue.Currency;
    p["network"] = revenue.Network;
    p["ad_unit"] = revenue.AdUnit;
    p["placement"] = revenue.Placement;
    _journal->Write("attribution", "event", "ad_revenue", Dump(p));
}
