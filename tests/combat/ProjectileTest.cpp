/*
 * Follows projectiles from the shot to their removal: ricochets, time bombs, enemy arrows,
 * piercing scorpion shots, multishot and the clearing at level end. Some tests take a projectile
 * from Spawner and call Shoot themselves, while the multishot and charge tests go through the
 * shooter's AttackState and its animation hit event. Damage is read from Received, which SetUp
 * starts filling, and shots in flight are counted by name at the scene root.
 */
#include <map>

#include "CombatTestSupport.h"
#include "combat/AttackState.h"
#include "combat/Projectile.h"
#include "combat/ProjectileRigidbody.h"
#include "combat/ProjectileScorpion.h"
#include "combat/RangeCharacter.h"
#include "combat/RangedAttackState.h"
#include "combat/WizardCharacter.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

class ProjectileTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        RecordDamage();
    }
    // The random extras are all set to zero, so a plain shot deals exactly 10 and each test turns
    // on just what it needs.
    RangeCharacter* Archer() {
        auto* a = Still<RangeCharacter>(1, true, {});
        a->AttackPower = BigAmount(10);
        a->CriticalChance = 0;
        a->KnockbackChance = 0;
        a->RicochetChance = 0;
        a->MultishotChance = 0;
        return a;
    }
    /// Live arrows of `name` at the scene root.
    static int LiveShots(const std::string& name) {
        int n = 0;
        // A shot may still be listed while it is inactive or waiting to be destroyed, and neither
        // counts as live.
        for (GameObject* o : SceneManager::ActiveScene()->RootObjects())
            if (o->Name == name && o->ActiveSelf() && !o->IsDestroyPending()) ++n;
        return n;
    }

private:
};

TEST_F(ProjectileTest, ArrowRicochetsThroughEveryEnemyOnceThenStops) {
    auto* archer = Archer();
    auto* a = Still(6, false, {0.0f, 2.0f, 0.0f});
    auto* b = Still(6, false, {1.2f, 2.0f, 0.0f});
    auto* c = Still(6, false, {2.4f, 2.0f, 0.0f});
    Projectile* arrow = Spawner->SpawnProjectile("Arrow");
    ASSERT_NE(arrow, nullptr);
    // Two ricochets after the first hit make three hits, one for each enemy in the row.
    arrow->RicochetCount = 2;
    arrow->Shoot(archer, &archer->GetTransform(), &a->GetTransform(), archer->AttackPower);
    Seconds(2.0f);
    ExpectAmounts(Received[a], {10});
    ExpectAmounts(Received[b], {10});
    ExpectAmounts(Received[c], {10});
    EXPECT_TRUE(arrow->IsDespawned());
}

TEST_F(ProjectileTest, RicochetWithNoOneLeftDropsTheCountAndRemovesTheArrow) {
    auto* archer = Archer();
    auto* a = Still(6, false, {0.0f, 2.0f, 0.0f});
    auto* b = Still(6, false, {1.2f, 2.0f, 0.0f});
    Projectile* arrow = Spawner->SpawnProjectile("Arrow");
    // There are more ricochets than enemies. After a and b have been hit, the arrow does not go
    // back to a, so the remaining count is dropped to 0.
    arrow->RicochetCount = 5;
    arrow->Shoot(archer, &archer->GetTransform(), &a->GetTransform(), archer->AttackPower);
    Seconds(1.5f);
    EXPECT_EQ(Received[a].size(), 1u);
    EXPECT_EQ(Received[b].size(), 1u);
    EXPECT_EQ(arrow->RicochetCount, 0);
    EXPECT_TRUE(arrow->IsDespawned());
}

