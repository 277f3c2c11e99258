/*
 * Drives a healer through AttackState and checks how its target's health rises, how the charged
 * team heal works and when it changes target. Units come from Still with their drivers off, and
 * each test switches on just the healer's driver, so the others stay where they were put.
 */
#include "CombatTestSupport.h"
#include "combat/AttackState.h"
#include "combat/HealerCharacter.h"

class HealerTest : public CombatTest {
protected:
    // Regeneration is set to zero so that health changes come from the healer alone, and the
    // maximum of 1000 keeps the shares easy to work out.
    template <class T = MovableCharacter>
    T* Still(int unitId, Vector3 at) {
        T* c = Spawn<T>(unitId, true, at);
        if (auto* d = c->GetGameObject()->template GetComponent<StateController>()) d->Deactivate();
        c->HealthRegen = 0;
        c->MaxHealth = BigAmount(1000);
        c->Health = BigAmount(1000);
        return c;
    }
};

TEST_F(HealerTest, HealsAtPowerTimesAttackSpeedPerSecondUntilFull) {
    auto* healer = Still<HealerCharacter>(4, {});
    auto* hurt = Still(0, {0.5f, 0.0f, 0.0f});
    hurt->Health = BigAmount(500);
    healer->AttackPower = BigAmount(10);
    healer->AttackSpeed = 2.0;
    healer->IsTeamHealActivated = false;
    healer->TargetCharacter = hurt;
    Driver(healer)->Activate();
    Driver(healer)->SetState<AttackState>();
    Seconds(1.0f);
    // 500 + 10 power * 2.0 speed * 1 s = 520. The tolerance equals about 0.04 s of healing.
    EXPECT_NEAR(hurt->Health.ToDouble(), 520.0, 0.81);
    hurt->Health = BigAmount(999.9);
    // Uncapped, 0.2 s would add 4 and pass the maximum of 1000.
    Seconds(0.2f);
    EXPECT_EQ(hurt->Health, hurt->MaxHealth);
    healer->OnAttackAnimationCompleted();
    EXPECT_NE(StateOf(healer), "AttackState");
}

TEST_F(HealerTest, TeamHealRestoresAShareOfMaximumCappedAtFull) {
    auto* healer = Still<HealerCharacter>(4, {});
    auto* mate = Still(0, {0.5f, 0.0f, 0.0f});
    auto* other = Still(1, {-0.5f, 0.0f, 0.0f});
    mate->Health = BigAmount(900);
    other->Health = BigAmount(500);
    // With no power the steady heal adds nothing, so the gains below come from the team heal.
    healer->AttackPower = BigAmount(0);
    healer->IsTeamHealActivated = true;
    healer->TeamHealPower = 0.25;
    healer->TargetCharacter = other;
    Driver(healer)->Activate();
    Driver(healer)->SetState<AttackState>();
    Seconds(0.55f);
    // 900 + 0.25 * 1000 would be 1150 and is cut to 1000, while 500 + 250 gives 750.
    EXPECT_EQ(mate->Health, BigAmount(1000));
    EXPECT_EQ(other->Health, BigAmount(750));
    EXPECT_FALSE(healer->IsTeamHealActivated);
}

TEST_F(HealerTest, HealthyTargetAtEntryIsDroppedForTheInjured) {
    auto* healer = Still<HealerCharacter>(4, {});
    auto* healthy = Still(0, {0.5f, 0.0f, 0.0f});
    auto* injured = Still(1, {5.0f, 0.0f, 0.0f});
    healer->TargetCharacter = healthy;
    Driver(healer)->Activate();
    Driver(healer)->SetState<AttackState>();
    // The injury comes after AttackState was entered on a healthy target, so the switch has to
    // happen in the next frames.
    injured->Health = BigAmount(300);
    Frames(3);
    EXPECT_EQ(healer->TargetCharacter.Get(), injured);
    EXPECT_EQ(StateOf(healer), "MoveState");
}
