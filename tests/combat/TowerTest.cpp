#include "CombatTestSupport.h"
#include "combat/TowerCharacter.h"
#include "platform/core/Transform.h"

class TowerTest : public CombatTest {};

TEST_F(TowerTest, IdleTowerSearchesOnlyWhenEnteredAndTurnsAtItsTurretSpeed) {
    auto* tower = Spawn<TowerCharacter>(12, false, {});
    Frames(2);
    EXPECT_EQ(StateOf(tower), "IdleState");
    EXPECT_EQ(tower->TargetCharacter.Get(), nullptr);
    // An enemy walks into range: the tower keeps waiting.
    auto* below = Spawn(0, true, {0.0f, -2.0f, 0.0f});
    Driver(below)->Deactivate();
    Frames(30);
    EXPECT_EQ(StateOf(tower), "IdleState");
    // A later entry into idle finds it; the turret turns at its move speed x 300 degrees a second
    // (0.6 for the Watchtower: half a turn a second) and fires once it faces the target.
    Driver(tower)->EnterIdleState();
    EXPECT_EQ(StateOf(tower), "RotateState");
    EXPECT_EQ(tower->TargetCharacter.Get(), below);
    Frames(30);
    EXPECT_EQ(StateOf(tower), "RotateState") << "half a second turns it only part of the way round";
    Frames(45);
    EXPECT_EQ(StateOf(tower), "AttackState");
}
