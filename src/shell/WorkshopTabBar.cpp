#include "shell/WorkshopTabBar.h"
#include "platform/text/Texts.h"

#include "gameui/TabButtonUI.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void WorkshopTabBar::Build() {
    Transform* bar = &GetTransform();
    auto* layout = GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->Spacing = 18;
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    layout->ChildControlHeight = true;
    layout->ChildForceExpandHeight = true;
    for (int i = 0; i < 3; ++i) {
        const auto category = static_cast<WorkshopCategory>(i);
        const std::string caption = Texts::Get(std::string("workshop.tab.") + WorkshopCategoryName(category));
        Button* button = UiFactory::CreateButton(std::string("Tab") + WorkshopCategoryName(category), bar,
                                                 caption, ButtonStyle::Grey, {320, 110});
        button->GetGameObject()->AddComponent<TabButtonUI>();
        button->OnClick.Subscribe([this, i] { OnTabBarSelected(i); }).Release();
        Buttons.push_back(button);
    }
}

void WorkshopTabBar::OnTabBarSelected(int index) {
    // The limit is the number of pages, so a tap before the pages are added changes nothing and
    // raises nothing.
    if (index < 0 || index >= static_cast<int>(Pages.size())) return;
    _selected = index;
    for (size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i]) Pages[i]->SetActive(static_cast<int>(i) == index);
    for (size_t i = 0; i < Buttons.size(); ++i) {
        const bool selected = static_cast<int>(i) == index;
        if (Image* face = UiFactory::ButtonFace(Buttons[i]))
            face->SetColor(UiFactory::StyleColor(selected ? ButtonStyle::Gold : ButtonStyle::Grey));
        if (auto* edge = Buttons[i]->GetGameObject()->GetComponent<Image>())
            edge->SetColor(UiFactory::StyleEdgeColor(selected ? ButtonStyle::Gold : ButtonStyle::Grey));
    }
    // Raised last, so listeners already see the new page and SelectedIndex.
    TabBarSelected.Raise(static_cast<WorkshopCategory>(index));
}
