#pragma once
// Economy test fixture: the authored catalogue (optionally patched per test), a fresh profile owner, the
// tuning values and an economy controller wired to them, plus a scripted run.

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "TestSupport.h"
#include "economy/ConfigController.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/RunEconomySource.h"
#include "economy/UserController.h"

/// A run with fixed upgrade levels, orders and level number.
class ScriptedRun : public RunEconomySource {
public:
    std::map<std::pair<int, UpgradeType>, int> Levels;
    std::map<int, int> Orders{{0, 0}};
    int Level = 1;

    int GetUpgradeLevel(int unitId, UpgradeType type) const override {
        auto it = Levels.find({unitId, type});
        return it == Levels.end() ? 0 : it->second;
    }
    int GetUnitOrder(int unitId) const override {
        auto it = Orders.find(unitId);
        return it == Orders.end() ? -1 : it->second;
    }
    int GetLevel() const override { return Level; }
};

class EconomyTest : public EngineTest {
protected:
    using Patch = std::function<void(const std::string& file, nlohmann::json& root)>;

    void SetUp() override {
        EngineTest::SetUp();
        GameObject* registry = GameObject::Create("Registry");
        Resources = registry->AddComponent<GameResources>();
        Users = registry->AddComponent<UserController>();
        Config = registry->AddComponent<ConfigController>();
        LoadCatalogue();
    }

    /// Loads the authored data, letting `patch` change any file first.
    void LoadCatalogue(const Patch& patch = {}) {
        DataLoadResult result =
            Resources->Load([&](const std::string& relative) -> std::optional<std::string> {
                std::ifstream in(std::string(VELMORA_SOURCE_DATA_DIR) + "/" + relative);
                if (!in) return std::nullopt;
                std::stringstream text;
                text << in.rdbuf();
                if (!patch) return text.str();
                nlohmann::json root = nlohmann::json::parse(text.str());
                patch(relative, root);
                return root.dump();
            });
        ASSERT_TRUE(result.Ok) << result.Error;
    }

    /// A new controller, created the way a scene creates it: modifiers computed once from the profile.
    EconomyController* NewEconomy() {
        auto* economy = GameObject::Create("Economy")->AddComponent<EconomyController>();
        economy->SetCollaborators(Resources, Users, Config);
        return economy;
    }

    GameResources* Resources = nullptr;
    UserController* Users = nullptr;
    ConfigController* Config = nullptr;
};
