#pragma once
// One dot of an event's progress strip: lit in the event's colour for a level cleared in the tier.

#include "platform/core/Component.h"
#include "platform/math/Color.h"

class Image;

class EventProgressUI : public Component {
public:
    /// The colour of a level not cleared yet: grey 221, opacity 221 of 255.
    static constexpr Color PENDING_COLOR = Color::Rgb8(221, 221, 221, 221);

    ::Image* Image = nullptr;

    /// Builds the dot under this object.
    void Build();
    void SetColor(const Color& color);
};
