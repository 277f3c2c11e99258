#pragma once
// The cards page of the menu (second tab): draw cards with gems and equip them in slots.
// Raises NotEnoughGem when a draw is refused for want of gems, which sends the player to the store.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class MenuSceneController;

class CardPageUI : public Component {
public:
    static inline Event<> NotEnoughGem;

    void Build();
    void Init(MenuSceneController* menu);

private:
    MenuSceneController* _menu = nullptr;
};
