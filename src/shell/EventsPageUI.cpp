#include "shell/EventsPageUI.h"

#include "platform/core/GameObject.h"
#include "shell/MenuPageLayout.h"

void EventsPageUI::Build() {
    MenuPageLayout::Build(&GetTransform(), "EVENTS",
                          "The boss and dungeon events open here on their days of the week; enter them "
                          "with tickets to win potions and gems.");
}

void EventsPageUI::Init(MenuSceneController* menu) {
    _menu = menu;
}
