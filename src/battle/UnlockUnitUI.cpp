#include "battle/UnlockUnitUI.h"

#include "economy/GameResources.h"
#include "economy/UnitData.h"
#include "economy/UnitPortraits.h"
#include "platform/core/GameObject.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

UnlockUnitUI* UnlockUnitUI::Create(Transform* parent, const BattleContextPtr& context) {
    Image* card = UiFactory::CreatePanel("UnlockUnitUI", parent, UiPalette::PANEL_LIGHT, 32.0f);
    card->GetRectTransform()->SizeDelta = {380, 620};
    auto* element = card->GetGameObject()->AddComponent<LayoutElement>();
    element->PreferredWidth = 380;
    element->PreferredHeight = 620;
    Transform* inside = &card->GetTransform();
    auto* ui = card->GetGameObject()->AddComponent<UnlockUnitUI>(context);

    Image* frame = UiFactory::CreatePanel("PortraitFrame", inside, UiPalette::PANEL_INSET, 28.0f);
    frame->GetRectTransform()->SetFixed(RectTransform::Top, {220, 220}, {0, -24});
    ui->IconImage = UiFactory::CreateIcon("IconImage", &frame->GetTransform(), IconKind::None, 180);
    ui->IconImage->GetRectTransform()->SetStretch(20, 20, 20, 20);
    ui->NameText =
        UiFactory::CreateLabel("NameText", inside, "", 52, UiPalette::GOLD, TextAlignH::Center, true);
    ui->NameText->GetRectTransform()->SetHorizontalStretch(1.0f, 70, -262, 16, 16);
    ui->NameText->BestFit = true;
    ui->DescriptionText =
        UiFactory::CreateLabel("DescriptionText", inside, "", 32, UiPalette::TEXT_MUTED, TextAlignH::Center);
    ui->DescriptionText->GetRectTransform()->SetStretch(24, 24, 340, 160);
    ui->DescriptionText->BestFit = true;
    ui->DescriptionText->MinFontSize = 20;
    ui->Button = UiFactory::CreateButton("SelectButton", inside, Texts::Get("unlock.choose"),
                                         ButtonStyle::Green, {300, 120});
    UiFactory::RectOf(ui->Button)->SetFixed(RectTransform::Bottom, {300, 120}, {0, 24});
    ui->Button->OnClick.Subscribe([ui] { ui->OnButtonClicked(); }).Release();
    return ui;
}

void UnlockUnitUI::Init(int unitId) {
    _unitId = unitId;
    GetGameObject()->Name = "UnlockUnitUI" + std::to_string(unitId);
    const GameResources* resources = _context->GameResources;
    if (resources->HasUnitData(unitId)) {
        const UnitData& data = resources->GetUnitData(unitId);
        if (NameText) NameText->SetText(data.Name);
        if (DescriptionText) DescriptionText->SetText(data.Description);
    }
    if (IconImage) IconImage->Icon = UnitIcon(unitId);
}

void UnlockUnitUI::OnButtonClicked() {
    // A press before Init raises -1, the starting value of the id.
    UnitSelected.Raise(_unitId);
}
