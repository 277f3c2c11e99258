#include "gameui/UnitTabBar.h"

#include <string>

#include "economy/UnitPortraits.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFactory.h"

UnitTabBar* UnitTabBar::Create(Transform* parent, float tabSize) {
    RectTransform* root = UiFactory::CreateStretch("UnitTabBar", parent);
    auto* bar = root->GetGameObject()->AddComponent<UnitTabBar>();

    RectTransform* tabs = UiFactory::CreateRect("Tabs", &root->GetTransform());
    tabs->SetHorizontalStretch(1.0f, tabSize, 0, 10, 10);
    auto* row = tabs->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    row->Spacing = 16;
    row->ChildAlignment = TextAnchor::MiddleCenter;
    for (int i = 0; i < UNIT_PAGE_TAB_COUNT; ++i) {
        Button* tab = UiFactory::CreateIconButton("Tab" + std::to_string(i), &tabs->GetTransform(),
                                                  UnitIcon(i), ButtonStyle::Blue, tabSize);
        tab->OnClick.Subscribe([bar, i] { bar->OnTabBarSelected(i); }).Release();
        bar->Buttons.push_back(tab);
    }

    RectTransform* view = UiFactory::CreateRect("ScrollRect", &root->GetTransform());
    // The scroll view starts 20 units below the tabs: 170 from the top with the default tab size
    // of 150.
    view->SetStretch(0, 0, tabSize + 20, 0);
    // The leading :: is needed because the member named ScrollRect hides the class of that name.
    bar->ScrollRect = view->GetGameObject()->AddComponent<::ScrollRect>();
    RectTransform* viewport = UiFactory::CreateStretch("Viewport", &view->GetTransform());
    viewport->GetGameObject()->AddComponent<RectMask>();
    bar->ScrollRect->Viewport = viewport;
    for (int i = 0; i < UNIT_PAGE_TAB_COUNT; ++i) {
        RectTransform* page = UiFactory::CreateStretch("Page" + std::to_string(i), &viewport->GetTransform());
        // Both anchors lie on the viewport's top edge, so a page takes its width from the viewport
        // but has zero height until its owner sets one. The pivot at the top makes it grow
        // downwards.
        page->AnchorMin = {0, 1};
        page->AnchorMax = {1, 1};
        page->Pivot = {0.5f, 1};
        page->SizeDelta = {0, 0};
        bar->Pages.push_back(page->GetGameObject());
    }
    return bar;
}

// Selecting here rather than in Create gives the owner time to subscribe and fill the pages first.
void UnitTabBar::Start() {
    OnTabBarSelected(0);
}

// A bad index returns before anything changes, so the previous selection stays. Null entries in
// either list are skipped.
void UnitTabBar::OnTabBarSelected(int index) {
    if (index < 0 || index >= static_cast<int>(Buttons.size()) || index >= static_cast<int>(Pages.size())) {
        Log::Error("UnitTabBar: no tab " + std::to_string(index));
        return;
    }
    _selected = index;
    for (int i = 0; i < static_cast<int>(Buttons.size()); ++i)
        if (Buttons[static_cast<size_t>(i)]) Buttons[static_cast<size_t>(i)]->Interactable = i != index;
    for (int i = 0; i < static_cast<int>(Pages.size()); ++i)
        if (Pages[static_cast<size_t>(i)]) Pages[static_cast<size_t>(i)]->SetActive(i == index);
    if (ScrollRect) {
        GameObject* page = Pages[static_cast<size_t>(index)];
        ScrollRect->Content = page ? page->GetComponent<RectTransform>() : nullptr;
        // Stops any scrolling still under way, so that momentum from the old page does not carry
        // over to the new one.
        ScrollRect->StopMovement();
    }
    // Raised last, so listeners find the new page already active. The event is static and carries
    // only the page, so it does not tell which bar was used.
    TabBarSelected.Raise(static_cast<UnitPageTab>(index));
}
