#include "shell/WorkshopUnlockGroupUI.h"
#include "economy/CatalogueTexts.h"
#include "platform/text/Texts.h"

#include "economy/CurrencyIcons.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "economy/WorkshopPurchase.h"
#include "economy/WorkshopUpgradeGroupData.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

WorkshopUnlockGroupUI* WorkshopUnlockGroupUI::Create(const MenuContext& context, Transform* parent) {
    Image* panel = UiFactory::CreatePanel("WorkshopUnlockGroup", parent, UiPalette::PANEL_INSET, 30.0f);
    panel->OutlineColor = UiPalette::GOLD_DARK;
    panel->OutlineWidth = 4.0f;
    panel->GetRectTransform()->SizeDelta = {1040, 210};
    Transform* inside = &panel->GetTransform();
    auto* ui = panel->GetGameObject()->AddComponent<WorkshopUnlockGroupUI>(context);
    Image* lock = UiFactory::CreateIcon("Lock", inside, IconKind::Lock, 90);
    lock->GetRectTransform()->SetFixed(RectTransform::Left, {90, 90}, {40, 0});
    lock->SetColor(UiPalette::GOLD_LIGHT);
    ui->TitleText =
        UiFactory::CreateLabel("Title", inside, "", 42, UiPalette::TEXT_WHITE, TextAlignH::Left, true);
    ui->TitleText->GetRectTransform()->SetStretch(150, 430, 10, 10);
    ui->TitleText->BestFit = true;
    ui->Button = UiFactory::CreateButton("UnlockButton", inside, "", ButtonStyle::Gold, {380, 130});
    UiFactory::RectOf(ui->Button)->SetFixed(RectTransform::Right, {380, 130}, {-30, 0});
    ui->CostText = UiFactory::ButtonLabel(ui->Button);
    ui->CostText->SpriteIcon = CurrencyIcon(Currency::Crown);
    ui->Button->OnClick
        .Subscribe([ui] {
            if (TapGuard.Accept()) ui->OnButtonClicked();
        })
        .Release();
    return ui;
}

void WorkshopUnlockGroupUI::Awake() {
    _crowns = UserController::CrownChanged.Subscribe([this] { UpdateUI(); });
}

void WorkshopUnlockGroupUI::OnDestroy() {
    // CrownChanged is static, so the handler must go before the component does.
    _crowns.Reset();
}

void WorkshopUnlockGroupUI::SetData(const WorkshopUpgradeGroupData& workshopUpgradeGroupData) {
    // Only the address is kept, so the group data must outlive this element.
    _data = &workshopUpgradeGroupData;
    GetGameObject()->Name = "WorkshopUnlockGroup_" + workshopUpgradeGroupData.Title;
    // UpdateUI sets a colour only when the state differs from _enabled, which starts as true. A
    // group that can be unlocked at once would get none without the SetPrice call below.
    UpdateUI();
    // The colour follows the state from the first refresh on.
    UiFactory::SetPrice(CostText, Methods::Notate(_data->Cost, 2), _enabled);
}

void WorkshopUnlockGroupUI::UpdateUI() {
    if (!_data || !_context.EconomyController) return;
    WorkshopPurchase shop(*_context.UserController, *_context.EconomyController, *_context.GameResources);
    if (TitleText)
        TitleText->SetText(
            Texts::Format("workshop.unlock_group", {{"title", CatalogueTexts::Title(*_data)}}));
    const bool enabled = shop.CanUnlock(*_data);
    if (CostText) CostText->SetText("<sprite=0>" + Methods::Notate(_data->Cost, 2));
    // The price colour changes only with the state.
    if (enabled != _enabled && CostText)
        CostText->SetColor(enabled ? UiPalette::PRICE_AFFORDABLE : UiPalette::PRICE_UNAFFORDABLE);
    _enabled = enabled;
    if (Button) Button->Interactable = enabled;
}

void WorkshopUnlockGroupUI::OnButtonClicked() {
    if (!_data || !_context.EconomyController) return;
    WorkshopPurchase shop(*_context.UserController, *_context.EconomyController, *_context.GameResources);
    if (shop.UnlockGroup(*_data) != WorkshopPurchase::Result::Success) {
        UpdateUI();
        return;
    }
    WorkshopGroupElementUnlocked.Raise();
}
