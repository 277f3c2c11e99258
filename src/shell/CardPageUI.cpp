#include "shell/CardPageUI.h"

#include "platform/core/GameObject.h"
#include "shell/MenuPageLayout.h"

void CardPageUI::Build() {
    MenuPageLayout::Build(&GetTransform(), "CARDS",
                          "Draw cards with gems and equip them in your slots; every card makes part of "
                          "your army stronger in each run.");
}

void CardPageUI::Init(MenuSceneController* menu) {
    _menu = menu;
}
