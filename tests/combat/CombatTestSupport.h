#pragma once
// Fixture for combat tests: characters from the real unit templates (see CharacterTest) on a
// battlefield with a spawn controller and a level, so every state and projectile finds the
// other side's live list as in a run; plus helpers to place units and step physics.

#include <map>
#include <vector>

#include "CharacterTestSupport.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "combat/PhysicsController.h"
#include "combat/PoolController.h"
#include "combat/StateController.h"
#include "platform/physics/PhysicsWorld.h"

class CombatTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        auto* controllers = GameObject::Create("Controllers");
        Levels = controllers->AddComponent<LevelController>(AppContext());
        Spawner = controllers->AddComponent<SpawnController>(AppContext());
        Spawner->Setup(nullptr, nullptr, Levels, Economy);
        Spawner->Pool = controllers->AddComponent<PoolController>();
        Levels->Setup(nullptr, nullptr, nullptr, Spawner, nullptr);
        Levels->LoadLevel();
        ASSERT_NE(Levels->CurrentLevel(), nullptr);
        // An empty battlefield: the level's own formation goes, and its start (which gathers the
        // army into formation) is over before the test places anyone.
        Transform& level = Levels->CurrentLevel()->GetTransform();
        while (level.ChildCount() > 0) GameObject::DestroyImmediate(level.GetChild(0)->GetGameObject());
        Levels->CurrentLevel()->Characters.clear();
        Frames(2);
        Physics = GameObject::Create("PhysicsController")->AddComponent<PhysicsController>();
    }

    /// A fighter of `unitId` at `at`, initialized for its side and listed with it.
    template <class T = MovableCharacter>
    T* Spawn(int unitId, bool isHome, Vector3 at) {
        T* c = Build<T>(unitId);
        if (!c) return nullptr;
        c->GetTransform().SetPosition(at);
        c->InitializeCharacter(Spawner, isHome, false);
        c->EconomyController = Economy;
        (isHome ? Spawner->HomeCharacters : Levels->CurrentLevel()->Characters).push_back(c);
        return c;
    }
    /// A fighter whose own behaviour is off, with plenty of health and no defence, so the test's
    /// hits are all that happens to it and their amounts read plainly.
    template <class T = MovableCharacter>
    T* Still(int unitId, bool isHome, Vector3 at) {
        T* c = Spawn<T>(unitId, isHome, at);
        if (auto* d = c->GetGameObject()->template GetComponent<StateController>()) d->Deactivate();
        c->Health = c->MaxHealth = BigAmount(1e6);
        c->DefensePercentage = 0;
        c->DefenseAbsolute = 0;
        return c;
    }
    /// From now on, every hit a character takes is listed in `Received`, in order.
    void RecordDamage() {
        _damage =
            Character::CharacterReceivedDamage.Subscribe([this](Character* who, Character*, BigAmount dealt) {
                Received[who].push_back(dealt.ToDouble());
            });
    }
    std::map<Character*, std::vector<double>> Received;

    /// The level's enemy list.
    CharacterList& Enemies() { return Levels->CurrentLevel()->Characters; }

    static StateController* Driver(MovableCharacter* c) {
        return c->GetGameObject()->GetComponent<StateController>();
    }
    static std::string StateOf(MovableCharacter* c) { return Driver(c)->StateSerialized; }

private:
    Subscription _damage;

protected:
    /// Damage amounts as doubles, compared with a relative tolerance.
    static void ExpectAmounts(const std::vector<double>& actual, const std::vector<double>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-6 * (1 + expected[i]));
    }

    LevelController* Levels = nullptr;
    SpawnController* Spawner = nullptr;
    PhysicsController* Physics = nullptr;
};
