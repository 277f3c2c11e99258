#pragma once
// The game's tuning values: growth rates and bases of prices and stats, the workshop price curve, crown
// growth, rewarded-offer timing, feature switches and the per-episode difficulty table. Each starts at a
// built-in default and is overwritten by remote configuration when the service reports it is ready.

#include <string>

#include "economy/DifficultyJSON.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Subscription.h"
#include "platform/services/RemoteConfigSource.h"

class ConfigController : public Component {
public:
    /// The app's version number, recorded in the profile at the first start.
    static constexpr int VERSION = 20;

    static constexpr const char* EP_GROWTH_FACTOR_KEY = "EGF_KEY";
    static constexpr const char* LVL_GROWTH_FACTOR_KEY = "LGF_KEY";
    static constexpr const char* POWER_VALUE_GROWTH_FACTOR_KEY = "P_VAL_GRWTH_FCTR_KEY";
    static constexpr const char* HEALTH_VALUE_GROWTH_FACTOR_KEY = "H_VAL_GRWTH_FCTR_KEY";
    static constexpr const char* ASPEED_VALUE_GROWTH_FACTOR_KEY = "AS_VAL_GRWTH_FCTR_KEY";
    static constexpr const char* POWER_COST_GROWTH_FACTOR_KEY = "P_CST_GRWTH_FCTR_KEY";
    static constexpr const char* HEALTH_COST_GROWTH_FACTOR_KEY = "H_CST_GRWTH_FCTR_KEY";
    static constexpr const char* ASPEED_COST_GROWTH_FACTOR_KEY = "AS_CST_GRWTH_FCTR_KEY";
    static constexpr const char* UNIT_COST_GROWTH_FACTOR_KEY = "U_CST_GRWTH_FCTR_KEY";
    static constexpr const char* UNIT_ORDER_COST_MUL_KEY = "U_ORDR_CST_MUL_KEY";
    static constexpr const char* UNIT_ORDER_VAL_MUL_KEY = "U_ORDR_VAL_MUL_KEY";
    static constexpr const char* BASE_UNIT_COST_KEY = "BASE_U_CST_KEY";
    static constexpr const char* BASE_PWR_COST_KEY = "BASE_PWR_COST_KEY";
    static constexpr const char* BASE_HEALTH_COST_KEY = "BASE_HP_COST_KEY";
    static constexpr const char* BASE_ASPEED_COST_KEY = "BASE_AS_COST_KEY";
    static constexpr const char* WS_UPGRADE_COST_GROWTH_FACTOR = "WS2_CST_GRWTH_FCTR_KEY";
    static constexpr const char* WS_UPGRADE_COST_EXPONENTIAL = "WS2_CST_EXP_KEY";
    static constexpr const char* WS_UPGRADE_COST_BASE = "WS2_CST_BASE_KEY";
    static constexpr const char* EP_CROWN_GROWTH_FACTOR_KEY = "EP_CR_GRWTH_FCTR_KEY";
    static constexpr const char* RW_OFFER_MUL_KEY = "RW_OFFER_MUL_KEY";
    static constexpr const char* RW_OFFER_INTERVAL_KEY = "RW_OFFER_INTRVL_KEY";
    static constexpr const char* RW_OFFER_FIRST_INTERVAL_KEY = "RW_OFFER_FRST_INTRVL_KEY";
    static constexpr const char* RW_OFFER_SHOW_DURATION_KEY = "RW_OFFER_SHW_DUR_KEY";
    static constexpr const char* RW_GAME_SPEED_DURATION_KEY = "RW_GME_SPD_DUR_KEY";
    static constexpr const char* WS_INITIAL_REWARD_KEY = "WS_INIT_RWRD_KEY";
    static constexpr const char* ONBOARDING_KEY = "ONBOARDING_KEY";
    static constexpr const char* DAILY_TASK_KEY = "DAILY_TASK_KEY";
    static constexpr const char* INTERSTITIAL_FILL_KEY = "INTER_FILL_KEY";
    static constexpr const char* REMOTE_CONFIG_VERSION_KEY = "RC_VERSION_KEY";
    static constexpr const char* DIFFICULTY_JSON_KEY = "DIFF_JSON_KEY";
    static constexpr const char* REMOVE_ADS_KEY = "RMV_ADS_KEY";

