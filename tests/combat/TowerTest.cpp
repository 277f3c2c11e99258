#include "CombatTestSupport.h"
#include "combat/TowerCharacter.h"
#include "platform/core/Transform.h"

class TowerTest : public CombatTest {};

TEST_F(TowerTest, IdleTowerLooksAgainOnItsTickAndTurnsAtItsTurretSpeed) {
    auto* tower = Spawn<TowerCharacter>(12, false, {});
    Frames(2);
    EXPECT_EQ(StateOf(tower), "IdleState");
    EXPECT_EQ(tower->TargetCharacter.Get(), nullptr);
    // An enemy walks into range: the next behaviour tick (every half second) finds it.
    auto* below = Spawn(0, true, {0.0f, -2.0f, 0.0f});
    Driver(below)->Deactivate();
    Frames(32);
    EXPECT_EQ(StateOf(tower), "RotateState");
    EXPECT_EQ(tower->TargetCharacter.Get(), below);
    // The turret turns at its move speed x 300 degrees a second (0.6 for the Watchtower: half a turn
    // a second) and fires once it faces the target.
    Frames(20);
    EXPECT_EQ(StateOf(tower), "RotateState") << "a third of a second turns it only part of the way round";
    Frames(45);
    EXPECT_EQ(StateOf(tower), "AttackState");
}

TEST_F(TowerTest, IdleTowerIgnoresWhatIsOutOfReach) {
    auto* tower = Spawn<TowerCharacter>(12, false, {});
    auto* far = Spawn(0, true, {0.0f, -4.5f, 0.0f});
    Driver(far)->Deactivate();
    Frames(90);
    EXPECT_EQ(StateOf(tower), "IdleState") << "4.5 units is beyond the Watchtower's reach of 4";
    EXPECT_EQ(tower->TargetCharacter.Get(), nullptr);
}
