// How units look in a fight: a hit leans the drawing away from the blow and it eases back upright
// without touching the unit's turn, and the five player kinds stand apart by shape alone.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CombatTestSupport.h"
#include "combat/CharacterVisuals.h"
#include "combat/StateController.h"
#include "platform/anim/Animator.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

// Fixture that adds passive units and access to their drawing parts, so that a test deals each
// blow itself.
class UnitLookTest : public CombatTest {
protected:
    // ReducedMotion is a static shared by all tests, and a failed ASSERT leaves a test early, so
    // the reset belongs here and not at the end of a test body.
    void TearDown() override {
        DisplayOptions::ReducedMotion = false;
        CombatTest::TearDown();
    }
    static CharacterVisuals* Visuals(Character* c) {
        return c->GetGameObject()->GetComponent<CharacterVisuals>();
    }
    static Transform* Part(Character* c, const char* path) { return c->GetTransform().Find(path); }
    // Spawns a unit that takes no decisions of its own, turned by facingDegrees about the z axis.
    // Returns null if the spawn fails, which callers check where they assert on it.
    Character* StillAt(int unitId, bool home, Vector3 at, float facingDegrees) {
        auto* c = Spawn<Character>(unitId, home, at);
        if (!c) return nullptr;
        if (auto* d = c->GetGameObject()->GetComponent<StateController>()) d->Deactivate();
        // Health and its maximum rise together, so the one-point blows used below come nowhere
        // near killing the unit.
        c->Health = c->MaxHealth = BigAmount(1e6);
        c->GetTransform().SetRotation(Quaternion::AngleZ(facingDegrees));
        return c;
    }
};

