#include "shell/EventsPageUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "shell/EventsTabBar.h"
#include "shell/MenuPageLayout.h"
#include "shell/PotionsPageUI.h"

void EventsPageUI::Build() {
    Transform* page = &GetTransform();
    RectTransform* tabs = UiFactory::CreateRect("EventsTabBar", page);
    // Below the top bar's page title.
    tabs->SetHorizontalStretch(1.0f, 110, -100, 24, 24);
    EventsTabBar = tabs->GetGameObject()->AddComponent<::EventsTabBar>();
    EventsTabBar->Build();

    RectTransform* events = UiFactory::CreateStretch("EventsContent", page);
    events->SetStretch(0, 0, 220, 0);
    EventsTabBar->CanvasGroups.push_back(events->GetGameObject()->AddComponent<CanvasGroup>());
    MenuPageLayout::Build(&events->GetTransform(), "EVENTS",
                          "The boss and dungeon events open here on their days of the week; enter them "
                          "with tickets to win potions and gems.");

    RectTransform* potions = UiFactory::CreateStretch("PotionsPage", page);
    potions->SetStretch(0, 0, 220, 0);
    EventsTabBar->CanvasGroups.push_back(potions->GetGameObject()->AddComponent<CanvasGroup>());
    PotionsPage = potions->GetGameObject()->AddComponent<PotionsPageUI>();
    PotionsPage->Build();
    EventsTabBar->OnTabSelected(static_cast<int>(EventPageTab::EventPage));
}

void EventsPageUI::Init(MenuSceneController* menu) {
    _menu = menu;
    if (PotionsPage) PotionsPage->CreateAllUnitUpgrades();
}
