/*
 * Redraws a fighter's side ring, health bar, hit flash, knockback lean and status markers each
 * frame from the state its Owner holds. Update drives it all: ring and palette first, then flash
 * and tilt, and last the bar with its markers, only while the owner is initialized and alive. Hits
 * are noticed by comparing the owner's LastHitTime with the clock.
 */
#include "combat/CharacterVisuals.h"

#include <algorithm>
#include <cmath>

#include "combat/Character.h"
#include "combat/MovableCharacter.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

namespace {
constexpr Color HOME_RING = Color::Rgb8(120, 225, 255, 230);
constexpr Color ENEMY_RING = Color::Rgb8(60, 15, 15, 200);
constexpr Color HOME_BAR = Color::Rgb8(90, 220, 90);
constexpr Color ENEMY_BAR = Color::Rgb8(230, 70, 60);
constexpr Color STUN_SPARK = Color::Rgb8(255, 236, 90);
constexpr Color POISON_DROP = Color::Rgb8(110, 230, 80);
// One full turn of the sparks takes 1.5 seconds.
constexpr float SPIN_DEGREES_PER_SECOND = 240.0f;
// The colour-blind-safe palette: blue against orange, and the enemy ring broken into an open arc so
// the sides also differ in shape.
constexpr Color SAFE_HOME_RING = Color::Rgb8(86, 180, 233, 235);
constexpr Color SAFE_ENEMY_RING = Color::Rgb8(230, 159, 0, 235);
constexpr Color SAFE_HOME_BAR = Color::Rgb8(0, 114, 178);
constexpr Color SAFE_ENEMY_BAR = Color::Rgb8(230, 159, 0);
constexpr float SAFE_ENEMY_RING_SWEEP = 270.0f;
constexpr float HIT_FLASH_SECONDS = 0.12f;
// The knockback kicks in over a few hundredths of a second, then eases back to upright.
constexpr float KNOCKBACK_RISE_SECONDS = 0.04f;
}  // namespace

// Works out this frame's lean from the time since the last hit. A dead owner, reduced motion or an
// old hit gives 0, which brings the body back upright.
void CharacterVisuals::UpdateTilt() {
    if (!Tilt) return;
    float tilt = 0.0f;
    if (KnockbackDegrees > 0.0f && !DisplayOptions::ReducedMotion && !Owner->IsDead &&
        Owner->LastHitTime >= 0.0) {
        if (Owner->LastHitTime != _tiltHit) {
            // A new blow: lean away from the side it came from, starting where the last one left off.
            _tiltHit = Owner->LastHitTime;
            _tiltFrom = _tilt;
            // The offset is turned into the character's own frame, so left and right follow its
            // facing. A dealer at positive x gives a counter-clockwise lean, away from that side.
            const Vector3 toDealer =
                GetTransform().Rotation().Inverse() * (Owner->LastHitFrom - GetTransform().Position());
            _tiltSign = toDealer.x >= 0.0f ? 1.0f : -1.0f;
        }
        const double since = Time::TimeSinceLevelLoad() - _tiltHit;
        if (since >= 0.0 && since < KNOCKBACK_SECONDS) {
            // The target shrinks with the square of the time left while the rise blends in from
            // the old angle. With KnockbackDegrees 10 and an upright start, 0.02 s gives half of
            // 8.9, about 4.4 degrees, and 0.04 s gives the full target of about 7.8.
            const float k = static_cast<float>(since) / KNOCKBACK_SECONDS;
            const float target = _tiltSign * KnockbackDegrees * (1.0f - k) * (1.0f - k);
            const float rise = std::min(1.0f, static_cast<float>(since) / KNOCKBACK_RISE_SECONDS);
            tilt = _tiltFrom + (target - _tiltFrom) * rise;
        }
    }
    // The final 0 is written once, then the transform is left alone until the next hit.
    if (tilt == _tilt) return;
    _tilt = tilt;
    Tilt->SetLocalRotation(Quaternion::AngleZ(tilt));
}

Color CharacterVisuals::RingColor(bool home) {
    if (DisplayOptions::ColorBlindSafe) return home ? SAFE_HOME_RING : SAFE_ENEMY_RING;
    return home ? HOME_RING : ENEMY_RING;
}

Color CharacterVisuals::BarColor(bool home) {
    if (DisplayOptions::ColorBlindSafe) return home ? SAFE_HOME_BAR : SAFE_ENEMY_BAR;
    return home ? HOME_BAR : ENEMY_BAR;
}

void CharacterVisuals::UpdateFlash() {
    // A white flash that fades over a moment after each hit.
    const double since = Time::TimeSinceLevelLoad() - Owner->LastHitTime;
    // Strength starts at 0.75 and falls linearly, so 0.06 s after a hit it is 0.375.
    float flash = 0.0f;
    if (Owner->LastHitTime >= 0.0 && since >= 0.0 && since < HIT_FLASH_SECONDS)
        flash = 0.75f * (1.0f - static_cast<float>(since) / HIT_FLASH_SECONDS);
    // Sprites are written only on a change, which includes the single 0 that ends a flash.
    if (flash == _flash) return;
    _flash = flash;
    for (SpriteRenderer* sprite : Owner->SpriteRenderers)
        if (sprite) sprite->Flash = Color{1.0f, 1.0f, 1.0f, flash};
}

