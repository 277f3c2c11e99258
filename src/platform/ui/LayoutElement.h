#pragma once
// Tells the layout group above an element what size it prefers, or to leave it alone.
// A negative preferred size means "use the element's current size".

#include "platform/core/Component.h"

class LayoutElement : public Component {
public:
    float PreferredWidth = -1.0f;
    float PreferredHeight = -1.0f;
    /// Share of the spare room this element takes when its group expands children (0 = none).
    float FlexibleWidth = 0.0f;
    float FlexibleHeight = 0.0f;
    bool IgnoreLayout = false;
};