TEST_F(UnitLookTest, AHitTiltsTheDrawingAwayFromTheBlowAndItEasesBackUpright) {
    struct Case {
        const char* Name;
        int UnitId;
        float Facing;      // degrees the unit is turned
        // Only a direction from the unit; the loop doubles it, so {1, 0, 0} puts the dealer 2
        // units to the right.
        Vector3 DealerAt;  // relative to the unit
        bool ReducedMotion;
        int Sign;  // of the tilt: +1 counter-clockwise, -1 clockwise, 0 none
        float MinPeak, MaxPeak;
    };
    // The sign follows from the blow's direction in the unit's own frame. For the enemy turned 180
    // degrees, a dealer at {1, 0, 0} is at {-1, 0, 0} as the unit sees it, on its left, so it
    // leans clockwise: -1.
    const Case cases[] = {
        {"struck from the right leans left", 0, 0.0f, {1.0f, 0.0f, 0.0f}, false, 1, 7.0f, 12.0f},
        {"struck from the left leans right", 1, 0.0f, {-1.0f, 0.0f, 0.0f}, false, -1, 7.0f, 12.0f},
        // Facing right, a blow from the top of the screen comes from the unit's left.
        {"facing right, struck from the top", 3, -90.0f, {0.0f, 1.0f, 0.0f}, false, -1, 7.0f, 12.0f},
        {"an enemy facing down the screen", 6, 180.0f, {1.0f, 0.0f, 0.0f}, false, -1, 7.0f, 12.0f},
        {"a heavy tank leans less", 10, 0.0f, {1.0f, 0.0f, 0.0f}, false, 1, 3.0f, 6.5f},
        {"a bolted-down tower does not lean", 12, 0.0f, {1.0f, 0.0f, 0.0f}, false, 0, 0.0f, 0.0f},
        // Their drawings carry the cutting edges the fight uses, which must not swing.
        {"a Blade does not lean", 2, 0.0f, {1.0f, 0.0f, 0.0f}, false, 0, 0.0f, 0.0f},
        {"an axe man does not lean", 11, 0.0f, {1.0f, 0.0f, 0.0f}, false, 0, 0.0f, 0.0f},
        {"reduced motion drops the tilt", 0, 0.0f, {1.0f, 0.0f, 0.0f}, true, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DisplayOptions::ReducedMotion = c.ReducedMotion;
        Character* unit = StillAt(c.UnitId, c.UnitId < 5, {0.0f, 0.0f, 0.0f}, c.Facing);
        // The dealer takes the opposite side to the unit: ids below 5 are spawned as home units
        // and get an enemy dealer, the others a home one.
        Character* dealer = StillAt(0, c.UnitId >= 5, c.DealerAt * 2.0f, 0.0f);
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(dealer, nullptr);
        Frames(2);
        // Tilt sits between the unit's root and its Visual, so leaning it turns the drawing while
        // the root keeps the rotation the game set.
        Transform* tilt = Part(unit, "Tilt");
        ASSERT_NE(tilt, nullptr);
        ASSERT_EQ(unit->CharacterTransform, Part(unit, "Tilt/Visual"));
        const Quaternion turn = unit->GetTransform().Rotation();
        // Collects the position of each collider under the unit, to be compared before and after
        // the blow. A collider carried along by the lean would show up as a changed entry.
        auto hitAreas = [unit] {
            std::vector<Vector3> at;
            for (auto* collider : unit->GetGameObject()->GetComponentsInChildren<Collider2D>())
                at.push_back(collider->GetTransform().Position());
            return at;
        };
        if (auto* anim = dynamic_cast<MovableCharacter*>(unit)
                             ? dynamic_cast<MovableCharacter*>(unit)->Animator
                             : nullptr)
            anim->Speed = 0.0f;  // hold the pose, so anything that moves now is the tilt
        // One frame passes with the animator stopped before the baseline is taken, so the
        // positions recorded belong to the held pose.
        Frames(1);
        const std::vector<Vector3> areas = hitAreas();

        unit->TakeDamage(dealer, BigAmount(1));
        float peak = 0.0f;
        bool drawingTurned = false;
        // The cast cuts off a partial frame; the extra two make up for it and run past the end of
        // the knock, which the upright checks after the loop depend on.
        const int frames = static_cast<int>(CharacterVisuals::KNOCKBACK_SECONDS / FRAME_SECONDS) + 2;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const float now = Visuals(unit)->TiltDegrees();
            // Compares sizes but stores the signed value, so the peak also tells which way the
            // unit leaned.
            if (std::fabs(now) > std::fabs(peak)) peak = now;
            EXPECT_EQ(unit->GetTransform().Rotation(), turn) << "the unit's own turn is the game's";
            EXPECT_EQ(hitAreas(), areas) << "the look never moves what the fight touches";
            // Latches once the drawing is more than one degree off the unit's turn in any frame,
            // since by the last frame it is upright again.
            drawingTurned =
                drawingTurned || Quaternion::Angle(unit->CharacterTransform->Rotation(), turn) > 1.0f;
        }
        if (c.Sign == 0) {
            EXPECT_EQ(peak, 0.0f);
            EXPECT_FALSE(drawingTurned);
        } else {
            // A peak of 0 would count as -1 here; the MinPeak check below is what rejects a unit
            // that never leaned.
            EXPECT_EQ(peak > 0.0f ? 1 : -1, c.Sign) << peak;
            EXPECT_GE(std::fabs(peak), c.MinPeak);
            EXPECT_LE(std::fabs(peak), c.MaxPeak);
            EXPECT_TRUE(drawingTurned) << "the drawing on screen leans, not only a number";
        }
        EXPECT_EQ(Visuals(unit)->TiltDegrees(), 0.0f) << "back upright once the knock is over";
        EXPECT_EQ(tilt->LocalRotation(), Quaternion::Identity());
        // Each case spawns at the same spot, so both units are killed and two frames run before
        // the next pair arrives.
        unit->Die();
        dealer->Die();
        Frames(2);
    }
}

TEST_F(UnitLookTest, ASecondBlowTakesOverFromWhereTheFirstLeftOffAndADeadUnitStandsStraight) {
    Character* unit = StillAt(0, true, {0.0f, 0.0f, 0.0f}, 0.0f);
    Character* right = StillAt(6, false, {2.0f, 0.0f, 0.0f}, 0.0f);
    Character* left = StillAt(6, false, {-2.0f, 0.0f, 0.0f}, 0.0f);
    Frames(2);
    unit->TakeDamage(right, BigAmount(1));
    Seconds(0.1f);
    // Read while the first knock is still under way: the second blow must start from a clear lean,
    // or the checks below would prove nothing.
    const float before = Visuals(unit)->TiltDegrees();
    ASSERT_GT(before, 3.0f);
    unit->TakeDamage(left, BigAmount(1));
    Frames(1);
    const float after = Visuals(unit)->TiltDegrees();
    EXPECT_LT(after, before) << "it swings the other way";
    // One frame may take off less than nine degrees, which bounds how far the drawing can jump
    // when the second knock takes over.
    EXPECT_GT(after, before - 9.0f) << "without snapping upright first";
    Seconds(0.1f);
    EXPECT_LT(Visuals(unit)->TiltDegrees(), 0.0f);
    // Twice the 1e6 health from StillAt, so this blow kills. It comes from the right and would
    // otherwise start a new lean; one frame later the tilt must be exactly 0.
    unit->TakeDamage(right, BigAmount(2e6));
    ASSERT_TRUE(unit->IsDead);
    Frames(1);
    EXPECT_EQ(Visuals(unit)->TiltDegrees(), 0.0f);
}

