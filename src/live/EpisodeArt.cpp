#include "live/EpisodeArt.h"

#include <algorithm>
#include <cmath>

#include "economy/BigAmount.h"
#include "economy/EconomyController.h"
#include "economy/EpisodeData.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UnitData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/text/Texts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace EpisodeArt {

namespace {
constexpr const char* SCENE_NAME = "EpisodeScene";

/// A shape of the scene, placed by its centre in the picture's own units (0..1 from the bottom left).
Image* Shape(Transform* parent, const char* name, ImageShape shape, Color color, Vector2 centre, Vector2 size,
             float side) {
    Image* image = UiFactory::CreateImage(name, parent, color);
    image->Shape = shape;
    image->CornerRadius = 0.5f * std::min(size.x, size.y) * side;
    image->RaycastTarget = false;  // the picture sits on buttons: taps go through it
    // Anchored and pivoted at the bottom left, so the position is the shape's corner.
    image->GetRectTransform()->SetFixed(
        RectTransform::BottomLeft, {size.x * side, size.y * side},
        {(centre.x - 0.5f * size.x) * side, (centre.y - 0.5f * size.y) * side});
    return image;
}

/// A fraction in [0, 1) that differs from episode to episode, for placing the scenery.
float Spread(int episode, float step) {
    const float v = static_cast<float>(episode) * step;
    return v - std::floor(v);
}
}  // namespace

void Paint(Image* picture, const GameResources& resources, int episode) {
    if (!picture) return;
    if (resources.EpisodeDatas().empty() || episode < 1) return;
    const auto& records = resources.EpisodeDatas();
    const EpisodeData& record = records[static_cast<size_t>(episode - 1) % records.size()];

    // The episode's land drawn from its record: a sky in its colour, a sun and two hills placed by the
    // episode's number, and one figure per enemy kind it sends, sized by that kind's body.
    const Color tint = record.EnemyColor;
    picture->SetColor(tint);
    Transform& frame = picture->GetTransform();
    if (Transform* old = frame.Find(SCENE_NAME)) GameObject::DestroyImmediate(old->GetGameObject());
    RectTransform* scene = UiFactory::CreateStretch(SCENE_NAME, &frame);
    // The picture replaces the plain badge the frame was built with.
    if (Transform* crest = frame.Find("Crest")) crest->GetGameObject()->SetActive(false);
    Transform* at = &scene->GetTransform();
    const float side =
        std::min(picture->GetRectTransform()->SizeDelta.x, picture->GetRectTransform()->SizeDelta.y);

    Shape(at, "Sun", ImageShape::Circle, Color::Lerp(tint, Color::Rgb8(255, 236, 150), 0.7f),
          {0.18f + 0.64f * Spread(episode, 0.618f), 0.74f}, {0.2f, 0.2f}, side);
    const float far = 0.3f + 0.4f * Spread(episode, 0.382f);
    Shape(at, "FarHill", ImageShape::Rounded, Color::Lerp(tint, Color::Black(), 0.25f), {far, 0.3f},
          {0.6f, 0.36f}, side);
    Shape(at, "NearHill", ImageShape::Rounded, Color::Lerp(tint, Color::Black(), 0.4f), {1.0f - far, 0.22f},
          {0.6f, 0.28f}, side);
    Shape(at, "Ground", ImageShape::Rect, Color::Lerp(tint, Color::Black(), 0.55f), {0.5f, 0.08f},
          {1.0f, 0.16f}, side);
    const size_t kinds = record.Enemies.size();
    for (size_t i = 0; i < kinds; ++i) {
        const UnitData* unit = record.Enemies[i];
        const float body = std::clamp(unit ? unit->Radius * 0.36f : 0.11f, 0.08f, 0.24f);
        const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(kinds);
        Shape(at, "Enemy", ImageShape::Circle, Color::Lerp(tint, Color::Black(), 0.72f),
              {x, 0.14f + 0.5f * body}, {body, body}, side);
        Shape(at, "Eye", ImageShape::Circle, Color::Rgb8(250, 245, 230),
              {x + 0.18f * body, 0.14f + 0.62f * body}, {0.22f * body, 0.22f * body}, side);
    }
}

std::string CrownMultiplierText(const EconomyController* economy, int episode) {
    const BigAmount multiplier = economy ? economy->GetEpisodeCrownMultiplier(episode) : BigAmount(1);
    // Says what it multiplies: the crowns every kill and level of the episode pays.
    return "<sprite=0> " +
           Texts::Format("episode.crown_multiplier", {{"value", Methods::NotateFloat(multiplier, 2)}});
}

}  // namespace EpisodeArt
