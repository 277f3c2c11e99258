#pragma once
// The events page of the menu (fifth tab): the boss and dungeon events of the week, entered with
// tickets.

#include "platform/core/Component.h"

class MenuSceneController;

class EventsPageUI : public Component {
public:
    void Build();
    void Init(MenuSceneController* menu);

private:
    MenuSceneController* _menu = nullptr;
};