namespace {
// Even-odd test: a ray runs from p towards +x and each edge it crosses flips the answer. j trails
// i and starts at the last point, so the closing edge is included. An empty polygon never enters
// the loop and gives false.
bool Inside(const std::vector<Vector2>& polygon, Vector2 p) {
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vector2 a = polygon[i], b = polygon[j];
        // The first comparison holds only when the edge's ends lie on different sides of p.y. That
        // leaves out level edges, so the division is never by zero, and a corner shared by two
        // edges is not counted twice. In a square from 0 to 2, p = (1, 1) crosses only the edge at
        // x = 2 and is inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

/// Which cells of a grid around the unit its drawing covers, in units of its radius, ignoring
/// colour altogether (the side ring, the same for every kind, left out).
std::vector<bool> Silhouette(Character* unit, float radius) {
    // The grid spans -1.8 to 1.8 radii each way, so a cell is 3.6 / 48 = 0.075 of a radius wide.
    constexpr int CELLS = 48;
    constexpr float EXTENT = 1.8f;
    std::vector<std::vector<Vector2>> shapes;
    for (SpriteRenderer* sprite :
         unit->CharacterTransform->GetGameObject()->GetComponentsInChildren<SpriteRenderer>()) {
        if (!sprite->Visible || sprite->GetGameObject()->Name == "SideRing") continue;
        if (sprite->Shape == SpriteShape::Ring) continue;  // a band, not the disc its outline spans
        std::vector<Vector2> world;
        for (const Vector2& p : sprite->LocalOutline(0.0f, 32)) {
            // Taking off the unit's position and dividing by its radius lets units of different
            // size and place share one grid. The unit's turn is not undone, so compared units must
            // face the same way.
            const Vector3 w = sprite->LocalToWorld(p) - unit->GetTransform().Position();
            world.push_back({w.x / radius, w.y / radius});
        }
        shapes.push_back(world);
    }
    std::vector<bool> covered;
    for (int y = 0; y < CELLS; ++y)
        for (int x = 0; x < CELLS; ++x) {
            // Samples the centre of the cell: x = 0 gives 0.5 / 48 * 3.6 - 1.8 = -1.7625.
            const Vector2 p{(static_cast<float>(x) + 0.5f) / CELLS * 2 * EXTENT - EXTENT,
                            (static_cast<float>(y) + 0.5f) / CELLS * 2 * EXTENT - EXTENT};
            // Cells are stored row by row, so an index means the same spot in each silhouette, as
            // Overlap requires.
            covered.push_back(
                std::any_of(shapes.begin(), shapes.end(), [&](auto& s) { return Inside(s, p); }));
        }
    return covered;
}

// Shared cells divided by cells covered in either: 300 shared out of 400 gives 0.75. Both vectors
// must have the same length, since b is read by a's indices.
float Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    // Two empty silhouettes count as identical, so drawings that cover nothing fail the test below
    // instead of passing it.
    return either ? static_cast<float>(both) / static_cast<float>(either) : 1.0f;
}
}  // namespace

TEST_F(UnitLookTest, TheFivePlayerKindsStandApartByShapeAlone) {
    const char* names[] = {"Warrior", "Archer", "Blade", "Wizard", "Healer"};
    std::vector<std::vector<bool>> shapes;
    for (int id = 0; id < 5; ++id) {
        Character* unit = StillAt(id, true, {static_cast<float>(id) * 3.0f, 0.0f, 0.0f}, 0.0f);
        ASSERT_NE(unit, nullptr);
        // At rest: the shape a player sees in a crowd, not a frame of a swing.
        if (auto* moving = dynamic_cast<MovableCharacter*>(unit); moving && moving->Animator) {
            moving->Animator->Rebind();
            moving->Animator->Speed = 0.0f;
        }
        Frames(1);
        shapes.push_back(Silhouette(unit, unit->UnitData->Radius));
        // Every body part is inked, so the shape holds against any tint, either side's or the palette's.
        for (SpriteRenderer* sprite : unit->SpriteRenderers) {
            const std::string& part = sprite->GetGameObject()->Name;
            if (part != "Body" && part != "Robe") continue;
            // The product is zero if the outline is either fully transparent or has no width, so
            // one check covers both.
            EXPECT_GT(sprite->OutlineColor.a * sprite->OutlineWidth, 0.0f) << names[id] << " " << part;
        }
    }
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b) {
            EXPECT_LT(Overlap(shapes[a], shapes[b]), 0.8f)
                << names[a] << " and " << names[b] << " look alike";
        }
}
