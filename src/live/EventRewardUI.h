#pragma once
// One row of an event's rewards panel: a level, the potions and gems its first clear pays in the tier,
// and whether the player has cleared it already in that tier.

#include "platform/core/Component.h"
#include "platform/math/Color.h"

class GameObject;
class Image;
class Text;

class EventRewardUI : public Component {
public:
    Text* LevelText = nullptr;
    Text* PrizeText = nullptr;
    Text* GemRewardText = nullptr;
    GameObject* CompletedParent = nullptr;
    GameObject* RewardParent = nullptr;
    Image* BackgroundImage = nullptr;
    Color CompletedBackgroundColor;
    Color DefaultBackgroundColor;

    /// Builds the row under this object (a rect of the panel's list).
    void Build();
    /// "Lvl n", t x n x 10 potions and n gems.
    void SetData(int level, int tier);
    void SetCompleted(bool completed);
};
