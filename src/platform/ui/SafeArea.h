#pragma once
// Insets its rect transform to the window's safe area (notches, rounded corners), so that the
// screens placed under it stay clear of them. Applied in every layout pass.

#include "platform/core/Component.h"
#include "platform/ui/LayoutController.h"

class SafeArea : public Component, public LayoutController {
public:
    void ApplyLayout(const Canvas& canvas) override;
};
