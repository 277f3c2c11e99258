#include "shell/WorkshopUpgradeElementUI.h"
#include "economy/CatalogueTexts.h"
#include "platform/text/Texts.h"

#include <string>

#include "economy/CurrencyIcons.h"
#include "economy/DescriptionText.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "economy/WorkshopPurchase.h"
#include "economy/WorkshopUpgrade.h"
#include "economy/WorkshopUpgradeData.h"
#include "gameui/PWPopupController.h"
#include "gameui/PressButtonUI.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AnalyticsController.h"
#include "shell/WorkshopInformationPopup.h"

WorkshopUpgradeElementUI* WorkshopUpgradeElementUI::Create(const MenuContext& context, Transform* parent) {
    Image* panel = UiFactory::CreatePanel("WorkshopUpgradeElement", parent, UiPalette::PANEL_LIGHT, 30.0f);
    panel->GetRectTransform()->SizeDelta = {516, 360};
    Transform* inside = &panel->GetTransform();
    auto* ui = panel->GetGameObject()->AddComponent<WorkshopUpgradeElementUI>(context);

    ui->TitleText =
        UiFactory::CreateLabel("Title", inside, "", 38, UiPalette::GOLD_LIGHT, TextAlignH::Left, true);
    ui->TitleText->GetRectTransform()->SetHorizontalStretch(1.0f, 66, -16, 26, 110);
    UiFactory::FitLine(ui->TitleText);
    ui->LevelText = UiFactory::CreateLabel("Level", inside, "", 30, UiPalette::TEXT_MUTED, TextAlignH::Left);
    ui->LevelText->GetRectTransform()->SetHorizontalStretch(1.0f, 54, -82, 26, 110);
    UiFactory::FitLine(ui->LevelText);
    // Between the level line and the buy button, with room for the largest text scale.
    ui->ValueText =
        UiFactory::CreateLabel("Value", inside, "", 56, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    ui->ValueText->GetRectTransform()->SetHorizontalStretch(1.0f, 90, -137, 20, 20);
    UiFactory::FitLine(ui->ValueText);

    ui->InformationButton =
        UiFactory::CreateIconButton("InformationButton", inside, IconKind::None, ButtonStyle::Blue, 84);
    UiFactory::RectOf(ui->InformationButton)->SetFixed(RectTransform::TopRight, {84, 84}, {-18, -18});
    // A letter instead of a picture on its face.
    if (Transform* glyph = UiFactory::ButtonFace(ui->InformationButton)->GetTransform().Find("Icon"))
        glyph->GetGameObject()->SetActive(false);
    Text* info =
        UiFactory::CreateLabel("Label", &UiFactory::ButtonFace(ui->InformationButton)->GetTransform(), "i",
                               52, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    info->GetRectTransform()->SetStretch();
    ui->InformationButton->OnClick.Subscribe([ui] { ui->OnInformationButtonClicked(); }).Release();

    ui->Button = UiFactory::CreateButton("BuyButton", inside, "", ButtonStyle::Green, {440, 110});
    UiFactory::RectOf(ui->Button)->SetFixed(RectTransform::Bottom, {440, 110}, {0, 22});
    ui->CostText = UiFactory::ButtonLabel(ui->Button);
    ui->CostText->SpriteIcon = CurrencyIcon(Currency::Crown);
    ui->CostText->FontSize = 50;
    ui->PressButtonUI = ui->Button->GetGameObject()->AddComponent<::PressButtonUI>();
    ui->Button->OnClick.Subscribe([ui] { ui->OnTapped(); }).Release();
    ui->_hold = ui->PressButtonUI->ButtonHoldDown.Subscribe([ui] {
        if (!ui->Button->IsInteractable()) return;
        ui->_repeatedThisPress = true;
        ui->OnUpgradeButtonClicked();
    });
    return ui;
}

void WorkshopUpgradeElementUI::Awake() {
    _crowns = UserController::CrownChanged.Subscribe([this] { UpdateUI(); });
}

void WorkshopUpgradeElementUI::OnDestroy() {
    _crowns.Reset();
    _hold.Reset();
}

void WorkshopUpgradeElementUI::Update() {
    const bool pressed = PressButtonUI && PressButtonUI->IsPressed();
    // Only the change from released to pressed clears the flag. If a hold's last purchase disables
    // the button, its release may bring no click to use the flag up, and the next real tap would
    // be lost.
    if (pressed && !_wasPressed) _repeatedThisPress = false;
    _wasPressed = pressed;
}

void WorkshopUpgradeElementUI::SetData(const WorkshopUpgradeData& workshopUpgradeData, int index, int level) {
    // Only the address is kept, so the upgrade data must outlive this element.
    _data = &workshopUpgradeData;
    _index = index;
    // Holds only until UpdateUI reads the current level; it remains when a controller is missing
    // and UpdateUI returns early.
    _level = level;
    GetGameObject()->Name =
        std::string("WorkshopUpgrade_") + WorkshopUpgradeName(workshopUpgradeData.WorkshopUpgrade);
    UpdateUI();
}

void WorkshopUpgradeElementUI::UpdateUI() {
    if (!_data || !_context.EconomyController) return;
    WorkshopPurchase shop(*_context.UserController, *_context.EconomyController, *_context.GameResources);
    _level = shop.GetLevel(*_data);
    const BigAmount value = EconomyController::GetWorkshopUpgradeValue(_level, *_data);
    if (ValueText)
        ValueText->SetText(DescriptionText::WithValue(_data->ValueFormat, Methods::NotateFloat(value, 2)));
    if (TitleText) TitleText->SetText(CatalogueTexts::Title(*_data));
    if (LevelText)
        LevelText->SetText(Texts::Format(
            "upgrade.level", {{"level", std::to_string(_level)}, {"max", std::to_string(_data->MaxLevel)}}));
    if (_level < _data->MaxLevel) {
        const BigAmount price = *shop.GetUpgradeCost(*_data);
        _enabled = shop.CanBuy(*_data);
        UiFactory::SetPrice(CostText, Methods::Notate(price, 2), _enabled);
    } else {
        _enabled = false;
        UiFactory::SetMaxed(CostText);
    }
    if (Button) Button->Interactable = _enabled;
}

void WorkshopUpgradeElementUI::OnTapped() {
    // The release that ends a held, repeating press is not one more purchase.
    if (_repeatedThisPress) {
        // Used up by one click, so the next tap can buy again.
        _repeatedThisPress = false;
        return;
    }
    if (!_tapGuard.Accept()) return;
    OnUpgradeButtonClicked();
}

void WorkshopUpgradeElementUI::OnUpgradeButtonClicked() {
    if (!_data || !_context.EconomyController) return;
    WorkshopPurchase shop(*_context.UserController, *_context.EconomyController, *_context.GameResources);
    AnalyticsController* analytics = _context.AnalyticsController;
    shop.UpgradeBought = [analytics](const WorkshopUpgradeData& upgrade, int newLevel) {
        if (analytics) analytics->SendWorkshopUpgradeEvent(upgrade.WorkshopUpgrade, newLevel);
    };
    // Too few crowns or the top level: nothing happens; the red price already says so.
    if (shop.BuyUpgrade(*_data) != WorkshopPurchase::Result::Success) UpdateUI();
}

void WorkshopUpgradeElementUI::OnInformationButtonClicked() {
    if (!_data) return;
    _context.PopupController->Show<WorkshopInformationPopup>(nullptr, _data);
}
