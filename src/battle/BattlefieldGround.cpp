#include "battle/BattlefieldGround.h"

#include "battle/CameraController.h"
#include "battle/GameController.h"
#include "core/ControllerManager.h"
#include "economy/DungeonEventData.h"
#include "economy/EpisodeData.h"
#include "economy/EventData.h"
#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace {
constexpr float FIELD_WIDTH = 40.0f;
constexpr float FIELD_HEIGHT = 80.0f;
constexpr float LANE_WIDTH = 1.8f;
constexpr int LANE_COUNT = 9;
}  // namespace

Color BattlefieldGround::EpisodeColor() const {
    auto* registry = ControllerManager::Instance;
    const GameResources* resources = registry ? registry->GameResources : nullptr;
    const UserController* user = registry ? registry->UserController : nullptr;
    if (!resources || !user) return Color::White();
    switch (GameController::GameType) {
        case GameType::EventDungeon: {
            const auto& stages = resources->DungeonEventDatas();
            const int stage = user->GetEventDungeonLevel();
            return stage >= 0 && stage < static_cast<int>(stages.size())
                       ? stages[static_cast<size_t>(stage)].EnemyColor
                       : Color::White();
        }
        case GameType::EventBoss: {
            const EventData* boss = resources->GetEventData(EventTypeEnum::Boss);
            return boss ? boss->Color : Color::White();
        }
        default: {
            const auto& episodes = resources->EpisodeDatas();
            if (episodes.empty()) return Color::White();
            const int n = static_cast<int>(episodes.size());
            const int index = (((user->GetCurrentEpisode() - 1) % n) + n) % n;
            return episodes[static_cast<size_t>(index)].EnemyColor;
        }
    }
}

SpriteRenderer* BattlefieldGround::AddSprite(const char* name, float x, float y, float width, float height,
                                             Color color, int orderOffset) {
    GameObject* object = GameObject::Create(name, &GetTransform());
    object->GetTransform().LocalPosition = {x, y, 0.0f};
    auto* sprite = object->AddComponent<SpriteRenderer>();
    sprite->Shape = SpriteShape::Box;
    sprite->Size = {width, height};
    sprite->FillColor = color;
    sprite->SortingOrder = SORTING_ORDER + orderOffset;
    return sprite;
}

void BattlefieldGround::Build() {
    for (Transform* child : std::vector<Transform*>(GetTransform().Children()))
        GameObject::Destroy(child->GetGameObject());

    const Color tint = EpisodeColor();
    float anchorY = 6.7f;
    if (GameController::Instance && GameController::Instance->CameraController)
        anchorY = GameController::Instance->CameraController->GetLevelPosition(0.0f).y;

    AddSprite("Ground", 0.0f, 0.0f, FIELD_WIDTH, FIELD_HEIGHT, BASE_GROUND, 0);
    // Mown lanes across the field.
    for (int i = 0; i < LANE_COUNT; ++i) {
        if (i % 2 != 0) continue;
        const float x = (static_cast<float>(i) - (LANE_COUNT - 1) * 0.5f) * LANE_WIDTH;
        AddSprite("Lane", x, 0.0f, LANE_WIDTH, FIELD_HEIGHT, LANE_GROUND, 1);
    }
    // The enemy zone, from the anchor down, in the episode's colour.
    const float zoneHeight = 9.0f;
    AddSprite("EnemyZone", 0.0f, anchorY - zoneHeight * 0.5f, FIELD_WIDTH, zoneHeight,
              tint.WithAlpha(ENEMY_ZONE_TINT), 2);
    AddSprite("EnemyZoneEdge", 0.0f, anchorY - zoneHeight, FIELD_WIDTH, 0.08f, tint.WithAlpha(0.55f), 3);
    AddSprite("CentreLine", 0.0f, anchorY - zoneHeight - 2.0f, FIELD_WIDTH, 0.05f,
              Color::White().WithAlpha(0.25f), 3);
}

void BattlefieldGround::Start() {
    Build();
}
