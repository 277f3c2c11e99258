#pragma once
// The backend's endpoints as plain functions from request data to an answer, so their rules are in
// one place whatever carries them: purchase verification, episode reports, currency conversion,
// remote configuration, analytics batches and the live-operations view. Bad input is a 400 with a
// short reason; a database that is down is a 503; nothing here throws.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "api/ConvertCurrency.h"
#include "server/ApiResponse.h"
#include "server/CloudSaveService.h"
#include "server/ServerSettings.h"

class ReceiptVerifier;
class Storage;

class BackendService {
public:
    BackendService(ServerSettings settings, Storage& storage, const ReceiptVerifier& verifier);

    ApiResponse Health();
    /// POST "/verifyInAppPurchase".
    ApiResponse VerifyPurchase(const std::string& body);
    /// POST "/updateEpisode"; `install` is the request's install header ("" when it has none).
    ApiResponse UpdateEpisode(const std::string& body, const std::string& install = "");
    /// GET "/convert?from=&to=&amount=", its parameters looked up in the request's query.
    ApiResponse Convert(const ConvertCurrency::QueryLookup& query);
    /// GET "/config": the active configuration for the game's fetch.
    ApiResponse FetchConfig();
    /// GET "/api/configs": the newest configurations, for the operator. The live-operations reads are
    /// open to a `local` client (on loopback, not through a proxy) when LiveOpsOpenOnLoopback is set;
    /// anyone else needs the operator token.
    ApiResponse ConfigHistory(const std::string& authorization, bool local);
    /// POST "/config" (operator): {"values": {key: text}} becomes the new active version.
    ApiResponse PublishConfig(const std::string& authorization, const std::string& body);
    /// POST "/config/activate" (operator): {"version": "N"} becomes active again.
    ApiResponse ActivateConfig(const std::string& authorization, const std::string& body);
    /// PUT "/rates" (operator): {"base": "USD", "rates": {code: units per base}} replaces the table.
    ApiResponse LoadRates(const std::string& authorization, const std::string& body);
    /// Loads a rates file at start-up; returns an error text, empty when it went well.
    std::string LoadRatesText(const std::string& text);
    /// POST "/analytics": a JSON array of events; `install` as for UpdateEpisode.
    ApiResponse RecordAnalytics(const std::string& body, const std::string& install = "");
    /// GET "/api/liveops" and GET "/".
    ApiResponse LiveOpsJson(const std::string& authorization, bool local);
    ApiResponse LiveOpsHtml(const std::string& authorization, bool local);
    /// Deletes the raw analytics events older than AnalyticsRawDays (the daily counts stay); returns
    /// how many. Also run by the analytics batches, at most once an hour.
    std::int64_t PruneAnalytics(std::int64_t nowMs);

    /// A refusal in the record of the endpoint at `path` (for failures found before a handler runs).
    static ApiResponse Refusal(const std::string& path, int status, const std::string& reason);

    const ServerSettings& Settings() const { return _settings; }
    /// The cloud-save endpoints.
    CloudSaveService& Cloud() { return _cloud; }

private:
    /// Empty when `authorization` carries the operator's bearer token, else the refusal.
    std::optional<ApiResponse> CheckOperator(const std::string& authorization) const;
    std::optional<ApiResponse> CheckLiveOpsReader(const std::string& authorization, bool local) const;
    void PruneAnalyticsIfDue(std::int64_t nowMs);
    /// The milliseconds `install` must wait before `limiter` lets it report again; 0 when it may go
    /// on, or when `install` is not a well-formed id (such a report is limited per address only).
    static std::int64_t ReportWait(InstallRateLimiter& limiter, const std::string& install);

    static constexpr std::int64_t PRUNE_INTERVAL_MS = 3600 * 1000;

    ServerSettings _settings;
    Storage& _storage;
    const ReceiptVerifier& _verifier;
    std::atomic<std::int64_t> _lastPruneMs{0};
    CloudSaveService _cloud;
    InstallRateLimiter _episodeReports;
    InstallRateLimiter _analyticsBatches;
};
