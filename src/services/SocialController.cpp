#include "services/SocialController.h"

#include "platform/log/Log.h"
#include "platform/services/SocialService.h"
#include "services/AdvertisementController.h"

void SocialController::SetCollaborators(AdvertisementController& ads) {
    _trackingEnabled = ads.TrackingEnabled.Subscribe([this](bool e) { OnTrackingEnabled(e); });
}

void SocialController::OnDestroy() {
    _trackingEnabled.Reset();
}

void SocialController::Update() {
    if (_service) _service->Poll();
}

bool SocialController::IsLoggedIn() const {
    return _service && _service->IsLoggedIn();
}

void SocialController::WhenInitialised(std::function<void(bool ok)> then) {
    if (!_service) {
        if (then) then(false);
        return;
    }
    if (_service->IsInitialized()) {
        if (then) then(true);
        return;
    }
    // Callers that arrive during initialisation only join the queue, so one Init call serves them
    // all.
    if (then) _waiting.push_back(std::move(then));
    if (_initialising) return;
    // Set before Init, so the flag is still right if the service answers within the call.
    _initialising = true;
    _service->Init([this](bool ok) {
        _initialising = false;
        Log::Info(ok ? "Social SDK initialised" : "Social SDK failed to initialise");
        // The queue is moved to a local first, so a handler that calls WhenInitialised again
        // cannot change the list being walked. After a failure such a call starts a fresh attempt.
        auto waiting = std::move(_waiting);
        _waiting.clear();
        for (auto& w : waiting) w(ok);
    });
}

void SocialController::OnTrackingEnabled(bool) {
    if (!_service) return;
    if (_service->IsInitialized()) {
        _service->ActivateApp();
        return;
    }
    // A null handler starts initialisation without queueing anything.
    WhenInitialised(nullptr);
}

void SocialController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus || !_service) return;
    WhenInitialised([this](bool ok) {
        if (ok) _service->ActivateApp();
    });
}

void SocialController::LogEvent(const std::string& eventName, std::optional<double> valueToSum,
                                const std::vector<AnalyticsParameter>& parameters) {
    // Name, sum and parameters are captured by value because the handler may run after the
    // caller's arguments are gone.
    WhenInitialised([this, eventName, valueToSum, parameters](bool ok) {
        if (ok)
            _service->LogAppEvent(eventName, valueToSum, parameters);
        else
            Log::Warning("Social event " + eventName + " dropped: the SDK is not initialised");
    });
}

void SocialController::CustomEvent(const std::string& eventName,
                                   const std::vector<AnalyticsParameter>& parameters) {
    // No sum is passed as nullopt, which stays distinct from a sum of 0.
    LogEvent(eventName, std::nullopt, parameters);
}

void SocialController::CustomEvent(const std::string& eventName,
                                   const std::vector<AnalyticsParameter>& parameters, double valueToSum) {
    LogEvent(eventName, valueToSum, parameters);
}

void SocialController::LogAddedToCartEvent(double value, const std::string& currency) {
    LogEvent(ADD_TO_CART_EVENT, value, {AnalyticsParameter{"fb_currency", currency, 0.0, false, false}});
}
