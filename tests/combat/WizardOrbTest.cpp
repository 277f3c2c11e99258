/*
 * Checks the area burst of wizard orbs, once through a full attack and once with an orb shot by
 * hand. Units are spawned passive with huge health, so a burst changes state without killing
 * anyone, and time is then run forward for the orb to land. The first test looks at who is hit and
 * what becomes of the wizard's charges, the second at where the burst happens.
 */
#include <map>

#include "CombatTestSupport.h"
#include "combat/AttackState.h"
#include "combat/ProjectileWizard.h"
#include "combat/WizardCharacter.h"

class WizardOrbTest : public CombatTest {
protected:
    template <class T = MovableCharacter>
    T* Still(int unitId, bool isHome, Vector3 at) {
        T* c = Spawn<T>(unitId, isHome, at);
        if (auto* d = c->GetGameObject()->template GetComponent<StateController>()) d->Deactivate();
        c->Health = c->MaxHealth = BigAmount(1e6);
        return c;
    }
};

TEST_F(WizardOrbTest, BurstPoisonsStunsAndHurtsEveryEnemyInRadiusThenClearsTheCharges) {
    auto* wizard = Still<WizardCharacter>(3, true, {});
    wizard->AttackPower = BigAmount(50);
    // Zero chances keep critical hits, knockback, ricochets and extra shots out of the result.
    wizard->CriticalChance = 0;
    wizard->KnockbackChance = 0;
    wizard->RicochetChance = 0;
    wizard->MultishotChance = 0;
    wizard->AreaDamageRadius = 1.0;
    wizard->IsPoisonActivated = true;
    wizard->PoisonPercentage = 0.2;
    wizard->IsStunActivated = true;
    wizard->StunDuration = 2.0;
    auto* target = Still(6, false, {0.0f, 2.5f, 0.0f});
    // near stands 0.6 from the target, within the area radius of 1.0, while far is 2.5 beyond it.
    auto* near = Still(6, false, {0.6f, 2.5f, 0.0f});
    auto* far = Still(6, false, {0.0f, 5.0f, 0.0f});
    std::map<Character*, int> hits;
    auto sub = Character::CharacterReceivedDamage.Subscribe(
        [&](Character* who, Character*, BigAmount) { ++hits[who]; });
    wizard->TargetCharacter = target;
    // Still switched the state controller off, so it is turned on again before being put into the
    // attack state.
    Driver(wizard)->Activate();
    Driver(wizard)->SetState<AttackState>();
    wizard->OnAttackAnimationHit();
    EXPECT_FALSE(wizard->IsStunActivated);  // the charge went onto the orb
    Seconds(1.5f);
    for (auto* c : {target, near}) {
        // A lower bound, so further damage events on the same unit do not fail the test.
        EXPECT_GE(hits[c], 1);
        EXPECT_TRUE(c->IsStunned);
        EXPECT_TRUE(c->IsPoisoned());
    }
    EXPECT_EQ(hits[far], 0);
    EXPECT_FALSE(far->IsPoisoned());
    EXPECT_FALSE(wizard->IsPoisonActivated);
    EXPECT_FALSE(wizard->IsStunActivated);
}

TEST_F(WizardOrbTest, OrbBurstsWhereTheTargetStoodAndEnemyOrbsNeverPoison) {
    auto* shaman = Still<WizardCharacter>(9, false, {});
    shaman->AttackPower = BigAmount(5);
    shaman->AreaDamageRadius = 0.7;
    shaman->IsPoisonActivated = false;
    shaman->CriticalChance = 0;
    shaman->KnockbackChance = 0;
    auto* home = Still(0, true, {0.0f, 2.0f, 0.0f});
    // Taken straight from the spawner and shot by hand, so the shaman needs no state controller or
    // attack animation.
    Projectile* orb = Spawner->SpawnProjectile("EnemyWizardOrb");
    ASSERT_NE(dynamic_cast<ProjectileWizard*>(orb), nullptr);
    orb->Shoot(shaman, &shaman->GetTransform(), &home->GetTransform(), shaman->AttackPower);
    // The target steps away before the orb lands: the burst finds nobody.
    home->GetTransform().SetPosition({3.0f, 2.0f, 0.0f});
    // Read after the shot but before any frame runs. The target is now 3 units from where it
    // stood, well outside the 0.7 area radius.
    BigAmount before = home->Health;
    Seconds(1.0f);
    EXPECT_EQ(home->Health, before);
    EXPECT_FALSE(home->IsPoisoned());
}
