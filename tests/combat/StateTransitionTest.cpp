#include "CombatTestSupport.h"
#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/MeleeCharacter.h"
#include "combat/MoveState.h"
#include "combat/PauseState.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody2D.h"

class StateTransitionTest : public CombatTest {
protected:
    /// A home Warrior facing up the screen, and its driver.
    MeleeCharacter* Warrior(Vector3 at = {}) { return Spawn<MeleeCharacter>(0, true, at); }
    /// An enemy that stands still (its own behaviour off).
    MovableCharacter* Dummy(Vector3 at) {
        auto* e = Spawn(6, false, at);
        Driver(e)->Deactivate();
        e->Health = e->MaxHealth = BigAmount(1e6);
        return e;
    }
};

TEST_F(StateTransitionTest, IdleFindsMovesTurnsAndAttacksThenReturnsWhenTheTargetDies) {
    // The warrior is on the field first, so its first search comes at an idle tick.
    auto* warrior = Warrior();
    auto* enemy = Dummy({0.0f, 1.0f, 0.0f});
    EXPECT_EQ(StateOf(warrior), "IdleState");
    Frames(1);
    EXPECT_EQ(StateOf(warrior), "MoveState");
    EXPECT_EQ(warrior->TargetCharacter.Get(), enemy);
    // Within reach (attack distance plus both radii) and already facing it: rotate, then attack.
    Frames(6);
    EXPECT_EQ(StateOf(warrior), "AttackState");
    EXPECT_EQ(warrior->Animator->CurrentState(), "AttackState");

    enemy->TakeDamage(nullptr, BigAmount(1e7));
    ASSERT_TRUE(enemy->IsDead);
    warrior->OnAttackAnimationCompleted();
    EXPECT_EQ(StateOf(warrior), "IdleState");
}

TEST_F(StateTransitionTest, MoveTickReChoosesTheNearestEnemyInReach) {
    auto* warrior = Warrior();
    auto* far = Dummy({0.0f, 0.9f, 0.0f});
    Frames(1);
    ASSERT_EQ(warrior->TargetCharacter.Get(), far);
    ASSERT_EQ(StateOf(warrior), "MoveState");
    // A nearer enemy appears; at the next tick the unit goes for it.
    auto* closer = Dummy({0.2f, 0.3f, 0.0f});
    Driver(warrior)->SetState<MoveState>();
    Driver(warrior)->GetState<MoveState>()->Tick();
    EXPECT_EQ(warrior->TargetCharacter.Get(), closer);
    // With nobody within the attack distance the tick drops the target and the next step idles,
    // whose search finds the nearest enemy within 300 again.
    closer->GetTransform().SetPosition({0, 20, 0});
    far->GetTransform().SetPosition({0, 30, 0});
    Driver(warrior)->GetState<MoveState>()->Tick();
    EXPECT_EQ(warrior->TargetCharacter.Get(), nullptr);
    Frames(3);
    EXPECT_EQ(StateOf(warrior), "MoveState");
    EXPECT_EQ(warrior->TargetCharacter.Get(), closer);
}

TEST_F(StateTransitionTest, StunAndGamePauseFreezeAndComeBackThroughIdle) {
    Dummy({0.0f, 50.0f, 0.0f});
    auto* warrior = Warrior();
    Frames(1);
    ASSERT_EQ(StateOf(warrior), "MoveState");
    warrior->Rigidbody->SetVelocity({0.5f, 0.0f});
    warrior->Animator->Speed = 0.7f;
    warrior->Stun(0.5);
    EXPECT_EQ(StateOf(warrior), "PauseState");
    EXPECT_EQ(warrior->Animator->Speed, 0.0f);
    EXPECT_EQ(warrior->Rigidbody->Velocity().x, 0.0f);
    Seconds(0.6f);
    EXPECT_FALSE(warrior->IsStunned);
    EXPECT_NE(StateOf(warrior), "PauseState");

    warrior->OnStateChanged(GameState::Paused);
    EXPECT_EQ(StateOf(warrior), "PauseState");
    Seconds(1.0f);
    EXPECT_EQ(StateOf(warrior), "PauseState");
    warrior->OnStateChanged(GameState::Playing);
    EXPECT_NE(StateOf(warrior), "PauseState");
}

TEST_F(StateTransitionTest, DeactivatedDriverForwardsNothing) {
    auto* warrior = Warrior();
    Driver(warrior)->Deactivate();
    Dummy({0.0f, 1.0f, 0.0f});
    Frames(10);
    EXPECT_EQ(StateOf(warrior), "IdleState");
    Driver(warrior)->Activate();
    Frames(1);
    EXPECT_EQ(StateOf(warrior), "MoveState");
}
