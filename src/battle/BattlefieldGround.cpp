#include "battle/BattlefieldGround.h"

#include <cmath>
#include <cstdint>

#include "battle/CameraController.h"
#include "battle/GameController.h"
#include "battle/ZoomOverTime.h"
#include "economy/DungeonEventData.h"
#include "economy/EpisodeData.h"
#include "economy/EventData.h"
#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace {
constexpr float FIELD_WIDTH = 40.0f;
constexpr float FIELD_HEIGHT = 80.0f;
constexpr float LANE_WIDTH = 1.8f;
constexpr int LANE_COUNT = 9;
constexpr float FIELD_VIEW_HALF_WIDTH = 8.0f;
constexpr float TUFT_CELL = 1.4f;
constexpr int TUFT_COLUMNS = 12;
constexpr int TUFT_ROWS = 17;
constexpr Color TUFT_DARK = Color::Rgb8(66, 104, 58, 200);
constexpr Color TUFT_LIGHT = Color::Rgb8(128, 168, 96, 170);
constexpr Color PATH_GROUND = Color::Rgb8(140, 128, 90, 70);
constexpr int BAND_COUNT = 8;
constexpr float BAND_SPACING = 4.0f;
/// Whole spacings the bands travel in one 10-second cycle of the effect.
constexpr float BAND_CYCLES = 2.0f;
constexpr float ZOOM_SPEED = 1.0f;

// Mixes a cell's coordinates in unsigned arithmetic, where overflow wraps by definition, so a cell
// gets the same value on every build. Cell (0, 0) hashes to 0, which puts its tuft exactly on the
// cell's corner with the narrowest width and the light colour.
std::uint32_t CellHash(int col, int row) {
    std::uint32_t h =
        static_cast<std::uint32_t>(col) * 73856093u ^ static_cast<std::uint32_t>(row) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

/// 0 to 1 from eight bits of a hash.
float Unit(std::uint32_t h, int shift) {
    return static_cast<float>((h >> shift) & 0xffu) / 255.0f;
}
}  // namespace

Color BattlefieldGround::EpisodeColor() const {
    const GameResources* resources = _context->GameResources;
    const UserController* user = _context->UserController;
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

// Makes a box under this object at local x, y. Callers that want another shape change it on the
// returned sprite.
SpriteRenderer* BattlefieldGround::AddSprite(const char* name, float x, float y, float width, float height,
                                             Color color, int orderOffset) {
    GameObject* object = GameObject::Create(name, &GetTransform());
    object->GetTransform().SetLocalPosition({x, y, 0.0f});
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
    if (_context->CameraController) anchorY = _context->CameraController->GetLevelPosition(0.0f).y;

    _bands.clear();
    AddSprite("Ground", 0.0f, 0.0f, FIELD_WIDTH, FIELD_HEIGHT,
              Color::Lerp(BASE_GROUND, tint, 0.1f).WithAlpha(1.0f), 0);
    // Mown lanes across the field.
    for (int i = 0; i < LANE_COUNT; ++i) {
        if (i % 2 != 0) continue;
        const float x = (static_cast<float>(i) - (LANE_COUNT - 1) * 0.5f) * LANE_WIDTH;
        AddSprite("Lane", x, 0.0f, LANE_WIDTH, FIELD_HEIGHT, LANE_GROUND, 1);
    }
    // Tufts of grass: a fixed scatter from a hash of the cell, so every field looks the same and no
    // random draw is spent on looks.
    for (int row = 0; row < TUFT_ROWS; ++row)
        for (int col = 0; col < TUFT_COLUMNS; ++col) {
            const std::uint32_t h = CellHash(col, row);
            const float x = -FIELD_VIEW_HALF_WIDTH + (static_cast<float>(col) + Unit(h, 0)) * TUFT_CELL;
            const float y = anchorY + 2.0f - (static_cast<float>(row) + Unit(h, 8)) * TUFT_CELL;
            const bool light = (h >> 16) % 3 == 0;
            SpriteRenderer* tuft =
                AddSprite("Tuft", x, y, 0.16f + 0.1f * Unit(h, 20), 0.12f, light ? TUFT_LIGHT : TUFT_DARK, 1);
            tuft->Shape = SpriteShape::Triangle;
        }
    // A worn path up the middle, where the armies meet.
    AddSprite("Path", 0.0f, anchorY - 12.0f, 2.2f, 26.0f, PATH_GROUND, 1)->Shape = SpriteShape::RoundedBox;
    for (int i = 0; i < BAND_COUNT; ++i)
        _bands.push_back(AddSprite("LightBand", 0.0f, 0.0f, FIELD_WIDTH, BAND_SPACING * 0.35f,
                                   Color::White().WithAlpha(0.035f), 4));
    Update();
    // The enemy zone, from the anchor down, in the episode's colour.
    const float zoneHeight = 9.0f;
    AddSprite("EnemyZone", 0.0f, anchorY - zoneHeight * 0.5f, FIELD_WIDTH, zoneHeight,
              tint.WithAlpha(ENEMY_ZONE_TINT), 2);
    AddSprite("EnemyZoneEdge", 0.0f, anchorY - zoneHeight, FIELD_WIDTH, 0.08f, tint.WithAlpha(0.55f), 3);
    AddSprite("CentreLine", 0.0f, anchorY - zoneHeight - 2.0f, FIELD_WIDTH, 0.05f,
              Color::White().WithAlpha(0.25f), 3);
}

void BattlefieldGround::Start() {
    Zoom = GetGameObject()->GetComponent<ZoomOverTime>();
    if (!Zoom) {
        Zoom = GetGameObject()->AddComponent<ZoomOverTime>();
        // Set only on a component added here; one already on the object keeps its own speed.
        Zoom->speedFactor = ZOOM_SPEED;
    }
    Build();
}

// The logarithm turns exponential growth of the scale into steady movement. A scale of e^2.5,
// about 12.2, gives phase 0.5, and e^5 brings it back to 0. The negated test also sends NaN to 0,
// along with scales below 1, whose logarithm would be negative.
float BattlefieldGround::BandPhase(float scale) {
    if (!(scale >= 1.0f)) return 0.0f;
    return std::fmod(std::log(scale) / 10.0f * BAND_CYCLES, 1.0f);
}

void BattlefieldGround::Update() {
    if (_bands.empty()) return;
    // Reduced motion keeps the bands still.
    const float phase = Zoom && !DisplayOptions::ReducedMotion ? BandPhase(Zoom->Scale) : 0.0f;
    const float top = 12.0f;
    for (size_t i = 0; i < _bands.size(); ++i) {
        // Bands move down as the phase grows: the first goes from 12 towards 8. At phase 1 a band
        // would stand where the next one stands at phase 0, so the jump back to 0 is not visible
        // between them.
        const float y = top - (static_cast<float>(i) + phase) * BAND_SPACING;
        _bands[i]->GetTransform().SetLocalPosition({0.0f, y, 0.0f});
    }
}