    /// Logged when the difficulty text cannot be read; the previous table stays.
    static constexpr const char* DIFFICULTY_PARSE_ERROR = "Couldnt parse difficulty json";
    /// Backend time limits in seconds.
    static constexpr int REQUEST_TIMEOUT = 10;
    /// The built-in difficulty table: the enemy growth of each of the ten episodes (docs/balance.md has the
    /// curve and the figures behind it). Remote configuration may replace it as a whole.
    static const char* const DEFAULT_DIFFICULTY_JSON;

    float EpisodeGrowthFactor = 3.2f;
    float LevelGrowthFactor = 1.1f;
    float PowerValueGrowthFactor = 1.22f;
    float HealthValueGrowthFactor = 1.18f;
    float AttackSpeedValueGrowthFactor = 1.05f;
    float PowerCostGrowthFactor = 1.48f;
    float HealthCostGrowthFactor = 1.48f;
    float AttackSpeedCostGrowthFactor = 1.62f;
    float UnitCostGrowthFactor = 1.4f;
    float UnitOrderCostMultiplier = 25.0f;
    float UnitOrderValueMultiplier = 10.0f;
    float BaseUnitCost = 3.0f;
    float BasePowerCost = 4.0f;
    float BaseHealthCost = 5.0f;
    float BaseAttackSpeedCost = 6.0f;
    float WsUpgradeCostGrowthFactor = 80.0f;
    float WsUpgradeCostExponential = 1.2f;
    float WsUpgradeCostBase = 50.0f;
    float EpisodeCrownGrowthFactor = 0.8f;
    float RewardedOfferMultiplier = 4.0f;
    float RewardedOfferInterval = 60.0f;
    float RewardedOfferFirstInterval = 60.0f;
    float RewardedOfferShowDuration = 15.0f;
    float RewardedGameSpeedDuration = 300.0f;
    float WorkshopInitialRewarded = 100.0f;
    bool IsOnboardingEnabled = false;
    bool IsDailyTaskEnabled = true;
    bool IsInterstitialFillEnabled = false;
    std::string RemoteConfigVersion = "1";
    std::string DifficultyJSONData = DEFAULT_DIFFICULTY_JSON;
    bool IsRemoveAdsEnabled = false;

    /// The parsed difficulty table: the built-in one until a remote text parses.
    ::DifficultyJSON DifficultyJSON;

    /// Every key's built-in default, built once when the controller is created and never changed after;
    /// some readers take their switch from here rather than from the field.
    RemoteConfigDefaults RemoteConfigDefaultsDictionary;

    ConfigController();

    void Awake() override;
    void OnDestroy() override;

    int Timeout() const { return _timeout; }
    int ConnectionTimeout() const { return _connectionTimeout; }
    /// Backend time limits in seconds (tests shorten them).
    void SetRequestTimeouts(int timeoutSeconds, int connectionTimeoutSeconds) {
        _timeout = timeoutSeconds;
        _connectionTimeout = connectionTimeoutSeconds;
    }

    /// Applies the service's values when `fetched` is raised, from `source` (which must outlive the
    /// subscription). Replaces an earlier subscription.
    void ListenTo(Event<bool>& fetched, const RemoteConfigSource* source);
    /// Handler of the service's "remote configuration fetched" signal: applies, whatever `isFetched` says.
    void OnRemoteConfigFetched(bool isFetched);

    /// Copies every key present in `source` into its field; a value of the wrong type or outside its
    /// range (api/RemoteConfigRanges.h) is refused with a log line and leaves the field as it is. The
    /// difficulty text is applied last and parsed; a table with a factor out of range is refused whole.
    void UpdateRemoteConfigDefaults(const RemoteConfigSource* source);

    /// What is out of range in a difficulty table ("" when every factor is within its range).
    static std::string DifficultyProblem(const ::DifficultyJSON& table);

    /// The default of a switch or real as registered, for the readers that must ignore remote values.
    bool GetDefaultBool(const std::string& key) const;
    float GetDefaultReal(const std::string& key) const;

private:
    void BuildDefaults();
    /// Parses the difficulty text into the table; a text that does not parse is logged and leaves the
    /// table as it was, an empty one leaves it silently.
    void ApplyDifficultyText();
    /// The log line of a remote value that is not applied.
    static void Refuse(const std::string& what, const std::string& problem, const std::string& kept);

    int _timeout = REQUEST_TIMEOUT;
    int _connectionTimeout = REQUEST_TIMEOUT;
    const RemoteConfigSource* _source = nullptr;
    Subscription _fetchedSubscription;
};
