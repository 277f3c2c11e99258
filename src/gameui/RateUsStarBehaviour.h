#pragma once
// One star of the rating popup: tapping it raises StarClicked with its id; its lit look (a gold
// star over the grey one) is shown or hidden by the popup, and hidden whenever the star is
// disabled.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Transform;

class RateUsStarBehaviour : public Component {
public:
    /// 1 to 5.
    int StarId = 0;
    /// Raised with StarId when the star is tapped.
    Event<int> StarClicked;
    /// The lit look, shown over the unlit star.
    GameObject* LitObject = nullptr;

    /// A tappable star of `size` under `parent`.
    static RateUsStarBehaviour* Create(Transform* parent, int starId, float size);

    void SetLit(bool lit);
    bool IsLit() const;
    void OnDisable() override;
};
