#include <cmath>

#include "CombatTestSupport.h"
#include "combat/MeleeCharacter.h"

// Reach on a real approach: the two sides walk up to each other and the physics decides where the
// bodies stop, so the distances are the ones play produces.
class MeleeReachTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        RecordDamage();
    }
    template <class T = MovableCharacter>
    T* Fighter(int unitId, bool isHome, float y) {
        T* c = Spawn<T>(unitId, isHome, {0.0f, y, 0.0f});
        c->Health = c->MaxHealth = BigAmount(1e12);
        c->DefensePercentage = 0;
        c->DefenseAbsolute = 0;
        c->CriticalChance = 0;
        return c;
    }
    void Clear() {
        for (auto& c : Spawner->HomeCharacters)
            if (c) GameObject::DestroyImmediate(c->GetGameObject());
        for (auto& c : Enemies())
            if (c) GameObject::DestroyImmediate(c->GetGameObject());
        Spawner->HomeCharacters.clear();
        Enemies().clear();
        Received.clear();
        Frames(1);
    }
};

TEST_F(MeleeReachTest, AFighterKeepsATouchingEnemyAfterEachSwing) {
    // Close fighters of both sides against bodies of every size they meet; the heavier ones stop
    // farther apart than the swing's radius measured from the centre.
    struct Case {
        const char* Name;
        int Attacker;
        bool Home;
        int Target;
    };
    const Case cases[] = {
        {"Warrior on a Grunt", 0, true, 6},     {"Warrior on an Axeman", 0, true, 11},
        {"Warrior on an Ogre", 0, true, 10},    {"Warrior on a Warlord", 0, true, 14},
        {"Grunt on a Warrior", 6, false, 0},    {"Grunt on a Blade", 6, false, 2},
        {"Warlord on a Warrior", 14, false, 0}, {"Warlord on a Blade", 14, false, 2},
        {"Ogre on a Blade", 10, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* attacker = Fighter(c.Attacker, c.Home, c.Home ? -1.5f : 1.5f);
        auto* target = Fighter(c.Target, !c.Home, c.Home ? 1.5f : -1.5f);
        std::string last = StateOf(attacker);
        int engaged = 0;
        int dropped = 0;
        for (int frame = 0; frame < 8 * 60; ++frame) {
            Frames(1);
            const std::string now = StateOf(attacker);
            if (now == last) continue;
            if (last == "AttackState" && !target->IsDead) ++dropped;
            if (now == "AttackState") ++engaged;
            last = now;
        }
        EXPECT_EQ(engaged, 1) << "one approach, then swing after swing";
        EXPECT_EQ(dropped, 0) << "the touching enemy stays the target";
        EXPECT_EQ(attacker->TargetCharacter.Get(), target);
        Clear();
    }
}

TEST_F(MeleeReachTest, WarriorSplashLandsOnTheEnemiesTouchingIt) {
    // A Warrior with the splash walks into a Grunt and an Ogre coming side by side.
    auto* warrior = Fighter<MeleeCharacter>(0, true, -1.5f);
    warrior->AttackPower = BigAmount(100);
    warrior->IsSplashDamageEnabled = true;
    warrior->SplashDamagePercentage = 40;
    auto* grunt = Fighter(6, false, 1.5f);
    auto* ogre = Fighter(10, false, 1.5f);
    grunt->GetTransform().SetPosition({-0.45f, 1.5f, 0.0f});
    ogre->GetTransform().SetPosition({0.45f, 1.5f, 0.0f});
    Seconds(8.0f);
    Character* main = warrior->TargetCharacter.Get();
    ASSERT_TRUE(main == grunt || main == ogre);
    Character* other = main == grunt ? static_cast<Character*>(ogre) : grunt;
    int hits = 0;
    int splashes = 0;
    for (double d : Received[main]) {
        if (std::abs(d - 100.0) < 1e-6) ++hits;
        if (std::abs(d - 40.0) < 1e-6) ++splashes;
    }
    EXPECT_GE(hits, 3);
    EXPECT_EQ(splashes, hits) << "every swing splashes its target too";
    EXPECT_EQ(Received[main].size(), static_cast<size_t>(hits + splashes));
    // The enemy beside the target, crowding in where the physics let it, takes the splash alone.
    ASSERT_FALSE(Received[other].empty()) << "the enemy beside it takes the splash";
    for (double d : Received[other]) EXPECT_NEAR(d, 40.0, 1e-6);
}
