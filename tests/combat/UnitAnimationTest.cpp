// Every kind's template binds its animator to the parts its clips move, so the idle clip plays
// from the first frame a unit stands on the field.

#include <string>

#include "CombatTestSupport.h"
#include "combat/MovableCharacter.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"

class UnitAnimationTest : public CombatTest {};

TEST_F(UnitAnimationTest, IdleClipMovesTheVisualOfEveryAnimatedKind) {
    // Warrior, Archer, Wizard, Grunt, Ogre, Warlord: all idle on the shared breathing clip (the
    // Healer holds its idle pose still on purpose).
    for (int unitId : {0, 1, 3, 6, 10, 14}) {
        Log::ClearCaptured();
        auto* unit = Spawn(unitId, unitId < 5, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(unit, nullptr) << unitId;
        Driver(unit)->Deactivate();
        ASSERT_NE(unit->CharacterTransform, nullptr) << unitId;
        const Vector3 rest = unit->CharacterTransform->LocalScale();
        bool moved = false;
        for (int i = 0; i < 60 && !moved; ++i) {
            Frames(1);
            const Vector3 now = unit->CharacterTransform->LocalScale();
            moved = now.x != rest.x || now.y != rest.y;
        }
        EXPECT_TRUE(moved) << "unit " << unitId << " stands frozen";
        for (const std::string& line : Log::Captured())
            EXPECT_EQ(line.find("has no child"), std::string::npos) << "unit " << unitId << ": " << line;
        unit->Die();
        Frames(2);
    }
}
