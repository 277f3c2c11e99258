#include "shell/PotionsPageUI.h"

#include <string>

#include "economy/BigAmount.h"
#include "economy/GameResources.h"
#include "economy/PotionPurchase.h"
#include "economy/UnitPortraits.h"
#include "economy/UserController.h"
#include "gameui/TabButtonUI.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFactory.h"
#include "shell/MenuSceneController.h"
#include "shell/PotionUnitUpgradeUI.h"

void PotionsPageUI::Build() {
    Transform* page = &GetTransform();
    RectTransform* tabs = UiFactory::CreateRect("UnitTabs", page);
    tabs->SetHorizontalStretch(1.0f, 140, -10, 24, 24);
    auto* layout = tabs->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->Spacing = 18;
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    layout->ChildControlHeight = true;
    layout->ChildForceExpandHeight = true;
    const GameResources* resources = _context.GameResources;
    const int kinds = resources ? resources->TotalUnit() : 0;
    for (int tab = 0; tab < kinds; ++tab) {
        const std::string kind = PotionPurchase::UnitPrefix(*resources, tab);
        Button* button = UiFactory::CreateIconButton("UnitTab" + kind, &tabs->GetTransform(), UnitIcon(tab),
                                                     ButtonStyle::Grey, 130);
        if (Image* face = UiFactory::ButtonFace(button)) face->Shape = ImageShape::Rounded;
        if (auto* edge = button->GetGameObject()->GetComponent<Image>()) edge->Shape = ImageShape::Rounded;
        button->GetGameObject()->AddComponent<TabButtonUI>();
        button->OnClick.Subscribe([this, tab] { SelectUnitTab(tab); }).Release();
        UnitTabButtons.push_back(button);

        ScrollRect* list = UiFactory::CreateScrollList("Potions" + kind, page, 14.0f);
        UiFactory::RectOf(list)->SetStretch(8, 8, 170, 8);
        _pages.push_back(list->GetGameObject());
        ContentTransforms.push_back(&list->Content->GetTransform());
    }
    SelectUnitTab(0);
}

std::vector<const PotionUnitUpgradeData*> PotionsPageUI::GetUnitPotionUpgrades(int unitPageTab) const {
    return PotionPurchase::GetUnitPotionUpgrades(*_context.GameResources, unitPageTab);
}

void PotionsPageUI::CreateAllUnitUpgrades() {
    const GameResources* resources = _context.GameResources;
    const int kinds = resources ? resources->TotalUnit() : 0;
    for (int tab = 0; tab < kinds; ++tab) CreateUnitUpgrades(tab);
}

void PotionsPageUI::CreateUnitUpgrades(int unitPageTab) {
    if (unitPageTab < 0 || unitPageTab >= static_cast<int>(ContentTransforms.size())) return;
    Transform* content = ContentTransforms[static_cast<size_t>(unitPageTab)];
    const std::vector<const PotionUnitUpgradeData*> chain = GetUnitPotionUpgrades(unitPageTab);
    for (size_t order = 0; order < chain.size(); ++order) {
        PotionUnitUpgradeUI::Create(_context, content)
            ->SetData(*chain[order], static_cast<int>(order), order > 0 ? chain[order - 1] : nullptr);
        if (order + 1 < chain.size()) {
            Image* line = UiFactory::CreateImage("Line", content, UiPalette::PANEL_OUTLINE);
            line->GetRectTransform()->SizeDelta = {0, 4};
            line->RaycastTarget = false;
        }
    }
}

void PotionsPageUI::ClearUnitUpgrades(int unitPageTab) {
    if (unitPageTab < 0 || unitPageTab >= static_cast<int>(ContentTransforms.size())) return;
    Transform* content = ContentTransforms[static_cast<size_t>(unitPageTab)];
    // Counting down keeps the remaining indexes valid even if a child leaves the list at once. The
    // separators are children too, so they go with the rows.
    for (int i = content->ChildCount() - 1; i >= 0; --i) {
        GameObject* child = content->GetChild(i)->GetGameObject();
        // Hidden first, so the row is off the page at whatever moment Destroy removes it.
        child->SetActive(false);
        GameObject::Destroy(child);
    }
}

void PotionsPageUI::SelectUnitTab(int unitPageTab) {
    // An invalid tab keeps the current selection, and before Build there is nothing to select.
    if (unitPageTab < 0 || unitPageTab >= static_cast<int>(_pages.size())) return;
    _selectedTab = unitPageTab;
    for (size_t i = 0; i < _pages.size(); ++i) {
        const bool selected = static_cast<int>(i) == unitPageTab;
        _pages[i]->SetActive(selected);
        if (i < UnitTabButtons.size()) {
            if (Image* face = UiFactory::ButtonFace(UnitTabButtons[i]))
                face->SetColor(UiFactory::StyleColor(selected ? ButtonStyle::Gold : ButtonStyle::Grey));
            // The edge is the image on the button object itself, separate from its face, so both
            // need recolouring.
            if (auto* edge = UnitTabButtons[i]->GetGameObject()->GetComponent<Image>())
                edge->SetColor(UiFactory::StyleEdgeColor(selected ? ButtonStyle::Gold : ButtonStyle::Grey));
        }
    }
}

void PotionsPageUI::Update() {
    if (!Input::GetKeyDown(Key::P)) return;
    auto* user = _context.UserController;
    if (user) user->SetPotion(user->GetPotion() + BigAmount(MenuSceneController::DEVELOPER_POTIONS));
}
