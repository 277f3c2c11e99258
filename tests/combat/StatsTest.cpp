/*
 * Checks where a character's numbers come from and when they are computed again. Home units
 * combine upgrade values, potions and workshop modifiers, while enemies take theirs from the unit
 * record and the level. Stats are read when Make creates the unit, so the tests set up Economy and
 * Run first, and later changes arrive through UnitUpgraded or SetGameSpeed. The last tests let
 * time run to check regeneration and the charging of abilities.
 */
#include "CharacterTestSupport.h"
#include "battle/WorldController.h"
#include "combat/HealerCharacter.h"
#include "combat/RangeCharacter.h"
#include "combat/WizardCharacter.h"

class StatsTest : public CharacterTest {};

TEST_F(StatsTest, HomeStatsComeFromUpgradesPotionsAndModifiers) {
    // Potion entry 0 is the one that applies to unit 0, and it must be filled before the unit is
    // made.
    Economy->Potions[0].HealthMultiplier = BigAmount(2);
    Economy->Potions[0].PowerMultiplier = BigAmount(3);
    Economy->Workshop.MoveSpeedMultiplier = 1.5;
    Economy->Workshop.CriticalChance = 12;
    Economy->Workshop.CriticalFactorMultiplier = 2.5;
    Economy->Workshop.HealthRegen = 4;
    Economy->Workshop.DefensePercentage = 10;
    auto* warrior = Make(0, true);
    const UnitData& data = Resources->GetUnitData(0);
    // The potion multiplies the upgrade value, and the unit starts at full health.
    EXPECT_EQ(warrior->Health, Economy->GetUpgradeValue(0, UpgradeType::Health) * BigAmount(2.0));
    EXPECT_EQ(warrior->MaxHealth, warrior->Health);
    EXPECT_EQ(warrior->AttackPower, Economy->GetUpgradeValue(0, UpgradeType::Power) * BigAmount(3.0));
    EXPECT_DOUBLE_EQ(warrior->MoveSpeed, 1.5 * data.MoveSpeed);
    EXPECT_DOUBLE_EQ(warrior->AttackSpeed, Economy->GetUpgradeValue(0, UpgradeType::AttackSpeed).ToDouble());
    EXPECT_FLOAT_EQ(warrior->CriticalChance, 12.0f);
    EXPECT_DOUBLE_EQ(warrior->CriticalFactor, 2.5);
    EXPECT_DOUBLE_EQ(warrior->HealthRegen, 4);
    EXPECT_DOUBLE_EQ(warrior->DefensePercentage, 10);
    // Melee reach is the record's; only ranged units get the range multiplier.
    Economy->Workshop.AttackRangeMultiplier = 2;
    auto* melee = Make(0, true);
    auto* archer = Make(1, true);
    EXPECT_FLOAT_EQ(melee->AttackDistance, data.AttackDistance);
    EXPECT_FLOAT_EQ(archer->AttackDistance, Resources->GetUnitData(1).AttackDistance * 2.0f);
}

TEST_F(StatsTest, AreaRadiusFallsBackToThePotionFactor) {
    Economy->Potions[1].TimeBombAreaRadius = BigAmount(1.75);
    auto* archer = Make(1, true);   // record radius 0
    auto* warrior = Make(0, true);  // record radius 0, factor 1
    auto* wizard = Make(3, true);   // record radius 0.8
    // The archer's record has no radius, so the potion's 1.75 is used. The warrior falls back to a
    // factor of 1, and the wizard keeps the radius from its own record.
    EXPECT_DOUBLE_EQ(archer->AreaDamageRadius, 1.75);
    EXPECT_DOUBLE_EQ(warrior->AreaDamageRadius, 1.0);
    EXPECT_NEAR(wizard->AreaDamageRadius, Resources->GetUnitData(3).AreaDamageRadius, 1e-6);
}

TEST_F(StatsTest, UpgradeKeepsTheHealthShareOfLivingHomeUnits) {
    auto* warrior = Make(0, true);
    auto* grunt = Make(6, false);
    warrior->Health = warrior->MaxHealth * BigAmount(0.4);
    const BigAmount before = warrior->MaxHealth;
    const BigAmount gruntHealth = grunt->Health;

    // Unit 1 is named in the event but stays at level 0. The warrior's own level is what rises, so
    // its new maximum shows that home units are recomputed whichever kind was upgraded.
    Run.Levels[{1, UpgradeType::Health}] = 0;
    Run.Levels[{0, UpgradeType::Health}] = 5;
    WorldController::UnitUpgraded.Raise(1, UpgradeType::Health);  // any kind's upgrade counts

    EXPECT_GT(warrior->MaxHealth, before);
    // The share is kept, not the amount: if the maximum went from 100 to 150, 40 health would
    // become 60.
    EXPECT_NEAR((warrior->Health / warrior->MaxHealth).ToDouble(), 0.4, 1e-9);
    // An upgrade on the home side leaves enemy health as it was.
    EXPECT_EQ(grunt->Health, gruntHealth);
}

TEST_F(StatsTest, DeadHomeUnitsAreNotRecomputedOnUpgrade) {
    auto* warrior = Make(0, true);
    // Twice the current health is enough to kill the warrior in one hit.
    warrior->TakeDamage(nullptr, warrior->Health * BigAmount(2));
    ASSERT_TRUE(warrior->IsDead);
    const BigAmount max = warrior->MaxHealth;
    // The level really changes, so a recomputed maximum would differ from the stored one.
    Run.Levels[{0, UpgradeType::Health}] = 5;
    WorldController::UnitUpgraded.Raise(0, UpgradeType::Health);
    EXPECT_EQ(warrior->MaxHealth, max);
}

