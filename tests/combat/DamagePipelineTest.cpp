/*
 * Sends single hits through the damage methods and checks the health left, the amount announced
 * and the deaths. Make initializes a character for a side, while Build leaves that out. Defence
 * and health are set after Make, but shield values go into the economy before it, because
 * initialization takes the interval from there. A DamageLog has to exist before the hits it should
 * record.
 */
#include <vector>

#include "CharacterTestSupport.h"
#include "combat/BrickCharacter.h"
#include "combat/MeleeCharacter.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {
// Both handlers hold this object's address, so a log must stay where it was built. The
// subscriptions come last and are therefore destroyed before the lists they write to.
struct DamageLog {
    struct Hit {
        Character* Damaged;
        Character* Dealer;
        double Dealt;
    };
    std::vector<Hit> Hits;
    std::vector<Character*> Deaths;
    Subscription OnHit =
        Character::CharacterReceivedDamage.Subscribe([this](Character* c, Character* d, BigAmount dealt) {
            Hits.push_back({c, d, dealt.ToDouble()});
        });
    Subscription OnDeath = Character::CharacterDied.Subscribe([this](Character* c) { Deaths.push_back(c); });
};
}  // namespace

class DamageTest : public CharacterTest {};

TEST_F(DamageTest, HomeDefenceRemovesShareThenFlatAmountAndNeverHeals) {
    struct Case {
        double Percentage, Absolute, Damage, Dealt;
    };
    const Case cases[] = {
        {0, 0, 4, 4},    // no defence
        {50, 0, 4, 2},   // share only
        {25, 1, 4, 2},   // 4 x 0.75 - 1
        {100, 0, 4, 0},  // full defence: the hit is still announced, with 0
        {0, 10, 4, 0},   // flat defence above the hit: floored at 0, never a heal
    };
    for (const Case& c : cases) {
        auto* archer = Make(1, true);
        archer->DefensePercentage = c.Percentage;
        archer->DefenseAbsolute = c.Absolute;
        archer->Health = archer->MaxHealth = BigAmount(10);
        DamageLog log;
        archer->TakeDamage(nullptr, BigAmount(c.Damage));
        ASSERT_EQ(log.Hits.size(), 1u) << c.Percentage << "/" << c.Absolute;
        EXPECT_NEAR(log.Hits[0].Dealt, c.Dealt, 1e-9) << c.Percentage << "/" << c.Absolute;
        EXPECT_NEAR(archer->Health.ToDouble(), 10 - c.Dealt, 1e-9);
    }
}

// The same 100 percent would spare a home unit entirely; the enemy still drops from 10 to 7.
TEST_F(DamageTest, EnemiesIgnoreDefence) {
    auto* grunt = Make(6, false);
    grunt->DefensePercentage = 100;
    grunt->Health = grunt->MaxHealth = BigAmount(10);
    grunt->TakeDamage(nullptr, BigAmount(3));
    EXPECT_NEAR(grunt->Health.ToDouble(), 7, 1e-9);
}

TEST_F(DamageTest, RemovedHealthIsCappedAndDeathComesOnceAtOneHundredth) {
    auto* dealer = Make(6, false);
    auto* archer = Make(1, true);
    archer->Health = archer->MaxHealth = BigAmount(5);
    DamageLog log;

    archer->TakeDamage(dealer, BigAmount(4.995));  // leaves 0.005, at or below 0.01
    ASSERT_EQ(log.Hits.size(), 1u);
    EXPECT_EQ(log.Hits[0].Dealer, dealer);
    EXPECT_TRUE(archer->IsDead);
    // The leftover 0.005 is cleared, so the dead have exactly zero health.
    EXPECT_TRUE(archer->Health.IsZero());
    ASSERT_EQ(log.Deaths.size(), 1u);

    // Later hits on the dead still pass through: nothing removed, announced, no second death.
    archer->TakeDamage(dealer, BigAmount(100));
    ASSERT_EQ(log.Hits.size(), 2u);
    EXPECT_EQ(log.Hits[1].Dealt, 0.0);
    EXPECT_EQ(log.Deaths.size(), 1u);
    EXPECT_TRUE(archer->Health.IsZero());
}

TEST_F(DamageTest, OverkillRemovesOnlyWhatWasLeft) {
    auto* grunt = Make(6, false);
    grunt->Health = grunt->MaxHealth = BigAmount(3);
    DamageLog log;
    grunt->TakeDamage(nullptr, BigAmount(1000));
    ASSERT_EQ(log.Hits.size(), 1u);
    // The announced amount is capped at the health that was left, 3, not the 1000 sent.
    EXPECT_NEAR(log.Hits[0].Dealt, 3.0, 1e-9);
    EXPECT_EQ(log.Deaths.size(), 1u);
}

TEST_F(DamageTest, HealthJustAboveOneHundredthSurvives) {
    auto* grunt = Make(6, false);
    grunt->Health = grunt->MaxHealth = BigAmount(1);
    // Leaves 1 - 0.98 = 0.02, above the 0.01 at which a character dies.
    grunt->TakeDamage(nullptr, BigAmount(0.98));
    EXPECT_FALSE(grunt->IsDead);
    EXPECT_GT(grunt->Health.ToDouble(), 0.01);
}

// Build skips InitializeCharacter, so even a hit as large as the health changes and announces
// nothing.
TEST_F(DamageTest, UninitializedCharacterIgnoresDamage) {
    auto* grunt = Build(6);
    grunt->Health = BigAmount(5);
    DamageLog log;
    grunt->TakeDamage(nullptr, BigAmount(5));
    EXPECT_TRUE(log.Hits.empty());
    EXPECT_NEAR(grunt->Health.ToDouble(), 5, 1e-9);
    EXPECT_FALSE(grunt->IsDead);
}

