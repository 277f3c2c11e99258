#pragma once
// The events page of the menu (fifth tab): the boss and dungeon events of the week, entered with
// tickets, and beside them, under a second tab, the potions page where their potions are spent.

#include "platform/core/Component.h"

class EventsTabBar;
class MenuSceneController;
class PotionsPageUI;

class EventsPageUI : public Component {
public:
    ::EventsTabBar* EventsTabBar = nullptr;
    PotionsPageUI* PotionsPage = nullptr;

    void Build();
    /// Called by the menu scene when it starts: builds the potion rows of the five unit kinds.
    void Init(MenuSceneController* menu);

private:
    MenuSceneController* _menu = nullptr;
};
