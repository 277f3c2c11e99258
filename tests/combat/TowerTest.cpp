#include "CombatTestSupport.h"
#include "combat/TowerCharacter.h"
#include "platform/core/Transform.h"

class TowerTest : public CombatTest {};

TEST_F(TowerTest, IdleTowerSearchesOnlyWhenEnteredAndAStaticTurretWithoutSpeedNeverTurns) {
    auto* tower = Spawn<TowerCharacter>(12, false, {});
    Frames(2);
    EXPECT_EQ(StateOf(tower), "IdleState");
    EXPECT_EQ(tower->TargetCharacter.Get(), nullptr);
    // An enemy walks into range: the tower keeps waiting.
    auto* below = Spawn(0, true, {0.0f, -2.0f, 0.0f});
    Driver(below)->Deactivate();
    Frames(30);
    EXPECT_EQ(StateOf(tower), "IdleState");
    // A later entry into idle finds it; the turret (turn speed from a move speed of 0) faces up
    // the screen and so never comes round to a target below.
    Driver(tower)->EnterIdleState();
    EXPECT_EQ(StateOf(tower), "RotateState");
    EXPECT_EQ(tower->TargetCharacter.Get(), below);
    Frames(30);
    EXPECT_EQ(StateOf(tower), "RotateState");
    // A target in front of the turret is attacked.
    below->GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(StateOf(tower), "AttackState");
}
