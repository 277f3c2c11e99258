#pragma once
// The game's door to the social SDK: it starts the SDK once the ad SDK has started, reports app
// activations (also on every return to the app) and logs app events, initialising the SDK first
// when it is not ready.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "platform/services/AnalyticsService.h"

class SocialService;
class AdvertisementController;

class SocialController : public Component {
public:
    static constexpr const char* ADD_TO_CART_EVENT = "fb_mobile_add_to_cart";

    /// Never set: nobody logs in to the social service from this game.
    std::string AccessTokenString;
    bool IsLoggedIn() const;

    /// The SDK this controller talks to (the registry installs it).
    void SetService(std::shared_ptr<SocialService> service) { _service = std::move(service); }
    SocialService* Service() const { return _service.get(); }

    /// The ad controller's signal that the ad SDK started (whatever its value).
    void OnTrackingEnabled(bool enabled);
    void CustomEvent(const std::string& eventName, const std::vector<AnalyticsParameter>& parameters);
    void CustomEvent(const std::string& eventName, const std::vector<AnalyticsParameter>& parameters,
                     double valueToSum);
    void LogAddedToCartEvent(double value, const std::string& currency);

    /// The ad controller, made after this one: the SDK initialises when the ad SDK has started.
    void SetCollaborators(AdvertisementController& ads);

    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    /// Runs `then` once the SDK is initialised (now, or when a running or new initialisation ends).
    void WhenInitialised(std::function<void(bool ok)> then);
    void LogEvent(const std::string& eventName, std::optional<double> valueToSum,
                  const std::vector<AnalyticsParameter>& parameters);

    std::shared_ptr<SocialService> _service;
    bool _initialising = false;
    std::vector<std::function<void(bool)>> _waiting;
    Subscription _trackingEnabled;
};
