#pragma once
// The game-analytics SDK as the game reaches it: level progression events and ad events.

#include <string>

class GameAnalyticsService {
public:
    enum class ProgressionStatus { Start, Complete, Fail };
    enum class AdAction { Loaded, Show, FailedShow };
    enum class AdType { Interstitial, RewardedVideo, Banner };

    virtual ~GameAnalyticsService() = default;

    virtual void Initialize() = 0;
    /// Lets the SDK read the ad SDK's impression data through its own integration.
    virtual void ListenToAdImpressions() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                  const std::string& progression2, const std::string& progression3) = 0;
    virtual void AdEvent(AdAction action, AdType type, const std::string& sdkName,
                         const std::string& placement) = 0;

    static const char* StatusName(ProgressionStatus status);
    static const char* ActionName(AdAction action);
    static const char* TypeName(AdType type);
};
