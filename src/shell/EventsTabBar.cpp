#include "shell/EventsTabBar.h"
#include "platform/text/Texts.h"

#include "gameui/TabButtonUI.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"

void EventsTabBar::Build() {
    auto* layout = GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->Spacing = 18;
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    layout->ChildControlHeight = true;
    layout->ChildForceExpandHeight = true;
    const char* captions[] = {"events.tab.events", "events.tab.potions"};
    const char* names[] = {"EventsTab", "PotionsTab"};
    for (int i = 0; i < 2; ++i) {
        Button* button = UiFactory::CreateButton(names[i], &GetTransform(), Texts::Get(captions[i]),
                                                 ButtonStyle::Grey, {480, 110});
        button->GetGameObject()->AddComponent<TabButtonUI>();
        // The selected tab cannot be pressed, yet keeps its colour.
        button->DisabledTint = Color::White();
        button->OnClick.Subscribe([this, i] { OnTabBarSelected(i); }).Release();
        Buttons.push_back(button);
    }
}

void EventsTabBar::Start() {
    OnTabBarSelected(static_cast<int>(EventPageTab::EventPage));
}

void EventsTabBar::OnTabBarSelected(int index) {
    // CanvasGroups sets the valid range, so a call made before a page is registered returns
    // without changing anything.
    if (index < 0 || index >= static_cast<int>(CanvasGroups.size())) return;
    _selected = index;
    for (size_t i = 0; i < CanvasGroups.size(); ++i) {
        const bool selected = static_cast<int>(i) == index;
        if (CanvasGroup* group = CanvasGroups[i]) group->SetShown(selected);
        // Pages and Buttons may be shorter than CanvasGroups, so each has its own bounds check.
        if (i < Pages.size() && Pages[i]) Pages[i]->SetActive(selected);
        if (i < Buttons.size()) {
            // Set on every button, not just the chosen one: a tab left earlier has to be switched
            // back on, or it could not be picked a second time.
            Buttons[i]->Interactable = !selected;
            if (Image* face = UiFactory::ButtonFace(Buttons[i]))
                face->SetColor(UiFactory::StyleColor(selected ? ButtonStyle::Gold : ButtonStyle::Grey));
            if (auto* edge = Buttons[i]->GetGameObject()->GetComponent<Image>())
                edge->SetColor(UiFactory::StyleEdgeColor(selected ? ButtonStyle::Gold : ButtonStyle::Grey));
        }
    }
}
