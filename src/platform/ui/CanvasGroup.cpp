/*
 * Answers what the canvas groups on an object and above it add up to. The three queries share
 * WalkGroups, which climbs the parents and visits enabled groups; without any, the results are 1
 * and true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

void CanvasGroup::SetShown(bool shown) {
    Alpha = shown ? 1.0f : 0.0f;
    Interactable = shown;
    BlocksRaycasts = shown;
}

namespace {
template <class F>
void WalkGroups(const GameObject* object, F&& visit) {
    for (const Transform* t = object ? &object->GetTransform() : nullptr; t; t = t->Parent()) {
        bool stop = false;
        for (auto* g : t->GetGameObject()->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            visit(*g);
            // The stop takes effect only after all groups on this object are visited, so component
            // order does not matter. Disabled groups neither count nor stop the climb.
            stop = stop || g->IgnoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject* object) {
    float alpha = 1.0f;
    WalkGroups(object, [&](const CanvasGroup& g) { alpha *= g.Alpha; });
    return alpha;
}

bool CanvasGroup::InteractableOf(const GameObject* object) {
    bool ok = true;
    WalkGroups(object, [&](const CanvasGroup& g) { ok = ok && g.Interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject* object) {
    bool ok = true;
    WalkGroups(object, [&](const CanvasGroup& g) { ok = ok && g.BlocksRaycasts; });
    return ok;
}
