#include <map>

#include "CombatTestSupport.h"
#include "combat/AttackState.h"
#include "combat/AxeCollider.h"
#include "combat/BladeCharacter.h"
#include "combat/BrickCharacter.h"
#include "combat/MeleeCharacter.h"
#include "combat/MoveState.h"
#include "combat/TankCharacter.h"
#include "platform/physics/Rigidbody2D.h"

class MeleeAttackTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        RecordDamage();
    }

private:
};

TEST_F(MeleeAttackTest, HomeWarriorSwingHitsCriticallyKnocksBackAndSplashesIncludingTheTarget) {
    auto* warrior = Still<MeleeCharacter>(0, true, {});
    auto* target = Still(6, false, {0.0f, 0.5f, 0.0f});
    auto* beside = Still(6, false, {0.4f, 0.0f, 0.0f});
    // Reach runs to a body's edge: 0.5 x 1.15 plus a Grunt's 0.3 from the Warrior's centre.
    auto* outside = Still(6, false, {0.0f, -0.9f, 0.0f});
    warrior->AttackPower = BigAmount(100);
    warrior->CriticalChance = 100;
    warrior->CriticalFactor = 3;
    warrior->KnockbackChance = 100;
    warrior->KnockbackForce = 2;
    warrior->IsSplashDamageEnabled = true;
    warrior->SplashDamagePercentage = 50;
    warrior->TargetCharacter = target;
    Driver(warrior)->Activate();
    Driver(warrior)->SetState<AttackState>();

    warrior->OnAttackAnimationHit();
    ExpectAmounts(Received[target], {300, 50});
    ExpectAmounts(Received[beside], {50});
    EXPECT_TRUE(Received[outside].empty());
    // Pushed away from the attacker, up the screen.
    EXPECT_GT(target->Rigidbody->Velocity().y, 0.0f);
}

TEST_F(MeleeAttackTest, EnemyWarriorNeverSplashesOrCrits) {
    auto* grunt = Still<MeleeCharacter>(6, false, {});
    auto* target = Still(0, true, {0.0f, 0.5f, 0.0f});
    auto* beside = Still(0, true, {0.4f, 0.0f, 0.0f});
    grunt->AttackPower = BigAmount(40);
    // These are the same kinds of bonus the home warrior used, so the difference comes from the
    // side. With them the target would take 200 instead of 40.
    grunt->CriticalChance = 100;
    grunt->CriticalFactor = 5;
    grunt->IsSplashDamageEnabled = true;
    grunt->SplashDamagePercentage = 50;
    grunt->TargetCharacter = target;
    Driver(grunt)->Activate();
    Driver(grunt)->SetState<AttackState>();
    grunt->OnAttackAnimationHit();
    ExpectAmounts(Received[target], {40});
    EXPECT_TRUE(Received[beside].empty());
}

TEST_F(MeleeAttackTest, TankPaysItsPowerPerCollidingEnemyAndHurtsNobody) {
    auto* tank = Still<TankCharacter>(10, false, {});
    tank->AttackPower = BigAmount(7);
    std::vector<Character*> touching{Still(0, true, {0.5f, 0, 0}), Still(0, true, {-0.5f, 0, 0}),
                                     Still(1, true, {0, 0.5f, 0})};
    // Filling the list by hand fixes the number of contacts at three, whatever was recorded while
    // the units were placed.
    tank->CollidingCharacters.clear();
    for (auto* c : touching) tank->CollidingCharacters.push_back(c);
    std::vector<double> paid;
    auto sub =
        TankCharacter::TankHitDamage.Subscribe([&](BigAmount amount) { paid.push_back(amount.ToDouble()); });
    tank->TargetCharacter = touching[0];
    Driver(tank)->Activate();
    Driver(tank)->SetState<AttackState>();
    tank->OnAttackAnimationHit();
    // One payment of the full attack power is raised for each entry in CollidingCharacters.
    ExpectAmounts(paid, {7, 7, 7});
    // Each contact still receives a hit, but its amount is zero.
    for (auto* c : touching) ExpectAmounts(Received[c], {0});
}

TEST_F(MeleeAttackTest, BladeStunChargeSurvivesABrickAndStunsTheNextMovableEnemy) {
    auto* blade = Still<BladeCharacter>(2, true, {});
    auto* brick = Still<Character>(13, false, {0.0f, 0.6f, 0.0f});
    auto* grunt = Still(6, false, {0.6f, 0.0f, 0.0f});
    // Without knockback and splash, one axe contact leaves exactly one damage record.
    blade->KnockbackChance = 0;
    blade->IsSplashDamageEnabled = false;
    blade->IsStunActivated = true;
    blade->StunDuration = 1.5;
    blade->TargetCharacter = grunt;
    Driver(blade)->Activate();
    Driver(blade)->SetState<MoveState>();
    // Calling front() on an empty list is undefined, so the test stops here if the blade has no
    // axe collider.
    ASSERT_FALSE(blade->AxeColliders.empty());
    AxeCollider* edge = blade->AxeColliders.front();

    // The brick takes the damage, but it is not a movable character and cannot be stunned, so the
    // charge is kept for the next contact.
    edge->OnAxeTriggerEnter.Raise(brick->Collider2D);
    EXPECT_EQ(Received[brick].size(), 1u);
    EXPECT_TRUE(blade->IsStunActivated);

    edge->OnAxeTriggerEnter.Raise(grunt->Collider2D);
    EXPECT_TRUE(grunt->IsStunned);
    EXPECT_FALSE(blade->IsStunActivated);
    // Same-side contacts do nothing.
    auto* friendUnit = Still(0, true, {-0.6f, 0, 0});
    edge->OnAxeTriggerEnter.Raise(friendUnit->Collider2D);
    EXPECT_TRUE(Received[friendUnit].empty());
}