TEST_F(DamageTest, NegativeDamageNeverHealsAnEnemy) {
    auto* grunt = Make(6, false);
    grunt->Health = grunt->MaxHealth = BigAmount(5);
    grunt->TakeDamage(nullptr, BigAmount(-3));
    EXPECT_NEAR(grunt->Health.ToDouble(), 5, 1e-9);
}

// A chance of 100 takes luck out of the result. The home unit deals 2 x 3 = 6, the enemy a plain 2
// and the splash 50 percent of 2 = 1, so the target goes 1000, 994, 992, 991.
TEST_F(DamageTest, CriticalsAreForHomeUnitsOnly) {
    auto* target = Make(13, false);
    target->Health = target->MaxHealth = BigAmount(1000);
    auto* home = Make(1, true);
    home->AttackPower = BigAmount(2);
    home->CriticalChance = 100;
    home->CriticalFactor = 3;
    home->DealDamage(target);
    EXPECT_NEAR(target->Health.ToDouble(), 994, 1e-9);

    auto* enemy = Make(6, false);
    enemy->AttackPower = BigAmount(2);
    enemy->CriticalChance = 100;
    enemy->CriticalFactor = 3;
    enemy->DealDamage(target);
    EXPECT_NEAR(target->Health.ToDouble(), 992, 1e-9);

    home->DealSplashDamage(target, 50);  // half the power, never critical
    EXPECT_NEAR(target->Health.ToDouble(), 991, 1e-6);
}

// A shield starts uncharged and needs its full interval, here 2 s. It then takes 25 percent of one
// hit, 40 - 10 = 30, and the timer returns to 2, so the next 40 lands whole.
TEST_F(DamageTest, ReadyShieldTakesItsShareAndRecharges) {
    Economy->Potions[0].ShieldInterval = BigAmount(2);
    Economy->Potions[0].ShieldPercentage = BigAmount(25);
    auto* warrior = Make<MeleeCharacter>(0, true);
    EXPECT_FALSE(warrior->IsShieldActive());
    Seconds(2.1f);
    ASSERT_TRUE(warrior->IsShieldActive());

    warrior->Health = warrior->MaxHealth = BigAmount(100);
    warrior->TakeDamage(nullptr, BigAmount(40));
    EXPECT_NEAR(warrior->Health.ToDouble(), 70, 1e-9);
    EXPECT_FALSE(warrior->IsShieldActive());
    EXPECT_NEAR(warrior->ShieldTimer(), 2.0, 1e-9);

    warrior->TakeDamage(nullptr, BigAmount(40));  // no shield ready now
    EXPECT_NEAR(warrior->Health.ToDouble(), 30, 1e-9);
}

// Defence leaves nothing for the shield to absorb, yet the hit uses it up and restarts its timer.
TEST_F(DamageTest, ShieldIsSpentEvenByAHitDefenceAlreadyStopped) {
    Economy->Potions[0].ShieldInterval = BigAmount(1);
    auto* warrior = Make<MeleeCharacter>(0, true);
    Seconds(1.1f);
    ASSERT_TRUE(warrior->IsShieldActive());
    warrior->DefensePercentage = 100;
    warrior->TakeDamage(nullptr, BigAmount(5));
    EXPECT_FALSE(warrior->IsShieldActive());
    EXPECT_NEAR(warrior->ShieldTimer(), 1.0, 1e-9);
}

TEST_F(DamageTest, NoShieldForShortIntervalsOrEnemies) {
    Economy->Potions[0].ShieldInterval = BigAmount(0.01);
    auto* warrior = Make<MeleeCharacter>(0, true);
    // The warrior keeps the interval it was made with, so this later change gives it no shield.
    // The grunt is made with a usable interval, which leaves its side as the reason it has none.
    Economy->Potions[0].ShieldInterval = BigAmount(1);
    auto* grunt = Make<MeleeCharacter>(6, false);
    Seconds(3.0f);
    EXPECT_FALSE(warrior->IsShieldActive());
    EXPECT_FALSE(grunt->IsShieldActive());
}

TEST_F(DamageTest, BrickSquashesWhenHitAndHidesWhenBroken) {
    auto* brick = Make<BrickCharacter>(13, false);
    ASSERT_NE(brick->SpriteRenderer, nullptr);
    brick->Health = brick->MaxHealth = BigAmount(10);
    // A copy taken before the hit: the squash changes the scale within 3 frames and has to return
    // to this value 0.3 s later.
    const Vector3 scale = brick->SpriteRenderer->GetTransform().LocalScale();
    brick->TakeDamage(nullptr, BigAmount(1));
    Frames(3);
    EXPECT_GT(std::abs(brick->SpriteRenderer->GetTransform().LocalScale().x - scale.x), 0.01f);
    Seconds(0.3f);
    EXPECT_NEAR(brick->SpriteRenderer->GetTransform().LocalScale().x, scale.x, 1e-4);

    // Only 9 health is left, so 20 breaks the brick. Sprite, collider and the object behind
    // CharacterTransform are switched off separately, hence three checks.
    brick->TakeDamage(nullptr, BigAmount(20));
    EXPECT_TRUE(brick->IsDead);
    EXPECT_FALSE(brick->SpriteRenderer->Enabled());
    EXPECT_FALSE(brick->Collider2D->Enabled());
    EXPECT_FALSE(brick->CharacterTransform->GetGameObject()->ActiveSelf());
}
