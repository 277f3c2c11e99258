#include "services/TrackingController.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"
#include "platform/services/AdMediationService.h"
#include "platform/services/AttributionService.h"
#include "services/AdvertisementController.h"
#include "services/AnalyticsController.h"
#include "services/NetworkController.h"

// The length is compared first, so an empty token fails for both lengths used here. With length 6,
// "abc123" passes, while "ABC123" and "abc12" fail.
bool TrackingController::IsToken(const std::string& token, std::size_t length) {
    if (token.size() != length) return false;
    for (char c : token) {
        // The character functions accept only values an unsigned char can hold (or EOF); a
        // negative char from non-ASCII text would be undefined behaviour without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (!(std::islower(u) || std::isdigit(u))) return false;
    }
    return true;
}

void TrackingController::SetTokens(std::string appToken,
                                   const std::map<std::string, std::string>& eventTokens,
                                   std::string purchaseToken) {
    // A malformed app or purchase token is logged but still stored below; only the event tokens
    // are filtered.
    if (!IsToken(appToken, APP_TOKEN_LENGTH))
        Log::Warning("Attribution app token is not 12 lower-case letters and digits");
    if (!IsToken(purchaseToken, EVENT_TOKEN_LENGTH))
        Log::Warning("Attribution purchase token is not 6 lower-case letters and digits");
    _appToken = std::move(appToken);
    _purchaseToken = std::move(purchaseToken);
    // The table is rebuilt on each call, so a second call replaces the earlier event tokens
    // instead of merging with them.
    _eventTokens.clear();
    for (const auto& [name, token] : eventTokens) {
        if (IsToken(token, EVENT_TOKEN_LENGTH))
            _eventTokens[name] = token;
        else
            Log::Warning("Attribution event token of " + name +
                         " is not 6 lower-case letters and digits; left out");
    }
}

void TrackingController::Awake() {
    _trackingEnabled = _ads.TrackingEnabled.Subscribe([this](bool e) { OnTrackingEnabled(e); });
}

void TrackingController::Start() {
    // After the analytics has subscribed in its own Start, so revenue reaches it first.
    _adRevenue = _ads.OnAdRevenuePaidEvent.Subscribe([this](const AdInfo& info) {
        OnAdRevenuePaid(info.NetworkName, info.AdUnitIdentifier, info.Placement, info.Revenue);
    });
}

void TrackingController::OnDestroy() {
    // Both callbacks capture this object, so the subscriptions must end before it goes away.
    _trackingEnabled.Reset();
    _adRevenue.Reset();
}

void TrackingController::OnTrackingEnabled(bool) {
    // Only the first signal that finds a service starts the SDK. A signal without a service leaves
    // _started false, so a later one can still do it.
    if (_started || !_service) return;
    Log::Info("Attribution SDK start begins");
    _service->Start(_appToken, AttributionService::Environment::Production,
                    AttributionService::LogLevel::Suppress, true);
    _started = true;
}

void TrackingController::OnAdRevenuePaid(const std::string& networkName, const std::string& adUnitId,
                                         const std::string& placement, double revenue) {
    Log::Info("SendImpressionLevelAdRevenue");
    if (!_service) return;
    AttributionAdRevenue record;
    record.Source = AD_REVENUE_SOURCE;
    record.Revenue = revenue;
    // The amount is passed on unconverted and labelled as US dollars.
    record.Currency = "USD";
    record.Network = networkName;
    record.AdUnit = adUnitId;
    record.Placement = placement;
    _service->TrackAdRevenue(record);
}

std::string TrackingController::RewriteReceipt(const std::string& receipt) {
    // The ordered type keeps the members in the order they were received. An existing
    // "Subscription" is overwritten in place and a missing one is appended: {"Store":"x"} becomes
    // {"Store":"x","Subscription":false}.
    nlohmann::ordered_json json;
    if (!BoundedJson::Parse(receipt, json, "Purchase receipt") || !json.is_object()) {
        Log::Warning("Purchase receipt is not a JSON object; it is sent as it is");
        return receipt;
    }
    json["Subscription"] = false;
    // Indent -1 writes compact JSON, and the replace handler substitutes invalid UTF-8 instead of
    // throwing.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void TrackingController::VerifyInAppPurchase(double priceDouble, const std::string& productIdentifier,
                                             const std::string& /*price*/, const std::string& currency,
                                             const std::string& receipt, const std::string& transactionId) {
    _network.VerifyIAPRequest("google", transactionId, RewriteReceipt(receipt),
                              [this, priceDouble, productIdentifier, currency,
                               transactionId](const VerifyIAPResponseDTO& response) {
                                  if (response.Code != 200) {
                                      Log::Warning("Verify Failed: Code: " + std::to_string(response.Code) +
                                                   " Content: " + response.Content);
                                      return;
                                  }
                                  Log::Info("Verify Success: Code: " + std::to_string(response.Code) +
                                            " Content: " + response.Content);
                                  if (_service) {
                                      AttributionEvent event;
                                      event.Token = _purchaseToken;
                                      event.HasRevenue = true;
                                      event.Revenue = priceDouble;
                                      event.Currency = currency;
                                      event.TransactionId = transactionId;
                                      _service->TrackEvent(event);
                                  }
                                  _analytics.SendRevenueEvent(currency, priceDouble, productIdentifier);
                              });
}

void TrackingController::SendTokenEvent(const std::string& eventName) {
    // Events sent before the SDK start are dropped, not queued.
    if (!_started || !_service) return;
    auto it = _eventTokens.find(eventName);
    if (it == _eventTokens.end()) return;
    AttributionEvent event;
    event.Token = it->second;
    _service->TrackEvent(event);
}

void TrackingController::SendLevelEvent(int level) {
    // The number is written without padding to match the table's keys: level 7 looks up "level7".
    SendTokenEvent("level" + std::to_string(level));
}

void TrackingController::OnGameCompleteEvent() {
    SendTokenEvent(GAME_COMPLETE_EVENT);
}
