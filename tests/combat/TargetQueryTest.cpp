/*
 * Pins down the edge cases of the combat Util helpers: which character a distance or health query
 * picks on a tie, at the exact radius, or when entries are dead, empty or already hit. Units are
 * spawned at chosen offsets from the origin and the queries run directly on hand-built lists, so
 * list order, not spawn order, decides a tie. The last test covers the rotation and text helpers,
 * which need no units.
 */
#include "CombatTestSupport.h"
#include "combat/Util.h"

class TargetQueryTest : public CombatTest {};

TEST_F(TargetQueryTest, ClosestQueryTiesGoToTheLaterAndTheRadiusIsInclusive) {
    auto* a = Spawn(6, false, {3, 0, 0});
    auto* b = Spawn(6, false, {0, 3, 0});
    auto* far = Spawn(6, false, {0, -3.01f, 0});
    CharacterList list{a, b, far};
    // Both a and b lie exactly 3 from the origin, so the later entry must replace an equal one;
    // far, at 3.01, must not count.
    EXPECT_EQ(Util::GetClosestCharacterInRadius({}, list, 3.0f), b);
    CharacterList reversed{b, a};
    EXPECT_EQ(Util::GetClosestCharacterInRadius({}, reversed, 3.0f), a);
    EXPECT_EQ(Util::GetClosestCharacterInRadius({}, CharacterList{far}, 3.0f), nullptr);
    // Distances are three-dimensional.
    EXPECT_EQ(Util::GetClosestCharacterInRadius({0, 0, 1}, CharacterList{a}, 3.0f), nullptr);
    // Dead and missing entries are skipped.
    b->IsDead = true;
    CharacterList withHole{Ref<Character>(), b, a};
    EXPECT_EQ(Util::GetClosestCharacterInRadius({}, withHole, 3.0f), a);
    auto all = Util::GetClosestCharactersInRadius({}, CharacterList{far, a, b}, 3.0f);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], a);
}

TEST_F(TargetQueryTest, RicochetSearchSkipsHitIdsWithinTheFixedSquaredLimit) {
    auto* hit = Spawn(6, false, {1, 0, 0});
    // The two distances bracket the limit: 54.7 squared is 2992.09 and still counts, 54.8 squared
    // is 3003.04 and does not.
    auto* next = Spawn(6, false, {54.7f, 0, 0});
    auto* beyond = Spawn(6, false, {0, 54.8f, 0});
    CharacterList list{hit, next, beyond};
    EXPECT_EQ(Util::GetClosestCharacterInRadiusNotIncluding({}, list, {hit->CharacterId}), next);
    EXPECT_EQ(Util::GetClosestCharacterInRadiusNotIncluding({}, list, {hit->CharacterId, next->CharacterId}),
              nullptr);
}

TEST_F(TargetQueryTest, LowestShareTiesKeepTheEarlierAndBelowMaxSkipsFullHealth) {
    auto* full = Spawn(0, true, {1, 0, 0});
    auto* halfA = Spawn(0, true, {2, 0, 0});
    auto* halfB = Spawn(0, true, {0, 2, 0});
    halfA->Health = halfA->MaxHealth * BigAmount(0.5);
    halfB->Health = halfB->MaxHealth * BigAmount(0.5);
    CharacterList list{full, halfA, halfB};
    EXPECT_EQ(Util::GetLowestHpCharacter({}, list, 3000.0f), halfA);
    EXPECT_EQ(Util::GetLowestHpCharacter({}, CharacterList{full}, 3000.0f), full);
    EXPECT_EQ(Util::GetLowestHpCharacterBelowMaxHP({}, CharacterList{full}, 3000.0f), nullptr);
    // The radius is compared with the squared distance as given.
    EXPECT_EQ(Util::GetLowestHpCharacter({}, CharacterList{halfA}, 3.9f), nullptr);
    // halfA stands 2 units away, so its squared distance is 4 and a radius argument of 4.0 just
    // takes it in.
    EXPECT_EQ(Util::GetLowestHpCharacter({}, CharacterList{halfA}, 4.0f), halfA);
}

TEST_F(TargetQueryTest, FacingTurnStepsAndTimeText) {
    // Up the screen is the identity; to the right is -90 degrees.
    EXPECT_NEAR(Util::AngleBetween(Util::GetFacing({}, {0, 5, 0}), Quaternion::Identity()), 0.0f, 0.01f);
    // EulerZ gives the turn as a positive angle here, so -90 comes out as 270.
    EXPECT_NEAR(Util::GetFacing({}, {5, 0, 0}).EulerZ(), 270.0f, 0.01f);
    Quaternion q = Util::TurnStep(Quaternion::Identity(), Quaternion::AngleZ(90), 10.0f);
    EXPECT_NEAR(q.EulerZ(), 10.0f, 0.01f);
    EXPECT_TRUE(Util::IsFacing(Quaternion::AngleZ(4.9f), Quaternion::Identity(), 5.0f));
    EXPECT_FALSE(Util::IsFacing(Quaternion::AngleZ(5.5f), Quaternion::Identity(), 5.0f));
    EXPECT_EQ(Util::GetMinutesSecondsFromSecondsPopularDish(300), "5m");
    EXPECT_EQ(Util::GetMinutesSecondsFromSecondsPopularDish(245), "4m:05s");
    // 3605 seconds is an hour and five seconds; the whole hour drops out of the text.
    EXPECT_EQ(Util::GetMinutesSecondsFromSecondsPopularDish(3605), "0m:05s");
    EXPECT_EQ(Util::LimitTo("abcdef", 3), "abc");
    EXPECT_EQ(Util::LimitTo("ab", 3), "ab");
}
