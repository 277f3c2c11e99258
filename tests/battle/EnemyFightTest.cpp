// Enemies fighting in played levels: watchtowers shoot the army that comes into reach, the boss
// swings at it, and each boss level brings the wave it was authored for.

#include <map>

#include "GameTestSupport.h"
#include "battle/GameController.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "combat/TankCharacter.h"
#include "economy/UnitData.h"

#include "economy/UserController.h"

namespace {
constexpr int WATCHTOWER = 12;
constexpr int WARLORD = 14;

int UnitIdOf(const Character* c) {
    return c && c->UnitData ? c->UnitData->UnitId : -1;
}
}  // namespace

class EnemyFightTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Registry()->UserController->InitUser();
        User = ControllerManager::Instance->UserController;
        Damaged = Character::CharacterReceivedDamage.Subscribe(
            [this](Character* victim, Character* dealer, const BigAmount&) {
                if (victim && victim->IsHome) ++HitsOnArmyBy[UnitIdOf(dealer)];
            });
        TankPaid = TankCharacter::TankHitDamage.Subscribe([this](const BigAmount&) { ++TankPayouts; });
    }
    LevelController* Levels() const { return GameController::Instance->LevelController; }
    WorldController* World() const { return GameController::Instance->WorldController; }
    /// The army cannot fall: the subject is what the enemies do to it, not who wins.
    void MakeArmyEndure() {
        for (auto& home : CharacterList(GameController::Instance->SpawnController->HomeCharacters))
            if (home) home->Health = home->MaxHealth = BigAmount::FromMantissaExponent(1.0, 30);
    }
    int CountOf(const Level* level, int unitId) const {
        int n = 0;
        for (auto& c : level->Characters) n += UnitIdOf(c.Get()) == unitId ? 1 : 0;
        return n;
    }

    UserController* User = nullptr;
    std::map<int, int> HitsOnArmyBy;
    int TankPayouts = 0;
    Subscription Damaged;
    Subscription TankPaid;
};

TEST_F(EnemyFightTest, WatchtowersOfLevelTwentyOneShootTheArmyThatComesIntoReach) {
    OpenGameplay(GameType::Default);
    // Straight to level 21, as a run that has just cleared level 20.
    World()->WorldModel.Level = 20;
    for (auto& c : CharacterList(Levels()->CurrentLevel()->Characters))
        if (c && !c->IsDead) c->Die();
    Frames(3);
    Level* level = Levels()->CurrentLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->No, 21);
    ASSERT_EQ(CountOf(level, WATCHTOWER), 2);
    MakeArmyEndure();
    // The army starts out of the towers' reach, at the bottom of the field.
    // The wave in front of the towers is cut down, so the army walks up to them.
    for (auto& c : CharacterList(level->Characters))
        if (c && !c->IsDead && UnitIdOf(c.Get()) != WATCHTOWER) c->Die();
    Seconds(30.0f);
    EXPECT_GE(HitsOnArmyBy[WATCHTOWER], 3) << "towers that wake up when the army comes close keep firing";
}

TEST_F(EnemyFightTest, TheBossSwingsAtTheArmyAndPaysNothingForIt) {
    User->SetEventBossLevel(0);
    OpenGameplay(GameType::EventBoss);
    MakeArmyEndure();
    // The countdown runs out over the progress levels and brings the first boss.
    Seconds(46.0f);
    ASSERT_TRUE(Levels()->IsBossLevel());
    Level* level = Levels()->CurrentLevel();
    ASSERT_EQ(CountOf(level, WARLORD), 1);
    HitsOnArmyBy.clear();
    TankPayouts = 0;
    Seconds(40.0f);
    EXPECT_GT(HitsOnArmyBy[WARLORD], 0) << "the boss hurts the army";
    EXPECT_EQ(TankPayouts, 0) << "only a tank's hits pay the player";
}

TEST_F(EnemyFightTest, EachBossLevelBringsItsAuthoredWave) {
    // Boss, escorts and towers authored in the level, and the wave its spawn area holds.
    struct Case {
        int Boss;
        int Authored;
        int Wave;
    };
    const Case cases[] = {{1, 1, 4}, {2, 3, 6}, {3, 3, 8}, {4, 5, 4}, {5, 5, 4}, {6, 7, 4}, {7, 7, 4}};
    User->SetEventBossLevel(0);
    OpenGameplay(GameType::EventBoss);
    for (const Case& c : cases) {
        User->SetEventBossLevel(c.Boss - 1);
        Levels()->LoadBossLevel();
        Frames(1);
        Level* level = Levels()->CurrentLevel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(static_cast<int>(level->Characters.size()), c.Authored + c.Wave) << "boss " << c.Boss;
        EXPECT_EQ(CountOf(level, WARLORD), 1) << "boss " << c.Boss;
    }
}
