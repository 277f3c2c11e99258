#include "battle/CreativeSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "economy/EconomyRules.h"

namespace {
using Json = nlohmann::json;
/// Reads one key's value into the settings; answers what is wrong with it, or "".
using Reader = std::function<std::string(const Json&, CreativeSettings&)>;

Reader Bool(bool CreativeSettings::*field) {
    return [field](const Json& v, CreativeSettings& s) -> std::string {
        if (!v.is_boolean()) return "must be true or false";
        s.*field = v.get<bool>();
        return "";
    };
}
Reader Int(int CreativeSettings::*field, int min) {
    return [field, min](const Json& v, CreativeSettings& s) -> std::string {
        if (!v.is_number_integer()) return "must be a whole number";
        const auto value = v.get<long long>();
        if (value < min || value > std::numeric_limits<int>::max())
            return "must be a whole number from " + std::to_string(min);
        s.*field = static_cast<int>(value);
        return "";
    };
}
Reader Float(float CreativeSettings::*field) {
    return [field](const Json& v, CreativeSettings& s) -> std::string {
        if (!v.is_number()) return "must be a number";
        const double value = v.get<double>();
        if (value < 0.0 || value > 1e30) return "must be a number of 0 or more";
        s.*field = static_cast<float>(value);
        return "";
    };
}
Reader String(std::string CreativeSettings::*field) {
    return [field](const Json& v, CreativeSettings& s) -> std::string {
        if (!v.is_string()) return "must be a text";
        s.*field = v.get<std::string>();
        return "";
    };
}
std::string ReadIds(const Json& v, std::vector<int>& out, int min, int max) {
    if (!v.is_array()) return "must be a list of whole numbers";
    std::vector<int> values;
    for (const Json& item : v) {
        if (!item.is_number_integer()) return "must be a list of whole numbers";
        const auto value = item.get<long long>();
        if (value < min || value > max)
            return "must hold whole numbers from " + std::to_string(min) + " to " + std::to_string(max);
        values.push_back(static_cast<int>(value));
    }
    out = std::move(values);
    return "";
}
// The capture settings are read before the catalogue, so they check ids against the shipped player
// kinds (0 Warrior to 4 Healer); a recording with a new kind widens this.
constexpr int LAST_PLAYER_UNIT = 4;
Reader UnitIds(std::vector<int> CreativeSettings::*field) {
    return [field](const Json& v, CreativeSettings& s) { return ReadIds(v, s.*field, 0, LAST_PLAYER_UNIT); };
}
Reader Prices(std::vector<int> CreativeSettings::*field) {
    return [field](const Json& v, CreativeSettings& s) {
        return ReadIds(v, s.*field, 0, std::numeric_limits<int>::max());
    };
}

const std::map<std::string, Reader>& Readers() {
    using S = CreativeSettings;
    static const std::map<std::string, Reader> readers = {
        {"IsEnabled", Bool(&S::IsEnabled)},
        {"CustomLevelEnabled", Bool(&S::CustomLevelEnabled)},
        {"CustomLevelPrefab", String(&S::CustomLevelPrefab)},
        {"CameraZoomEnabled", Bool(&S::CameraZoomEnabled)},
        {"CameraZoom", Float(&S::CameraZoom)},
        {"CollidersDisabled", Bool(&S::CollidersDisabled)},
        {"TopBarDisabled", Bool(&S::TopBarDisabled)},
        {"StartGoldEnabled", Bool(&S::StartGoldEnabled)},
        {"StartGold", Int(&S::StartGold, 0)},
        {"AutoGoldEnabled", Bool(&S::AutoGoldEnabled)},
        {"AutoGold", Float(&S::AutoGold)},
        {"AutoGoldTime", Float(&S::AutoGoldTime)},
        {"FirstWarriorDisabled", Bool(&S::FirstWarriorDisabled)},
        {"UnitSelectPopupEnabled", Bool(&S::UnitSelectPopupEnabled)},
        {"UnitCount", Int(&S::UnitCount, 0)},
        {"UnitsSelectPopupEnabled", Bool(&S::UnitsSelectPopupEnabled)},
        {"CreativeUIEnabled", Bool(&S::CreativeUIEnabled)},
        {"UnitButtonsEnabled", Bool(&S::UnitButtonsEnabled)},
        {"UpgradeButtonsEnabled", Bool(&S::UpgradeButtonsEnabled)},
        {"ButtonUnitIds", UnitIds(&S::ButtonUnitIds)},
        {"ButtonCosts", Prices(&S::ButtonCosts)},
        {"CreativeCashEnabled", Bool(&S::CreativeCashEnabled)},
        {"CreativeFoodEnabled", Bool(&S::CreativeFoodEnabled)},
        {"FoodProgressEnabled", Bool(&S::FoodProgressEnabled)},
        {"KillRewardDisabled", Bool(&S::KillRewardDisabled)},
        {"HpUIScaleChanged", Bool(&S::HpUIScaleChanged)},
        {"HPUIScale", Float(&S::HPUIScale)},
        {"HandEnabled", Bool(&S::HandEnabled)},
        {"OrderMultiplierDisabled", Bool(&S::OrderMultiplierDisabled)},
        {"UnitDataList", UnitIds(&S::UnitDataList)},
        {"Costs", Prices(&S::Costs)},
        {"MaxValue", Int(&S::MaxValue, 0)},
        {"Budget", Int(&S::Budget, 0)},
        {"UnitId", Int(&S::UnitId, -1)},
        {"Army",
         [](const Json& v, S& s) -> std::string {
             const std::string shape = "must be an object of unit ids (\"0\" to \"" +
                                       std::to_string(LAST_PLAYER_UNIT) + "\") and whole counts";
             if (!v.is_object()) return shape;
             std::map<int, int> army;
             for (const auto& [key, count] : v.items()) {
                 if (key.size() != 1 || key[0] < '0' || key[0] > '0' + LAST_PLAYER_UNIT) return shape;
                 if (!count.is_number_integer() || count.get<long long>() < 0 ||
                     count.get<long long>() > std::numeric_limits<int>::max())
                     return shape;
                 army[key[0] - '0'] = static_cast<int>(count.get<long long>());
             }
             s.Army = std::move(army);
             return "";
         }},
    };
    return readers;
}

/// Rules between keys; answers the key at fault and why, or an empty key.
std::pair<std::string, std::string> CheckTogether(const CreativeSettings& s) {
    if (s.AutoGoldEnabled && s.AutoGoldTime <= 0.0f) return {"AutoGoldTime", "must be above 0"};
    if (s.CameraZoomEnabled && s.CameraZoom <= 0.0f) return {"CameraZoom", "must be above 0"};
    if (s.HpUIScaleChanged && s.HPUIScale <= 0.0f) return {"HPUIScale", "must be above 0"};
    if (s.CustomLevelEnabled && s.CustomLevelPrefab.empty())
        return {"CustomLevelPrefab", "must name a level (\"Levels/Level12\")"};
    if ((s.UnitButtonsEnabled || s.UpgradeButtonsEnabled) && s.ButtonCosts.size() < s.ButtonUnitIds.size())
        return {"ButtonCosts", "must hold a price for each of the " + std::to_string(s.ButtonUnitIds.size()) +
                                   " entries of ButtonUnitIds"};
    if (s.Costs.size() != s.UnitDataList.size())
        return {"Costs", "must hold a price for each of the " + std::to_string(s.UnitDataList.size()) +
                             " entries of UnitDataList"};
    if ((s.UnitSelectPopupEnabled || s.UnitsSelectPopupEnabled) && s.UnitDataList.empty())
        return {"UnitDataList", "must list at least one unit id"};
    const auto offered = [&s](int id) {
        return std::find(s.UnitDataList.begin(), s.UnitDataList.end(), id) != s.UnitDataList.end();
    };
    for (const auto& [id, count] : s.Army) {
        if (!offered(id)) return {"Army", "unit " + std::to_string(id) + " is not in UnitDataList"};
        if (count > s.MaxValue)
            return {"Army",
                    "unit " + std::to_string(id) + " count is above MaxValue " + std::to_string(s.MaxValue)};
    }
    if (s.UnitId >= 0 && !offered(s.UnitId)) return {"UnitId", "must be one of UnitDataList"};
    return {};
}
}  // namespace

CreativeSettings::Loaded CreativeSettings::Parse(const std::string& text, const std::string& source,
                                                 CreativeSettings& out) {
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return {false, source + ": not valid JSON"};
    if (!json.is_object()) return {false, source + ": must be a JSON object of capture settings"};
    CreativeSettings settings;
    for (const auto& [key, value] : json.items()) {
        const auto reader = Readers().find(key);
        if (reader == Readers().end()) return {false, source + ": unknown key \"" + key + "\""};
        if (std::string problem = reader->second(value, settings); !problem.empty())
            return {false, source + ": \"" + key + "\" " + problem};
    }
    if (auto [key, problem] = CheckTogether(settings); !key.empty())
        return {false, source + ": \"" + key + "\" " + problem};
    out = std::move(settings);
    return {true, ""};
}

CreativeSettings::Loaded CreativeSettings::Load(const std::string& path, CreativeSettings& out) {
    std::ifstream in(path);
    if (!in) return {false, path + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, out);
}
