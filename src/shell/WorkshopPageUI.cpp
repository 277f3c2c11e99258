#include "shell/WorkshopPageUI.h"

#include "platform/core/GameObject.h"
#include "shell/MenuPageLayout.h"

void WorkshopPageUI::Build() {
    MenuPageLayout::Build(&GetTransform(), "WORKSHOP",
                          "Spend your crowns on lasting upgrades: more gold, more crowns and a stronger "
                          "army in every run.");
}

void WorkshopPageUI::Init(MenuSceneController* menu) {
    _menu = menu;
}
