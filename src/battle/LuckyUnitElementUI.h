#pragma once
// One portrait slot of the unlock roulette: the unit's portrait in a frame whose outline lights up
// in the flash colour as the roulette passes it, and stays lit on the offered kinds.

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/tween/TweenHandle.h"

class Image;
class Transform;

class LuckyUnitElementUI : public Component {
public:
    /// The outline's lit colour, fully opaque.
    static constexpr Color FLASH_COLOR = Color::Rgb8(183, 255, 54);

    Image* UnitImage = nullptr;
    Image* OutlineImage = nullptr;
    /// The kind shown, -1 while empty.
    int UnitId = -1;
    /// One of the offered kinds: the roulette stops on it.
    bool IsSelected = false;

    void Awake() override;
    /// Shows the portrait of `unitId`.
    void SetUnit(int unitId);
    /// Fades the outline to fully opaque over 0.25 s.
    void Select();
    /// The outline's opacity, 0 (dark) to 1 (lit).
    float OutlineAlpha() const;
    void SetOutlineAlpha(float alpha);
    /// The outline's running tween; the roulette finishes it before lighting the slot again.
    TweenHandle OutlineTween;

    /// Builds a slot of `size` canvas units under `parent`.
    static LuckyUnitElementUI* Create(Transform* parent, float size);
};
