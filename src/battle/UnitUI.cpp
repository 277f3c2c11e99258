#include "battle/UnitUI.h"

#include "battle/UpgradeButtonUI.h"
#include "core/ControllerManager.h"
#include "economy/GameResources.h"
#include "platform/core/GameObject.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

UnitUI* UnitUI::Create(Transform* parent) {
    RectTransform* card = UiFactory::CreateStretch("UnitCard", parent);
    auto* ui = card->GetGameObject()->AddComponent<UnitUI>();
    ui->TitleText = UiFactory::CreateLabel("Title", &card->GetTransform(), "", 44, UiPalette::Gold,
                                           TextAlignH::Left, true);
    ui->TitleText->GetRectTransform()->SetHorizontalStretch(1.0f, 50, 0, 30, 30);
    RectTransform* row = UiFactory::CreateStretch("Buttons", &card->GetTransform());
    row->SetStretch(20, 20, 56, 14);
    auto* layout = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->Spacing = 20;
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    layout->ChildControlHeight = true;
    layout->ChildForceExpandHeight = true;
    for (UpgradeType type :
         {UpgradeType::Unit, UpgradeType::Power, UpgradeType::Health, UpgradeType::AttackSpeed})
        ui->UpgradeButtonUIs.push_back(UpgradeButtonUI::Create(&row->GetTransform(), type));
    return ui;
}

void UnitUI::Init(int unitId) {
    _unitId = unitId;
    auto* resources = ControllerManager::Instance ? ControllerManager::Instance->GameResources : nullptr;
    if (resources && TitleText) TitleText->SetText(resources->GetUnitData(unitId).Name);
    for (auto* button : UpgradeButtonUIs) button->Init(unitId);
}
