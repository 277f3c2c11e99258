// What the camera frames in a played battle: every boss and the wave that comes with it stand
// wholly on the field, below the HUD's top bar and above the army panel, on a small, a middle and a
// tall phone.

#include <algorithm>
#include <string>

#include "GameTestSupport.h"
#include "battle/CameraController.h"
#include "battle/GameController.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "combat/Character.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiDriver.h"

namespace {
constexpr int BOSS = 14;

struct Extent {
    float Top = -1e9f, Bottom = 1e9f;  // viewport y, 0 at the bottom
};

/// How far up and down the character's drawn parts reach on screen.
Extent ExtentOf(const Character* c, const Camera& camera) {
    Extent e;
    for (SpriteRenderer* sprite : c->GetGameObject()->GetComponentsInChildren<SpriteRenderer>()) {
        if (!sprite->GetGameObject()->ActiveInHierarchy() || sprite->FillColor.a <= 0.0f) continue;
        for (Vector2 p : sprite->LocalOutline(0.0f, 12)) {
            const float y = camera.WorldToViewportPoint(sprite->LocalToWorld(p)).y;
            e.Top = std::max(e.Top, y);
            e.Bottom = std::min(e.Bottom, y);
        }
    }
    return e;
}

/// A HUD element's lower or upper edge as a viewport height.
float ViewportEdge(const char* name, bool lower) {
    const Rect r = UiDriver::WindowRect(UiDriver::FindByName(name));
    const float h = static_cast<float>(Screen::Height());
    return 1.0f - (lower ? r.YMax() : r.y) / h;
}
}  // namespace

class BattleFramingTest : public GameTest {};

TEST_F(BattleFramingTest, EveryBossAndItsWaveStandBetweenTheTopBarAndTheArmyPanel) {
    struct Size {
        int Width, Height;
    };
    for (Size size : {Size{320, 480}, Size{540, 960}, Size{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        Screen::SetSize(size.Width, size.Height);
        if (!ControllerManager::Instance) Registry();
        UserController* user = ControllerManager::Instance->UserController;
        user->SetEventBossLevel(0);
        OpenGameplay(GameType::EventBoss);
        Seconds(0.2f);
        LevelController* levels = GameController::Instance->LevelController;
        const Camera& camera = *GameController::Instance->CameraController->Camera;
        const float barBottom = ViewportEdge("TopBar", true);
        const float panelTop = ViewportEdge("ArmyPageUI", false);
        ASSERT_LT(panelTop, barBottom);
        for (int boss = 1; boss <= 7; ++boss) {
            SCOPED_TRACE("boss " + std::to_string(boss));
            user->SetEventBossLevel(boss - 1);
            levels->LoadBossLevel();
            Frames(2);
            Level* level = levels->CurrentLevel();
            ASSERT_NE(level, nullptr);
            int bosses = 0;
            std::vector<Character*> enemies;
            for (GameObject* root : SceneManager::ActiveScene()->RootObjects())
                for (Character* c : root->GetComponentsInChildren<Character>())
                    if (!c->IsHome && !c->IsDead) enemies.push_back(c);
            for (Character* c : enemies) {
                const Extent e = ExtentOf(c, camera);
                const int id = c->UnitData ? c->UnitData->UnitId : -1;
                bosses += id == BOSS ? 1 : 0;
                EXPECT_LT(e.Top, barBottom) << "unit " << id << " reaches under the top bar";
                EXPECT_GT(e.Bottom, panelTop) << "unit " << id << " reaches under the army panel";
            }
            // Loading the boss levels one after another leaves the bosses before on the field: they crowd
            // the top wall harder than a run does.
            EXPECT_GE(bosses, 1);
            if (boss == 1 || boss == 7)
                SaveScreen("boss" + std::to_string(boss) + "-" + std::to_string(size.Width) + "x" +
                               std::to_string(size.Height),
                           size.Width, size.Height);
        }
    }
}
