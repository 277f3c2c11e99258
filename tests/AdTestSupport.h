#pragma once
// Fixture for advert tests: the real registry with the ad stand-in set to answer quickly and
// surely (start at once, loads in half a second, every load filled), and helpers to start the
// SDK, reach the stand-in and wait for an advert.

#include <functional>
#include <string>

#include "GameTestSupport.h"
#include "economy/UserController.h"
#include "platform/services/LocalAdMediationService.h"
#include "services/AdvertisementController.h"

class AdTest : public GameTest {
protected:
    static constexpr float LOAD = 0.5f;

    static GameServiceOptions QuickAds() {
        GameServiceOptions options;
        options.AdsStartAfter = 0.0f;
        options.AdsLatency = LOAD;
        options.AdsFill = 1.0f;
        options.AdsFailDisplay = 0.0f;
        return options;
    }
    /// The registry with the profile loaded, analytics available and the ad SDK started (the 2 s
    /// wait included).
    ControllerManager* StartAds(const GameServiceOptions& options = QuickAds(),
                                const std::function<void(LocalAdSettings&)>& tweak = nullptr) {
        ControllerManager* registry = Registry(options);
        if (tweak) tweak(Stand()->Settings());
        registry->UserController->InitUser();
        Frames(1);
        registry->AdvertisementController->Init();
        registry->AnalyticsController->Init();
        Seconds(AdvertisementController::SDK_START_DELAY + 0.1f);
        return registry;
    }
    AdvertisementController* Ads() const { return ControllerManager::Instance->AdvertisementController; }
    LocalAdMediationService* Stand() const {
        return dynamic_cast<LocalAdMediationService*>(Ads()->Service());
    }
    UserController* User() const { return ControllerManager::Instance->UserController; }
    /// Lines of the stand-in's journal that begin with `prefix`.
    int Journaled(const std::string& prefix) const {
        int n = 0;
        for (const std::string& line : Stand()->Journal())
            if (line.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    bool CrashLogged(const std::string& line) const {
        if (auto* a = Analytics())
            for (const std::string& l : a->CrashLines())
                if (l == line) return true;
        return false;
    }
    const LocalAnalyticsService::SentEvent* LastEvent(const std::string& name) const {
        const LocalAnalyticsService::SentEvent* found = nullptr;
        if (auto* a = Analytics())
            for (auto& e : a->Events())
                if (e.Name == name) found = &e;
        return found;
    }
    int EventCount(const std::string& name) const {
        int n = 0;
        if (auto* a = Analytics())
            for (auto& e : a->Events())
                if (e.Name == name) ++n;
        return n;
    }
};
