#pragma once
// Keeps a character's readable extras in step with it: the health bar floats upright above the
// unit and shows its health share, the ring under it shows the side it fights for, spinning
// sparks above it show a stun and a green drop shows poison. A hit flashes the drawing and tilts
// it away from the blow for a moment.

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
    /// Object between the turning character and its "Visual" that the knockback tilt turns (the
    /// animator poses "Visual" itself), and the tilt's peak in degrees (0: none).
    Transform* Tilt = nullptr;
    float KnockbackDegrees = 0.0f;
    static constexpr float KNOCKBACK_SECONDS = 0.35f;
    /// The tilt now, in degrees about the view axis (positive: counter-clockwise).
    float TiltDegrees() const { return _tilt; }

    /// Share of health the bar shows, 0 to 1 (1 before the character is initialized).
    float HealthShare() const;

    void Update() override;

    /// The side ring's and the health bar's colour under the current palette.
    static Color RingColor(bool home);
    static Color BarColor(bool home);

private:
    void UpdateFlash();
    void UpdateTilt();
    float _tilt = 0.0f;
    float _tiltFrom = 0.0f;
    float _tiltSign = 1.0f;
    double _tiltHit = -1.0;
    float _flash = 0.0f;
    bool _palette = false;
    void UpdateStatus();
    SpriteRenderer* MakeMarker(const char* name);
    SpriteRenderer* _stunSparks[3] = {};
    SpriteRenderer* _poisonDrop = nullptr;
    float _spin = 0.0f;
};
