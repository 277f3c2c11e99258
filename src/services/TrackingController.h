#pragma once
// The game's door to the attribution SDK: it starts the SDK once the ad SDK has started, hands it
// every ad revenue record (started or not), and verifies each purchase with the backend before
// reporting it as a purchase event and as analytics revenue.

#include <map>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Subscription.h"

class AdvertisementController;
class AnalyticsController;
class AttributionService;
class NetworkController;

class TrackingController : public Component {
public:
    static constexpr const char* AD_REVENUE_SOURCE = "applovin_max_sdk";
    static constexpr const char* GAME_COMPLETE_EVENT = "game_complete";
    static constexpr std::size_t APP_TOKEN_LENGTH = 12;
    static constexpr std::size_t EVENT_TOKEN_LENGTH = 6;

    // Declared for listeners; nothing raises them.
    static inline Event<> OnPurchaseVerifySuccess;
    static inline Event<> OnPurchaseVerifyFailed;

    /// The analytics a verified purchase is reported to, the backend that verifies it, and the
    /// adverts whose start and revenue the attribution hears.
    TrackingController(AnalyticsController& analytics, NetworkController& network,
                       AdvertisementController& ads)
        : _analytics(analytics), _network(network), _ads(ads) {}

    void SetService(std::shared_ptr<AttributionService> service) { _service = std::move(service); }
    AttributionService* Service() const { return _service.get(); }
    /// The app token, the event token table ("level1" ... "level35", "game_complete") and the token
    /// marking verified purchases, from the settings. Tokens of the wrong form are logged; a wrong
    /// event token is left out of the table.
    void SetTokens(std::string appToken, const std::map<std::string, std::string>& eventTokens,
                   std::string purchaseToken);
    const std::map<std::string, std::string>& EventTokens() const { return _eventTokens; }
    bool IsStarted() const { return _started; }

    /// The ad controller's signal that the ad SDK started (whatever its value): starts the SDK once.
    void OnTrackingEnabled(bool enabled);
    /// Every ad revenue callback, before or after the SDK started.
    void OnAdRevenuePaid(const std::string& networkName, const std::string& adUnitId,
                         const std::string& placement, double revenue);
    /// Verifies a fulfilled purchase with the backend; on `Code` 200 reports it (the text `price` is unused).
    void VerifyInAppPurchase(double priceDouble, const std::string& productIdentifier,
                             const std::string& price, const std::string& currency,
                             const std::string& receipt, const std::string& transactionId);
    void SendLevelEvent(int level);
    void OnGameCompleteEvent();

    /// The receipt with its "Subscription" member set to false (unchanged when it is not a JSON object).
    static std::string RewriteReceipt(const std::string& receipt);
    static bool IsToken(const std::string& token, std::size_t length);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SendTokenEvent(const std::string& eventName);

    std::shared_ptr<AttributionService> _service;
    std::string _appToken;
    std::map<std::string, std::string> _eventTokens;
    std::string _purchaseToken;
    bool _started = false;
    AnalyticsController& _analytics;
    NetworkController& _network;
    AdvertisementController& _ads;
    Subscription _trackingEnabled;
    Subscription _adRevenue;
};
