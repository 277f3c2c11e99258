#include "combat/CharacterVisuals.h"

#include <algorithm>

#include "combat/Character.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace {
constexpr Color HOME_RING = Color::Rgb8(120, 225, 255, 230);
constexpr Color ENEMY_RING = Color::Rgb8(60, 15, 15, 200);
constexpr Color HOME_BAR = Color::Rgb8(90, 220, 90);
constexpr Color ENEMY_BAR = Color::Rgb8(230, 70, 60);
}  // namespace

float CharacterVisuals::HealthShare() const {
    if (!Owner || !Owner->IsInitialized()) return 1.0f;
    if (Owner->MaxHealth <= BigAmount()) return 0.0f;
    return std::clamp(static_cast<float>((Owner->Health / Owner->MaxHealth).ToDouble()), 0.0f, 1.0f);
}

void CharacterVisuals::Update() {
    if (!Owner) return;
    if (SideRing) SideRing->FillColor = Owner->IsHome ? HOME_RING : ENEMY_RING;
    if (!HealthBar) return;
    const bool show = Owner->IsInitialized() && !Owner->IsDead;
    if (HealthBar->GetGameObject()->ActiveSelf() != show) HealthBar->GetGameObject()->SetActive(show);
    if (!show) return;
    HealthBar->SetRotation(Quaternion::Identity());
    HealthBar->SetPosition(GetTransform().Position() + Vector3{0.0f, BarHeightOffset, 0.0f});
    if (HealthBarFill) {
        const float share = HealthShare();
        HealthBarFill->FillColor = Owner->IsHome ? HOME_BAR : ENEMY_BAR;
        HealthBarFill->Size = {BAR_WIDTH * share, BAR_HEIGHT};
        HealthBarFill->Offset = {-(BAR_WIDTH - BAR_WIDTH * share) * 0.5f, 0.0f};
        HealthBarFill->Visible = share > 0.0f;
    }
}
