#include "battle/SpawnController.h"
#include "combat/CharacterTestSupport.h"

class SpawnDeathTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        Spawn = GameObject::Create("SpawnController")->AddComponent<SpawnController>(AppContext());
        Spawn->Setup(nullptr, nullptr, nullptr, Economy);
        Failed = SpawnController::RunFailed.Subscribe([this] { ++Failures; });
    }
    /// Spawns and readies `count` units of `unitId` as a level start would.
    void Army(int unitId, int count) {
        Spawn->SpawnCharacter(true, unitId, count);
        for (auto& c : Spawn->HomeCharacters) {
            c->EconomyController = Economy;
            if (!c->IsInitialized()) c->InitializeCharacter(Spawn, true, true);
        }
    }
    static void Kill(Character* c) { c->TakeDamage(nullptr, c->Health + BigAmount(1)); }

    SpawnController* Spawn = nullptr;
    int Failures = 0;
    Subscription Failed;
};

TEST_F(SpawnDeathTest, LastDeathFailsTheRunOnce) {
    Army(0, 2);
    Character* first = Spawn->HomeCharacters[0].Get();
    Character* second = Spawn->HomeCharacters[1].Get();
    Kill(first);
    EXPECT_EQ(Failures, 0);
    Kill(second);
    EXPECT_EQ(Failures, 1);
    // Hits on units already dead must not raise the event a second time.
    Kill(second);
    Kill(first);
    EXPECT_EQ(Failures, 1);
}

TEST_F(SpawnDeathTest, CertainReviveReplacesTheFallenAndTheRunGoesOn) {
    Economy->Workshop.ReviveChance = 100;
    Army(1, 1);
    Character* archer = Spawn->HomeCharacters[0].Get();
    const std::int64_t id = archer->CharacterId;
    Kill(archer);
    EXPECT_EQ(Failures, 0);
    ASSERT_EQ(Spawn->HomeCharacters.size(), 2u);
    Character* revived = Spawn->HomeCharacters[1].Get();
    EXPECT_EQ(revived->UnitData->UnitId, 1);
    EXPECT_NE(revived, archer);

    // The fallen one leaves the army a second after its death.
    Seconds(1.1f);
    ASSERT_EQ(Spawn->HomeCharacters.size(), 1u);
    EXPECT_EQ(Spawn->HomeCharacters[0].Get(), revived);
    // The replacement did not come through Army, so it is wired up by hand here before its
    // CharacterId is compared.
    revived->EconomyController = Economy;
    revived->InitializeCharacter(Spawn, true, true);
    EXPECT_NE(revived->CharacterId, id);
}

TEST_F(SpawnDeathTest, RemovingTheLastLivingUnitFailsTheRun) {
    Army(2, 1);
    Spawn->DestroyCharacter(2);
    EXPECT_EQ(Failures, 1);
    EXPECT_TRUE(Spawn->HomeCharacters.empty());
    Spawn->DestroyCharacter(2);  // nobody left: nothing happens
    EXPECT_EQ(Failures, 1);
}

TEST_F(SpawnDeathTest, EnemyDeathsAreNotTheArmysConcern) {
    Army(0, 1);
    auto* grunt = Make(6, false);
    Kill(grunt);
    EXPECT_EQ(Failures, 0);
    EXPECT_EQ(Spawn->HomeCharacters.size(), 1u);
}

TEST_F(SpawnDeathTest, UnitsOfAKindAreListedInArmyOrder) {
    Army(0, 2);
    Army(1, 1);
    Army(0, 1);
    const CharacterList warriors = Spawn->GetCharactersOfUnitId(0, true);
    ASSERT_EQ(warriors.size(), 3u);
    EXPECT_EQ(warriors[0].Get(), Spawn->HomeCharacters[0].Get());
    // The army order is 0, 0, 1, 0, so the third warrior sits at index 3, behind the archer at
    // index 2.
    EXPECT_EQ(warriors[2].Get(), Spawn->HomeCharacters[3].Get());
    EXPECT_EQ(&Spawn->GetOppositeCharacters(false), &Spawn->HomeCharacters);
    EXPECT_TRUE(Spawn->GetOppositeCharacters(true).empty());  // no level yet
}
