#pragma once
// Fixture for character tests: the real registry and catalogue, an economy reading a scripted run,
// and characters built from the real unit templates, placed in the test scene.

#include <map>
#include <utility>

#include "GameTestSupport.h"
#include "combat/Character.h"
#include "combat/MovableCharacter.h"
#include "combat/UnitPrefabs.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/RunEconomySource.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "platform/pool/Prefab.h"

/// A run whose upgrade levels and level number the test sets.
class ScriptedRun : public RunEconomySource {
public:
    std::map<std::pair<int, UpgradeType>, int> Levels;
    int Level = 1;
    int GetUpgradeLevel(int unitId, UpgradeType upgradeType) const override {
        auto it = Levels.find({unitId, upgradeType});
        return it == Levels.end() ? 0 : it->second;
    }
    int GetUnitOrder(int) const override { return 0; }
    int GetLevel() const override { return Level; }
};

class CharacterTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* registry = Registry();
        ASSERT_NE(registry, nullptr);
        registry->UserController->InitUser();
        Resources = registry->GameResources;
        auto* object = GameObject::Create("Economy");
        Economy = object->AddComponent<EconomyController>();
        Economy->SetCollaborators(registry->GameResources, registry->UserController,
                                  registry->ConfigController);
        Economy->Init(&Run, GameType::Default);
    }
    void TearDown() override {
        UnitPrefabs::Clear();
        GameTest::TearDown();
    }

    /// A character of `unitId` from its template, wired to the test's economy but not initialized.
    template <class T = Character>
    T* Build(int unitId) {
        const Prefab* prefab = UnitPrefabs::Find(Resources->GetUnitData(unitId).Prefab);
        EXPECT_NE(prefab, nullptr);
        if (!prefab) return nullptr;
        GameObject* object = prefab->Instantiate(nullptr);
        auto* character = object ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(character, nullptr);
        if (character) character->EconomyController = Economy;
        return character;
    }
    /// The same, initialized for `isHome`'s side as the level or the spawner would.
    template <class T = Character>
    T* Make(int unitId, bool isHome) {
        T* character = Build<T>(unitId);
        if (character) character->InitializeCharacter(nullptr, isHome, false);
        return character;
    }

    GameResources* Resources = nullptr;
    EconomyController* Economy = nullptr;
    ScriptedRun Run;
};