TEST_F(ProjectileTest, TimeBombHitsTheTargetFullyAndOthersInTheRadiusByTheFixedShareNeverCritically) {
    auto* archer = Archer();
    archer->CriticalChance = 100;
    archer->CriticalFactor = 2;
    archer->AreaDamageRadius = 1.0;
    archer->TimeBombAreaDamagePercentage = 40;
    auto* target = Still(6, false, {0.0f, 2.0f, 0.0f});
    // About 0.76 from the target, so inside the radius of 1.0. The far unit is about 3.2 away, and
    // the ally is within the radius but on the shooter's side.
    auto* near = Still(6, false, {0.7f, 2.3f, 0.0f});
    auto* far = Still(6, false, {3.0f, 3.0f, 0.0f});
    auto* ally = Still(0, true, {-0.6f, 2.0f, 0.0f});
    Projectile* arrow = Spawner->SpawnProjectile("Arrow");
    arrow->IsAreaDamage = true;
    arrow->Shoot(archer, &archer->GetTransform(), &target->GetTransform(), archer->AttackPower);
    Seconds(0.6f);
    // The target takes the critical 10 * 2 = 20. The neighbour takes 40 percent of the plain 10,
    // which is 4 and not 8.
    ExpectAmounts(Received[target], {20});
    ExpectAmounts(Received[near], {4});
    EXPECT_TRUE(Received[far].empty());
    EXPECT_TRUE(Received[ally].empty());
    // The blast leaves the arrow hidden for a moment before it goes.
    EXPECT_FALSE(arrow->IsDespawned());
    Seconds(1.1f);
    EXPECT_TRUE(arrow->IsDespawned());
}

TEST_F(ProjectileTest, EnemyArrowsStopAtOtherEnemiesAndTimeOutAfterThreeSeconds) {
    auto* bowman = Still<RangeCharacter>(7, false, {});
    bowman->AttackPower = BigAmount(5);
    // Stands on the straight line between the bowman and the home unit, so the arrow meets it
    // first.
    auto* friendOfShooter = Still(6, false, {0.0f, 1.5f, 0.0f});
    auto* home = Still(0, true, {0.0f, 3.0f, 0.0f});
    Projectile* arrow = Spawner->SpawnProjectile("EnemyArrow");
    arrow->Shoot(bowman, &bowman->GetTransform(), &home->GetTransform(), bowman->AttackPower);
    Seconds(1.0f);
    EXPECT_TRUE(arrow->IsDespawned());
    // The arrow ends at the shooter's own ally without hurting it, and the home unit behind is
    // never reached.
    EXPECT_TRUE(Received[friendOfShooter].empty());
    EXPECT_TRUE(Received[home].empty());

    // Shot at nothing: gone by its timeout, not before.
    Projectile* stray = Spawner->SpawnProjectile("EnemyArrow");
    Transform* nowhere = &GameObject::Create("Nowhere")->GetTransform();
    // The aim point carries no character, so there is nothing to hit and the timeout has to remove
    // the shot.
    nowhere->SetPosition({-5, -5, 0});
    stray->Shoot(bowman, &bowman->GetTransform(), nowhere, bowman->AttackPower);
    Seconds(2.9f);
    EXPECT_FALSE(stray->IsDespawned());
    // This takes the flight from 2.9 to 3.1 seconds, across the limit of three.
    Seconds(0.2f);
    EXPECT_TRUE(stray->IsDespawned());
}

TEST_F(ProjectileTest, ScorpionShotPiercesEachEnemyOnceAndFliesTwentyUnits) {
    auto* scorpion = Still<RangeCharacter>(8, false, {});
    scorpion->AttackPower = BigAmount(3);
    std::vector<MovableCharacter*> line{Still(0, true, {0, 1, 0}), Still(0, true, {0, 2, 0}),
                                        Still(0, true, {0, 3, 0})};
    Projectile* shot = Spawner->SpawnProjectile("ScorpionShot");
    // TargetPosition is read through the derived type, so the test stops if the spawner returns
    // another kind of projectile.
    auto* scorpionShot = dynamic_cast<ProjectileScorpion*>(shot);
    ASSERT_NE(scorpionShot, nullptr);
    shot->Shoot(scorpion, &scorpion->GetTransform(), &line[0]->GetTransform(), scorpion->AttackPower);
    // The shot is aimed at the first unit at y 1, but its end point lies 20 units along that
    // direction.
    EXPECT_NEAR(scorpionShot->TargetPosition().y, 20.0f, 1e-4f);
    Seconds(1.5f);
    // Units two and three are hit although only the first was aimed at, and passing through a unit
    // hurts it once.
    for (auto* c : line) ExpectAmounts(Received[c], {3});
}

