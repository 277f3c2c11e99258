#pragma once
// Controls a whole subtree at once: its alpha multiplies down the tree, `Interactable` false
// makes every button below it ignore the pointer, and `BlocksRaycasts` false lets hits pass
// through the subtree to whatever is behind it.

#include "platform/core/Component.h"

class GameObject;

class CanvasGroup final : public Component {
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    /// Stops the walk up: groups above this one do not apply to its subtree.
    bool IgnoreParentGroups = false;

    void SetAlpha(float alpha) { Alpha = alpha; }
    /// Sets alpha, interactable and blocks-raycasts together (showing or hiding a page).
    void SetShown(bool shown);

    /// Product of the alphas of the enabled groups on `object` and above it.
    static float AlphaOf(const GameObject* object);
    static bool InteractableOf(const GameObject* object);
    static bool BlocksRaycastsOf(const GameObject* object);
};
