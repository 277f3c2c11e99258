#pragma once
// The workshop page of the menu (fourth tab): permanent upgrades bought with crowns.

#include "platform/core/Component.h"

class MenuSceneController;

class WorkshopPageUI : public Component {
public:
    void Build();
    void Init(MenuSceneController* menu);

private:
    MenuSceneController* _menu = nullptr;
};
