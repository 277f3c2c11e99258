#include "economy/ConfigController.h"

#include <array>
#include <cmath>
#include <unordered_set>
#include <variant>

#include "api/RemoteConfigRanges.h"
#include "platform/log/Log.h"

namespace {
using RealField = float ConfigController::*;
using BoolField = bool ConfigController::*;
using TextField = std::string ConfigController::*;

// The pointer type held in Field decides how a value is read and stored, so a binding needs no
// separate type tag. The array size must match the number of rows: a spare element would have a
// null Key, which the loops below would use as a string.
struct KeyBinding {
    const char* Key;
    std::variant<RealField, BoolField, TextField> Field;
};

// In the order the values are applied; the difficulty text must stay last, it is parsed after it lands.
const std::array<KeyBinding, 31> BINDINGS{{
    {ConfigController::EP_GROWTH_FACTOR_KEY, &ConfigController::EpisodeGrowthFactor},
    {ConfigController::LVL_GROWTH_FACTOR_KEY, &ConfigController::LevelGrowthFactor},
    {ConfigController::POWER_VALUE_GROWTH_FACTOR_KEY, &ConfigController::PowerValueGrowthFactor},
    {ConfigController::HEALTH_VALUE_GROWTH_FACTOR_KEY, &ConfigController::HealthValueGrowthFactor},
    {ConfigController::ASPEED_VALUE_GROWTH_FACTOR_KEY, &ConfigController::AttackSpeedValueGrowthFactor},
    {ConfigController::POWER_COST_GROWTH_FACTOR_KEY, &ConfigController::PowerCostGrowthFactor},
    {ConfigController::HEALTH_COST_GROWTH_FACTOR_KEY, &ConfigController::HealthCostGrowthFactor},
    {ConfigController::ASPEED_COST_GROWTH_FACTOR_KEY, &ConfigController::AttackSpeedCostGrowthFactor},
    {ConfigController::UNIT_COST_GROWTH_FACTOR_KEY, &ConfigController::UnitCostGrowthFactor},
    {ConfigController::UNIT_ORDER_COST_MUL_KEY, &ConfigController::UnitOrderCostMultiplier},
    {ConfigController::UNIT_ORDER_VAL_MUL_KEY, &ConfigController::UnitOrderValueMultiplier},
    {ConfigController::BASE_UNIT_COST_KEY, &ConfigController::BaseUnitCost},
    {ConfigController::BASE_PWR_COST_KEY, &ConfigController::BasePowerCost},
    {ConfigController::BASE_HEALTH_COST_KEY, &ConfigController::BaseHealthCost},
    {ConfigController::BASE_ASPEED_COST_KEY, &ConfigController::BaseAttackSpeedCost},
    {ConfigController::WS_UPGRADE_COST_GROWTH_FACTOR, &ConfigController::WsUpgradeCostGrowthFactor},
    {ConfigController::WS_UPGRADE_COST_EXPONENTIAL, &ConfigController::WsUpgradeCostExponential},
    {ConfigController::WS_UPGRADE_COST_BASE, &ConfigController::WsUpgradeCostBase},
    {ConfigController::EP_CROWN_GROWTH_FACTOR_KEY, &ConfigController::EpisodeCrownGrowthFactor},
    {ConfigController::RW_OFFER_MUL_KEY, &ConfigController::RewardedOfferMultiplier},
    {ConfigController::RW_OFFER_INTERVAL_KEY, &ConfigController::RewardedOfferInterval},
    {ConfigController::RW_OFFER_FIRST_INTERVAL_KEY, &ConfigController::RewardedOfferFirstInterval},
    {ConfigController::RW_OFFER_SHOW_DURATION_KEY, &ConfigController::RewardedOfferShowDuration},
    {ConfigController::RW_GAME_SPEED_DURATION_KEY, &ConfigController::RewardedGameSpeedDuration},
    {ConfigController::WS_INITIAL_REWARD_KEY, &ConfigController::WorkshopInitialRewarded},
    {ConfigController::ONBOARDING_KEY, &ConfigController::IsOnboardingEnabled},
    {ConfigController::DAILY_TASK_KEY, &ConfigController::IsDailyTaskEnabled},
    {ConfigController::INTERSTITIAL_FILL_KEY, &ConfigController::IsInterstitialFillEnabled},
    {ConfigController::REMOTE_CONFIG_VERSION_KEY, &ConfigController::RemoteConfigVersion},
    {ConfigController::REMOVE_ADS_KEY, &ConfigController::IsRemoveAdsEnabled},
    {ConfigController::DIFFICULTY_JSON_KEY, &ConfigController::DifficultyJSONData},
}};

// Merges several lambdas into one visitor by inheriting their call operators. std::visit then
// picks the lambda for the pointer type held, and a field type without a matching lambda fails to
// compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduces the base classes from the lambdas in the braces, whose types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

// Entry i is episode i + 1. EGF is the strength of the episode's first level as it stands (not a power),
// LGF the growth from one level to the next within it. A run that falls on level 1 earns nothing, so the
// first level of each episode rises gently and the level growth carries the difficulty. The steps are
// uneven on purpose: a long episode leaves the profile ahead of the next one, so the episode after it
// gets a larger step (the simulator's figures are in docs/balance.md).
const char* const ConfigController::DEFAULT_DIFFICULTY_JSON = R"({"Episodes":[)"
                                                              R"({"EGF":1,"LGF":1.12},)"
                                                              R"({"EGF":2.8,"LGF":1.18},)"
                                                              R"({"EGF":4,"LGF":1.24},)"
                                                              R"({"EGF":7,"LGF":1.312},)"
                                                              R"({"EGF":12,"LGF":1.41},)"
                                                              R"({"EGF":20,"LGF":1.48},)"
                                                              R"({"EGF":32,"LGF":1.65},)"
                                                              R"({"EGF":50,"LGF":1.718},)"
                                                              R"({"EGF":90,"LGF":1.95},)"
                                                              R"({"EGF":200,"LGF":2.06})"
                                                              R"(]})";

// The member initialisers have already run here, so the snapshot sees the built-in values, and the
// difficulty table is filled before Awake.
ConfigController::ConfigController() {
    BuildDefaults();
    ApplyDifficultyText();
}

void ConfigController::Awake() {
    // Limits set through SetRequestTimeouts before Awake are lost here; set them afterwards.
    _timeout = REQUEST_TIMEOUT;
    _connectionTimeout = REQUEST_TIMEOUT;
    // Fields may have been given build-specific defaults between construction and now.
    BuildDefaults();
    ApplyDifficultyText();
}

void ConfigController::OnDestroy() {
    // The handler captures this, so the subscription must not outlive the controller. It is
    // dropped before the source pointer that the handler reads.
    _fetchedSubscription.Reset();
    _source = nullptr;
}

// Records the fields as they stand at the call, not the literals in the class. Each value keeps
// its own type in the dictionary, which the typed getters below depend on.
void ConfigController::BuildDefaults() {
    RemoteConfigDefaultsDictionary.clear();
    for (const auto& binding : BINDINGS) {
        std::visit(Overloaded{
                       [&](RealField f) { RemoteConfigDefaultsDictionary[binding.Key] = this->*f; },
                       [&](BoolField f) { RemoteConfigDefaultsDictionary[binding.Key] = this->*f; },
                       [&](TextField f) { RemoteConfigDefaultsDictionary[binding.Key] = this->*f; },
                   },
                   binding.Field);
    }
}

void ConfigController::ListenTo(Event<bool>& fetched, const RemoteConfigSource* source) {
    // Set before subscribing, so the handler finds the new source from its first call on.
    _source = source;
    _fetchedSubscription = fetched.Subscribe([this](bool isFetched) { OnRemoteConfigFetched(isFetched); });
}

// The flag is ignored because the update asks the source itself whether it is available.
void ConfigController::OnRemoteConfigFetched(bool /*isFetched*/) {
    UpdateRemoteConfigDefaults(_source);
}

void ConfigController::UpdateRemoteConfigDefaults(const RemoteConfigSource* source) {
    if (!source || !source->IsAvailable()) return;
    std::vector<std::string> keyList = source->GetKeys();
    std::unordered_set<std::string> keys(keyList.begin(), keyList.end());

    for (const auto& binding : BINDINGS) {
        if (!keys.count(binding.Key)) continue;
        std::visit(Overloaded{
                       [&](RealField f) {
                           double value = 0.0;
                           if (!source->TryGetReal(binding.Key, value)) {
                               Refuse(binding.Key, "must be a number", RemoteConfigRanges::Number(this->*f));
                               return;
                           }
                           auto narrowed = static_cast<float>(value);
                           // A negative cost would pay the player for each purchase; a non-finite one
                           // would turn every price and stat into nonsense.
                           const RemoteConfigRanges::Range* range = RemoteConfigRanges::Find(binding.Key);
                           std::string problem =
                               range ? RemoteConfigRanges::RealProblem(*range, narrowed) : "";
                           if (!range && !std::isfinite(narrowed)) problem = "must be a finite number";
                           if (!problem.empty()) {
                               Refuse(binding.Key + std::string(" = ") + RemoteConfigRanges::Number(value),
                                      problem, RemoteConfigRanges::Number(this->*f));
                               return;
                           }
                           this->*f = narrowed;
                       },
                       [&](BoolField f) {
                           bool value = false;
                           if (source->TryGetBool(binding.Key, value))
                               this->*f = value;
                           else
                               Refuse(binding.Key, "must be true or false", this->*f ? "true" : "false");
                       },
                       [&](TextField f) {
                           std::string value;
                           if (!source->TryGetString(binding.Key, value)) return;
                           if (std::string problem = RemoteConfigRanges::TextProblem(binding.Key, value);
                               !problem.empty()) {
                               Refuse(binding.Key, problem, "the previous text");
                               return;
                           }
                           this->*f = std::move(value);
                       },
                   },
                   binding.Field);
    }

    if (keys.count(DIFFICULTY_JSON_KEY)) ApplyDifficultyText();
}

void ConfigController::ApplyDifficultyText() {
    if (DifficultyJSONData.empty()) return;
    ::DifficultyJSON parsed;
    if (!::DifficultyJSON::TryParse(DifficultyJSONData, parsed)) {
        Log::Warning(DIFFICULTY_PARSE_ERROR);
        return;
    }
    if (std::string problem = DifficultyProblem(parsed); !problem.empty()) {
        Refuse(DIFFICULTY_JSON_KEY, problem, "the previous table");
        return;
    }
    DifficultyJSON = std::move(parsed);
}

std::string ConfigController::DifficultyProblem(const ::DifficultyJSON& table) {
    for (std::size_t i = 0; i < table.Episodes.size(); ++i) {
        const auto& episode = table.Episodes[i];
        for (const auto& [range, value] :
             {std::pair{&RemoteConfigRanges::EPISODE_GROWTH, static_cast<double>(episode.EGF)},
              std::pair{&RemoteConfigRanges::LEVEL_GROWTH, static_cast<double>(episode.LGF)}}) {
            if (std::string problem = RemoteConfigRanges::RealProblem(*range, value); !problem.empty())
                return "episode " + std::to_string(i + 1) + " " + range->Key + " " + problem;
        }
    }
    return {};
}

void ConfigController::Refuse(const std::string& what, const std::string& problem, const std::string& kept) {
    Log::Warning("Remote configuration value " + what + " refused: " + problem + " (kept " + kept + ")");
}

// An unknown key and a key registered with another type both give false, so a caller cannot tell
// them from a switch that is off by default.
bool ConfigController::GetDefaultBool(const std::string& key) const {
    auto it = RemoteConfigDefaultsDictionary.find(key);
    if (it == RemoteConfigDefaultsDictionary.end()) return false;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    return false;
}

// Works like GetDefaultBool with 0 as the fallback: asking for ONBOARDING_KEY, which is stored as
// a bool, gives 0.
float ConfigController::GetDefaultReal(const std::string& key) const {
    auto it = RemoteConfigDefaultsDictionary.find(key);
    if (it == RemoteConfigDefaultsDictionary.end()) return 0.0f;
    // The stored type must be exactly float; get_if does not convert a bool or a text.
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    return 0.0f;
}
