#pragma once
// A filled shape: plain or rounded rectangle (with outline and drop shadow), circle, or one of
// the procedural icons, tinted by the colour. A fill amount cuts it horizontally, vertically or
// radially (360 degrees from an origin), for bars and cooldowns.

#include "platform/math/Vector2.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IconKind.h"

enum class ImageShape { Rect, Rounded, Circle };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
/// Where the fill starts: Left/Right for horizontal, Bottom/Top for vertical, any for radial.
enum class FillOrigin { Left, Right, Bottom, Top };

class Image final : public Graphic {
public:
    ImageShape Shape = ImageShape::Rect;
    float CornerRadius = 0.0f;  ///< canvas units, for Rounded
    Color OutlineColor = Color::Clear();
    float OutlineWidth = 0.0f;
    /// A copy of the shape drawn under it, offset (canvas units, y up), when its alpha is above 0.
    Color ShadowColor = Color::Clear();
    Vector2 ShadowOffset{0.0f, -6.0f};
    /// Drawn instead of the shape when set; fits the rect keeping a square aspect.
    IconKind Icon = IconKind::None;

    FillMethod Fill = FillMethod::None;
    float FillAmount = 1.0f;  ///< 0..1
    FillOrigin Origin = FillOrigin::Left;
    bool Clockwise = true;  ///< radial only

    void SetFillAmount(float amount);
    void OnDraw(const UiDrawContext& context) override;
};
