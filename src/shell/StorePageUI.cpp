#include "shell/StorePageUI.h"

#include "platform/core/GameObject.h"
#include "shell/MenuPageLayout.h"

void StorePageUI::Build() {
    ContentTransform = MenuPageLayout::Build(&GetTransform(), "STORE",
                                             "Gems, tickets, the starter and epic packs and faster game "
                                             "speed will be sold here.");
}
