#pragma once
// Keeps a character's readable extras in step with it: the health bar floats upright above the
// unit and shows its health share, the ring under it shows the side it fights for, spinning
// sparks above it show a stun and a green drop shows poison.

#include "platform/core/Component.h"
#include "platform/math/Color.h"

class Character;
class SpriteRenderer;
class Transform;

class CharacterVisuals : public Component {
public:
    static constexpr float BAR_WIDTH = 0.56f;
    static constexpr float BAR_HEIGHT = 0.08f;
    static constexpr int BAR_SORTING_ORDER = 500;

    Character* Owner = nullptr;
    /// Object of the bar, a child of the character's root (not of its visuals, which turn).
    Transform* HealthBar = nullptr;
    SpriteRenderer* HealthBarFill = nullptr;
    SpriteRenderer* SideRing = nullptr;
    /// Height of the bar's centre above the character.
    float BarHeightOffset = 0.5f;

    /// Share of health the bar shows, 0 to 1 (1 before the character is initialized).
    float HealthShare() const;

    void Update() override;

    /// The side ring's and the health bar's colour under the current palette.
    static Color RingColor(bool home);
    static Color BarColor(bool home);

private:
    void UpdateFlash();
    float _flash = 0.0f;
    bool _palette = false;
    void UpdateStatus();
    SpriteRenderer* MakeMarker(const char* name);
    SpriteRenderer* _stunSparks[3] = {};
    SpriteRenderer* _poisonDrop = nullptr;
    float _spin = 0.0f;
};
