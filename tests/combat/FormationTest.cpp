#include "CharacterTestSupport.h"
#include "battle/GameController.h"
#include "battle/SpawnController.h"

class FormationTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        auto* object = GameObject::Create("SpawnController");
        Spawn = object->AddComponent<SpawnController>(AppContext());
        auto* anchor = GameObject::Create("SpawnPoint");
        anchor->GetTransform().SetPosition({1.0f, 2.0f, 0.0f});
        Spawn->SpawnTransform = &anchor->GetTransform();
    }
    void TearDown() override {
        GameController::GameType = GameType::Default;
        CharacterTest::TearDown();
    }
    Vector3 At(size_t index) const { return Spawn->HomeCharacters.at(index)->GetTransform().Position(); }

    SpawnController* Spawn = nullptr;
};

TEST_F(FormationTest, RowAlternatesRightAndLeftOfTheCentreLine) {
    Spawn->SpawnCharacter(true, 0, 5);  // melee
    Spawn->SpawnCharacter(true, 1, 3);  // ranged
    ASSERT_EQ(Spawn->HomeCharacters.size(), 8u);
    const float meleeX[] = {0.0f, -0.5f, 0.5f, -1.0f, 1.0f};
    for (size_t i = 0; i < 5; ++i) {
        // Counting units from 1, the sideways step is (n mod rowLimit) div 2 times the offset, to
        // the left for even n. Unit 4 gives 2 * 0.5 = 1.0 to the left, so x is 0.0.
        EXPECT_NEAR(At(i).x, 1.0f + meleeX[i], 1e-5) << i;
        EXPECT_NEAR(At(i).y, 2.0f, 1e-5) << i;
    }
    const float rangedX[] = {0.0f, -0.5f, 0.5f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(At(5 + i).x, 1.0f + rangedX[i], 1e-5) << i;
        EXPECT_NEAR(At(5 + i).y, 1.0f, 1e-5) << i;
    }
    // Everyone faces up the screen.
    EXPECT_NEAR(Spawn->HomeCharacters[3]->GetTransform().Up().y, 1.0f, 1e-5);
}

TEST_F(FormationTest, TwentyFirstUnitOpensTheNextRowOnTheCentreLine) {
    Spawn->SpawnCharacter(true, 0, 21);
    ASSERT_EQ(Spawn->HomeCharacters.size(), 21u);
    // The twentieth lands on the row's first place; the 21st starts a row 0.5 lower.
    EXPECT_NEAR(At(19).x, 1.0f, 1e-5);
    EXPECT_NEAR(At(19).y, 2.0f, 1e-5);
    EXPECT_NEAR(At(20).x, 1.0f, 1e-5);
    EXPECT_NEAR(At(20).y, 1.5f, 1e-5);
}

TEST_F(FormationTest, LevelStartGathersTheWholeArmyKindByKind) {
    Spawn->SpawnCharacter(true, 0, 2);
    Spawn->SpawnCharacter(true, 1, 1);
    Spawn->SpawnCharacter(true, 2, 2);  // a second melee kind joins at the anchor first
    EXPECT_NEAR(At(3).x, 1.0f, 1e-5);
    // The economy has to be assigned first, because OnLevelLoaded initializes the characters.
    for (auto& c : Spawn->HomeCharacters) c->EconomyController = Economy;
    Spawn->OnLevelLoaded();
    for (auto& c : Spawn->HomeCharacters) EXPECT_TRUE(c->IsInitialized());
    // Melee in army order: warrior, warrior, blade, blade.
    const float meleeX[] = {0.0f, -0.5f, 0.5f, -1.0f};
    const size_t melee[] = {0, 1, 3, 4};
    // The first blade stood at x 1.0 after spawning. Gathering makes it the third melee unit, so
    // it moves to 1.5.
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(At(melee[i]).x, 1.0f + meleeX[i], 1e-5) << i;
    EXPECT_NEAR(At(2).y, 1.0f, 1e-5);
}

TEST_F(FormationTest, OffsetAndRowLimitAreSceneSettings) {
    Spawn->offsetDistance = 1.0f;
    Spawn->rowLimit = 3;
    Spawn->SpawnCharacter(true, 0, 4);
    // With an offset of 1 the second unit stands a full unit to the left.
    EXPECT_NEAR(At(1).x, 0.0f, 1e-5);  // 1 - 1
    EXPECT_NEAR(At(2).x, 1.0f, 1e-5);  // third of a row of three: (3 mod 3) div 2 = 0
    EXPECT_NEAR(At(3).y, 1.0f, 1e-5);  // next row, one lower
}