SpriteRenderer* CharacterVisuals::MakeMarker(const char* name) {
    // Under the bar's object, so the markers stay upright while the body turns.
    auto* object = GameObject::Create(name, HealthBar);
    auto* sprite = object->AddComponent<SpriteRenderer>();
    // One above the bar's order, so a marker that overlaps the bar is drawn over it.
    sprite->SortingOrder = BAR_SORTING_ORDER + 1;
    sprite->OutlineColor = Color::Rgb8(40, 30, 10, 200);
    sprite->OutlineWidth = 0.015f;
    return sprite;
}

// Markers are made at the first stun or poisoning and afterwards only shown or hidden. The three
// sparks are created together, so the first one stands for all of them.
void CharacterVisuals::UpdateStatus() {
    auto* movable = dynamic_cast<MovableCharacter*>(Owner);
    const bool stunned = movable && movable->IsStunned && !Owner->IsDead;
    const bool poisoned = Owner->IsPoisoned() && !Owner->IsDead;
    if (stunned && !_stunSparks[0])
        for (auto*& spark : _stunSparks) {
            spark = MakeMarker("StunSpark");
            spark->Shape = SpriteShape::Triangle;
            spark->Size = {0.12f, 0.12f};
            spark->FillColor = STUN_SPARK;
        }
    if (poisoned && !_poisonDrop) {
        _poisonDrop = MakeMarker("PoisonDrop");
        _poisonDrop->Shape = SpriteShape::Circle;
        _poisonDrop->Size = {0.11f, 0.11f};
        _poisonDrop->FillColor = POISON_DROP;
    }
    if (_stunSparks[0]) {
        _spin += SPIN_DEGREES_PER_SECOND * Time::DeltaTime();
        for (int i = 0; i < 3; ++i) {
            _stunSparks[i]->Visible = stunned;
            // The sparks sit 120 degrees apart on a flat ellipse centred 0.14 above the bar,
            // reaching 0.2 sideways and 0.05 up and down. At _spin 0 the second one is at about
            // (-0.1, 0.18).
            const float a = (_spin + 120.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
            _stunSparks[i]->GetTransform().SetLocalPosition(
                {0.2f * std::cos(a), 0.14f + 0.05f * std::sin(a), 0.0f});
        }
    }
    if (_poisonDrop) {
        _poisonDrop->Visible = poisoned;
        // 0.28 + 0.1 puts the drop at x 0.38, just past the bar's right end.
        _poisonDrop->GetTransform().SetLocalPosition({BAR_WIDTH * 0.5f + 0.1f, 0.0f, 0.0f});
    }
}

float CharacterVisuals::HealthShare() const {
    if (!Owner || !Owner->IsInitialized()) return 1.0f;
    // Guards the division below: a maximum of zero or less shows as an empty bar.
    if (Owner->MaxHealth <= BigAmount()) return 0.0f;
    return std::clamp(static_cast<float>((Owner->Health / Owner->MaxHealth).ToDouble()), 0.0f, 1.0f);
}

void CharacterVisuals::Update() {
    if (!Owner) return;
    if (SideRing) {
        SideRing->FillColor = RingColor(Owner->IsHome);
        SideRing->ArcSweepDegrees =
            DisplayOptions::ColorBlindSafe && !Owner->IsHome ? SAFE_ENEMY_RING_SWEEP : 360.0f;
    }
    // Ring and bar colours are set every frame, but sprite tints stay until reassigned, so a
    // palette switch must be detected here. Poisoned characters are left out to keep their poison
    // tint.
    if (_palette != DisplayOptions::ColorBlindSafe) {
        _palette = DisplayOptions::ColorBlindSafe;
        if (Owner->IsInitialized() && !Owner->IsPoisoned()) Owner->AssignSpriteColors();
    }
    // Both run before the early returns, so a dead character's flash still fades and its tilt
    // still resets.
    UpdateFlash();
    UpdateTilt();
    if (!HealthBar) return;
    const bool show = Owner->IsInitialized() && !Owner->IsDead;
    // Switching off the bar's object hides the status markers too, as they are its children.
    if (HealthBar->GetGameObject()->ActiveSelf() != show) HealthBar->GetGameObject()->SetActive(show);
    if (!show) return;
    // World rotation and position are set again each frame because the bar's parent turns.
    HealthBar->SetRotation(Quaternion::Identity());
    HealthBar->SetPosition(GetTransform().Position() + Vector3{0.0f, BarHeightOffset, 0.0f});
    if (HealthBarFill) {
        const float share = HealthShare();
        HealthBarFill->FillColor = BarColor(Owner->IsHome);
        HealthBarFill->Size = {BAR_WIDTH * share, BAR_HEIGHT};
        // Shifting by half the missing width pins the left edge: at share 0.5 the width is 0.28
        // and the offset -0.14, so the edge stays at -0.28.
        HealthBarFill->Offset = {-(BAR_WIDTH - BAR_WIDTH * share) * 0.5f, 0.0f};
        HealthBarFill->Visible = share > 0.0f;
    }
    UpdateStatus();
}