TEST_F(StatsTest, GameSpeedScalesSpeedsAndResetsAWoundedEnemysMaximum) {
    auto* archer = Make(1, true);
    auto* bowman = Make(7, false);
    archer->Health = archer->MaxHealth * BigAmount(0.5);
    bowman->Health = bowman->MaxHealth * BigAmount(0.5);
    // These values are taken at normal speed, before SetGameSpeed changes them.
    const double attackSpeed = archer->AttackSpeed;
    const double projectile = archer->ProjectileSpeed;
    const double rigid = archer->ProjectileSpeedRigidbody;
    const double enemyAttack = bowman->AttackSpeed;

    Economy->SetGameSpeed(2.0f);

    EXPECT_DOUBLE_EQ(archer->AttackSpeed, attackSpeed * 2);
    EXPECT_DOUBLE_EQ(archer->ProjectileSpeed, projectile * 2);
    // The rigidbody projectile speed is left out of the scaling, unlike ProjectileSpeed.
    EXPECT_DOUBLE_EQ(archer->ProjectileSpeedRigidbody, rigid);
    // The home archer stays at half health, because its maximum and its health keep their ratio.
    EXPECT_NEAR((archer->Health / archer->MaxHealth).ToDouble(), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(bowman->AttackSpeed, enemyAttack * 2);
    EXPECT_NEAR(bowman->ProjectileSpeed, Resources->GetUnitData(7).ProjectileSpeed * 2.0, 1e-5);
    // The enemy does not keep its share: after the speed change its maximum equals its health, so
    // a wounded bowman counts as full.
    EXPECT_EQ(bowman->MaxHealth, bowman->Health);
}

TEST_F(StatsTest, EnemyStatsComeFromTheLevel) {
    // The level is set before each Make, because an enemy takes its stats from the level at that
    // moment.
    Run.Level = 1;
    auto* early = Make(6, false);
    Run.Level = 20;
    auto* late = Make(6, false);
    EXPECT_EQ(early->Health,
              Economy->GetMobUnitValueAt(Resources->GetUnitData(6), 1, 1, UpgradeType::Health, BigAmount(1)));
    EXPECT_GT(late->Health, early->Health);
    EXPECT_GT(late->AttackPower, early->AttackPower);
    // Health and power grow with the level, but the move speed stays at the record's value.
    EXPECT_DOUBLE_EQ(late->MoveSpeed, Resources->GetUnitData(6).MoveSpeed);
}

TEST_F(StatsTest, RegenerationHealsHomeUnitsUpToTheirMaximum) {
    Economy->Workshop.HealthRegen = 10;  // percent of the maximum per second
    auto* archer = Make(1, true);
    auto* bowman = Make(7, false);
    // The enemy gets the same rate directly, so the difference below comes from its side and not
    // from a missing value.
    bowman->HealthRegen = 10;
    archer->Health = archer->MaxHealth * BigAmount(0.5);
    bowman->Health = bowman->MaxHealth * BigAmount(0.5);
    Seconds(1.0f);
    // Half the maximum plus 10 percent in one second gives 0.6.
    EXPECT_NEAR((archer->Health / archer->MaxHealth).ToDouble(), 0.6, 0.01);
    EXPECT_NEAR((bowman->Health / bowman->MaxHealth).ToDouble(), 0.5, 1e-9);
    Seconds(10.0f);
    // Ten more seconds would add another 100 percent, so the exact match shows that healing stops
    // at the maximum.
    EXPECT_EQ(archer->Health, archer->MaxHealth);
}

TEST_F(StatsTest, AbilitiesAreSetUpForHomeUnitsAndChargeOverTime) {
    Economy->Potions[3].PoisonInterval = BigAmount(1);
    Economy->Potions[3].PoisonPower = BigAmount(30);
    // An interval this small counts as no ability, so stun stays disabled for the wizard.
    Economy->Potions[3].StunInterval = BigAmount(0.005);
    Economy->Potions[1].TimeBombInterval = BigAmount(0.5);
    Economy->Potions[4].TeamHealInterval = BigAmount(2);
    Economy->Potions[4].TeamHealPower = BigAmount(25);
    auto* wizard = Make<WizardCharacter>(3, true);
    auto* archer = Make<RangeCharacter>(1, true);
    auto* healer = Make<HealerCharacter>(4, true);
    auto* shaman = Make<WizardCharacter>(9, false);

    EXPECT_TRUE(wizard->IsPoisonEnabled);
    // The potion holds percent and the character a fraction: 30 becomes 0.3, and the healer's 25
    // becomes 0.25.
    EXPECT_DOUBLE_EQ(wizard->PoisonPercentage, 0.3);
    EXPECT_FALSE(wizard->IsStunEnabled);
    EXPECT_DOUBLE_EQ(healer->TeamHealPower, 0.25);
    // The shaman has the same class as the wizard, but as an enemy it gets no potion ability.
    EXPECT_FALSE(shaman->IsPoisonEnabled);

    // At 0.6 s the time bomb's 0.5 s interval has passed and the poison's 1 s has not.
    Seconds(0.6f);
    EXPECT_TRUE(archer->IsTimeBombActivated);
    EXPECT_FALSE(wizard->IsPoisonActivated);
    // At 1.1 s the poison is charged, while the team heal needs 2 s and is ready at the last
    // check, at 2.1 s.
    Seconds(0.5f);
    EXPECT_TRUE(wizard->IsPoisonActivated);
    EXPECT_FALSE(healer->IsTeamHealActivated);
    Seconds(1.0f);
    EXPECT_TRUE(healer->IsTeamHealActivated);
    // The stun interval passed long ago, but a disabled ability does not charge.
    EXPECT_FALSE(wizard->IsStunActivated);
    EXPECT_FALSE(shaman->IsPoisonActivated);
}