TEST_F(ProjectileTest, LevelCompletedRemovesEveryShotInFlight) {
    auto* archer = Archer();
    auto* target = Still(6, false, {0.0f, 6.0f, 0.0f});
    Projectile* arrow = Spawner->SpawnProjectile("Arrow");
    arrow->Shoot(archer, &archer->GetTransform(), &target->GetTransform(), archer->AttackPower);
    Frames(2);
    Level::LevelCompleted.Raise();
    EXPECT_TRUE(arrow->IsDespawned());
    // Time runs on after the removal to show that no late hit reaches the target.
    Seconds(1.0f);
    EXPECT_TRUE(Received[target].empty());
}

TEST_F(ProjectileTest, MultishotFiresExtraArrowsATenthOfASecondApart) {
    struct Case {
        double Count;
        bool Home;
        int Expected;
    };
    // A home count of 3 gives the normal arrow plus three extras. A count of 0.9 has no whole
    // arrow in it and adds none, and an enemy shooter gets no extras at all.
    for (const Case& c : {Case{3.0, true, 4}, Case{0.9, true, 1}, Case{3.0, false, 1}}) {
        SCOPED_TRACE(c.Count);
        auto* shooter = Still<RangeCharacter>(c.Home ? 1 : 7, c.Home, {});
        // The target is 30 units away, so the arrows are still in flight while they are counted.
        auto* target = Still(c.Home ? 6 : 0, !c.Home, {0.0f, 30.0f, 0.0f});
        // A chance of 100 makes the multishot certain, so the count and the side decide the
        // result.
        shooter->MultishotChance = 100;
        shooter->MultishotCount = c.Count;
        shooter->RicochetChance = 0;
        shooter->TargetCharacter = target;
        Driver(shooter)->Activate();
        Driver(shooter)->SetState<AttackState>();
        const std::string name = c.Home ? "Arrow" : "EnemyArrow";
        const int before = LiveShots(name);
        shooter->OnAttackAnimationHit();
        // The first arrow leaves at once, within the event itself.
        EXPECT_EQ(LiveShots(name) - before, 1);
        if (c.Expected > 1) {
            // The checks fall between the shots: at 0.05 s there is one arrow, at 0.15 s two, at
            // 0.25 s three and at 0.45 s all four.
            Seconds(0.05f);
            EXPECT_EQ(LiveShots(name) - before, 1);
            Seconds(0.1f);
            EXPECT_EQ(LiveShots(name) - before, 2);
            Seconds(0.1f);
            EXPECT_EQ(LiveShots(name) - before, 3);
        }
        Seconds(0.2f);
        EXPECT_EQ(LiveShots(name) - before, c.Expected);
        // Stops the shooter and clears its arrows so that they do not disturb the next case.
        Driver(shooter)->Deactivate();
        Projectile::DespawnAllInFlight();
    }
}

TEST_F(ProjectileTest, TimeBombChargeIsSpentOnlyByARealShot) {
    auto* archer = Archer();
    archer->IsTimeBombActivated = true;
    Driver(archer)->Activate();
    Driver(archer)->SetState<AttackState>();
    // Without a target the event fires nothing, so the charge must be kept.
    archer->OnAttackAnimationHit();  // no target
    EXPECT_TRUE(archer->IsTimeBombActivated);
    auto* target = Still(6, false, {0.0f, 30.0f, 0.0f});
    archer->TargetCharacter = target;
    // With a target set, the same event fires a shot and uses up the charge.
    archer->OnAttackAnimationHit();
    EXPECT_FALSE(archer->IsTimeBombActivated);
}
