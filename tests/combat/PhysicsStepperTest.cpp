/*
 * Checks that game speed changes how many physics steps run per frame, and that a flying arrow
 * covers ground to match. The first test calls Advance directly and counts world steps, and the
 * second flies one arrow at each speed and compares the distances.
 */
#include "CombatTestSupport.h"
#include "combat/Projectile.h"
#include "combat/RangeCharacter.h"

class PhysicsStepperTest : public CombatTest {};

TEST_F(PhysicsStepperTest, GameSpeedTwoStepsTheWorldTwiceAsOftenPerFrame) {
    PhysicsWorld& world = PhysicsWorld::ForScene(Physics->GetGameObject()->GetScene());
    Physics->Advance(0.0f);
    const auto start = world.StepCount();
    for (int i = 0; i < 60; ++i) Physics->Advance(1.0f / 60.0f);
    // One second gives 50 steps, which means a fixed step of 0.02 s. The margin of one allows for
    // time left in the timer.
    EXPECT_NEAR(static_cast<double>(world.StepCount() - start), 50.0, 1.0);

    Economy->SetGameSpeed(2.0f);
    EXPECT_EQ(Physics->GameSpeed(), 2.0f);
    const auto mid = world.StepCount();
    for (int i = 0; i < 60; ++i) Physics->Advance(1.0f / 60.0f);
    EXPECT_NEAR(static_cast<double>(world.StepCount() - mid), 100.0, 1.0);
    // Whole steps are used up within the frame, so what remains is less than one step.
    EXPECT_LT(Physics->Timer(), Time::FIXED_DELTA_TIME);
}

TEST_F(PhysicsStepperTest, ArrowCoversTwiceTheGroundPerFrameAtGameSpeedTwo) {
    auto fly = [&](float speed) {
        Economy->SetGameSpeed(speed);
        auto* archer = Spawn<RangeCharacter>(1, true, {});
        Driver(archer)->Deactivate();
        auto* aim = GameObject::Create("Aim");
        // The aim point is far off so that the arrow is still on its way after 30 frames.
        aim->GetTransform().SetPosition({0.0f, 40.0f, 0.0f});
        Projectile* arrow = Spawner->SpawnProjectile("Arrow");
        arrow->Shoot(archer, &archer->GetTransform(), &aim->GetTransform(), BigAmount(1));
        Frames(30);
        float y = arrow->GetTransform().Position().y;
        // The first arrow is removed so that it is gone before the second run.
        arrow->Despawn();
        return y;
    };
    const float normal = fly(1.0f);
    const float fast = fly(2.0f);
    EXPECT_GT(normal, 1.0f);
    EXPECT_NEAR(fast / normal, 2.0f, 0.15f);
}
