#include "shell/PotionUnitUpgradeUI.h"
#include "economy/CatalogueTexts.h"
#include "platform/text/Texts.h"

#include <string>

#include "economy/CurrencyCheck.h"
#include "economy/CurrencyIcons.h"
#include "economy/DescriptionText.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/PotionPurchase.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/PotionUpgrade.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
// The unlock price on the button, and the word that stands there while the row is locked.
constexpr float POTION_UNLOCK_COST_FONT = 50.0f;
constexpr float POTION_LOCKED_FONT = 40.0f;
}  // namespace

PotionUnitUpgradeUI* PotionUnitUpgradeUI::Create(const MenuContext& context, Transform* parent) {
    Image* panel = UiFactory::CreatePanel("PotionUnitUpgrade", parent, UiPalette::PANEL_LIGHT, 30.0f);
    panel->GetRectTransform()->SizeDelta = {1040, 270};
    Transform* inside = &panel->GetTransform();
    auto* ui = panel->GetGameObject()->AddComponent<PotionUnitUpgradeUI>(context);

    RectTransform* bought = UiFactory::CreateStretch("BoughtParent", inside);
    ui->BoughtParent = bought->GetGameObject();
    Transform* b = &bought->GetTransform();
    // Title, level and the two-line text under them each keep to their own band at every text scale.
    ui->TitleText = UiFactory::CreateLabel("Title", b, "", 42, UiPalette::GOLD_LIGHT, TextAlignH::Left, true);
    ui->TitleText->GetRectTransform()->SetHorizontalStretch(1.0f, 66, -16, 36, 390);
    UiFactory::FitLine(ui->TitleText);
    ui->LevelText = UiFactory::CreateLabel("Level", b, "", 30, UiPalette::TEXT_MUTED, TextAlignH::Left);
    ui->LevelText->GetRectTransform()->SetHorizontalStretch(1.0f, 54, -82, 36, 390);
    UiFactory::FitLine(ui->LevelText);
    ui->DesriptionText =
        UiFactory::CreateLabel("Description", b, "", 34, UiPalette::TEXT_WHITE, TextAlignH::Left);
    ui->DesriptionText->GetRectTransform()->SetHorizontalStretch(0.0f, 118, 14, 36, 390);
    ui->DesriptionText->BestFit = true;
    ui->UnlockText = UiFactory::CreateLabel("UnlockText", b, "", 32, UiPalette::TEXT_MUTED, TextAlignH::Left);
    ui->UnlockText->GetRectTransform()->SetHorizontalStretch(0.0f, 118, 14, 36, 390);
    ui->UnlockText->BestFit = true;

    RectTransform* notBought = UiFactory::CreateStretch("NotBoughtParent", inside);
    ui->NotBoughtParent = notBought->GetGameObject();
    Image* lock =
        UiFactory::CreateIcon("Lock", &notBought->GetTransform(), CurrencyIcon(Currency::Potion), 110);
    lock->GetRectTransform()->SetFixed(RectTransform::Left, {110, 110}, {36, 0});
    ui->UnlockTitleText = UiFactory::CreateLabel("UnlockTitle", &notBought->GetTransform(), "", 48,
                                                 UiPalette::TEXT_WHITE, TextAlignH::Left, true);
    ui->UnlockTitleText->GetRectTransform()->SetStretch(170, 390, 20, 20);
    ui->UnlockTitleText->BestFit = true;

    ui->Button = UiFactory::CreateButton("BuyButton", inside, "", ButtonStyle::Green, {330, 130});
    UiFactory::RectOf(ui->Button)->SetFixed(RectTransform::Right, {330, 130}, {-30, 0});
    Transform* face = &UiFactory::ButtonFace(ui->Button)->GetTransform();
    ui->CostText = UiFactory::ButtonLabel(ui->Button);
    ui->CostText->SpriteIcon = CurrencyIcon(Currency::Potion);
    ui->UnlockCostText = UiFactory::CreateLabel("UnlockCost", face, "", POTION_UNLOCK_COST_FONT,
                                                UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    UiFactory::FitAmount(ui->UnlockCostText);
    ui->UnlockCostText->GetRectTransform()->SetStretch(16, 16, 4, 4);
    ui->UnlockCostText->SpriteIcon = CurrencyIcon(Currency::Potion);
    ui->UnlockCostText->BestFit = true;
    ui->Button->OnClick
        .Subscribe([ui] {
            if (ui->_tapGuard.Accept()) ui->OnButtonClicked();
        })
        .Release();
    return ui;
}

void PotionUnitUpgradeUI::Awake() {
    _upgraded = PotionUnitUpgraded.Subscribe([this] { UpdateUI(); });
    // Potions won or added elsewhere recolour the prices.
    _potions = UserController::PotionChanged.Subscribe([this] { UpdateUI(); });
}

// Both events are static and can outlive this row, while their handlers capture this. The
// subscriptions must end here, or a later raise would call into a destroyed object.
void PotionUnitUpgradeUI::OnDestroy() {
    _upgraded.Reset();
    _potions.Reset();
}

// Keeps pointers, not copies, so both data objects must outlive the row. The order counts from 0
// and feeds the price; previousData is null for the first upgrade of a chain.
void PotionUnitUpgradeUI::SetData(const PotionUnitUpgradeData& data, int order,
                                  const PotionUnitUpgradeData* previousData) {
    _data = &data;
    _order = order;
    _previous = previousData;
    GetGameObject()->Name = std::string("PotionUpgrade_") + PotionUpgradeName(data.Upgrade);
    UpdateUI();
}

void PotionUnitUpgradeUI::UpdateUI() {
    if (!_data) return;
    UserController& user = *_context.UserController;
    PotionPurchase potions(user, *_context.GameResources);
    if (TitleText) TitleText->SetText(CatalogueTexts::Title(*_data));
    if (UnlockTitleText)
        UnlockTitleText->SetText(Texts::Format("potions.unlock", {{"title", CatalogueTexts::Title(*_data)}}));

    _available = potions.IsAvailable(*_data);
    const bool bought = potions.IsBought(*_data);
    if (_available) {
        NotBoughtParent->SetActive(!bought);
        BoughtParent->SetActive(bought);
        _level = potions.GetLevel(*_data);
        _price = EconomyController::GetPotionUpgradeCost(_level, _order);
        const std::string price = "<sprite=0>" + Methods::Notate(_price, 2);
        CostText->SetText(price);
        UnlockCostText->FontSize = POTION_UNLOCK_COST_FONT;
        UnlockCostText->SetText(price);
        DesriptionText->GetGameObject()->SetActive(true);
        DesriptionText->SetText(DescriptionText::WithValue(
            CatalogueTexts::Description(*_data),
            Methods::NotateFloat(EconomyController::GetPotionUpgradeValue(_level, *_data), 2)));
        UnlockText->GetGameObject()->SetActive(false);
        // The bought state shows its price on the button; before the first level the unlock price does.
        CostText->GetGameObject()->SetActive(bought);
        UnlockCostText->GetGameObject()->SetActive(!bought);
        if (Button) Button->Interactable = true;
    } else {
        NotBoughtParent->SetActive(false);
        BoughtParent->SetActive(true);
        DesriptionText->GetGameObject()->SetActive(false);
        _level = 0;
        _price = EconomyController::GetPotionUpgradeCost(0, _order);
        if (Button) Button->Interactable = false;
        CostText->GetGameObject()->SetActive(false);
        UnlockCostText->GetGameObject()->SetActive(true);
        // A word, not an amount: a little smaller, so a long one keeps to its line at every text scale.
        UnlockCostText->FontSize = POTION_LOCKED_FONT;
        UnlockCostText->SetText(Texts::Get("potions.locked"));
        UnlockText->GetGameObject()->SetActive(true);
        UnlockText->SetText(
            Texts::Format("potions.unlock_after",
                          {{"title", _previous ? CatalogueTexts::Title(*_previous) : std::string()}}));
    }
    if (LevelText)
        LevelText->SetText(Texts::Format(
            "upgrade.level", {{"level", std::to_string(_level)}, {"max", std::to_string(_data->MaxLevel)}}));
    const bool maxed = _level >= _data->MaxLevel;
    if (maxed) {
        CostText->SetText(Texts::Get("price.maxed"));
        if (Button) Button->Interactable = false;
    }
    const bool affordable = _available && !maxed && user.CanAfford(PotionPurchase::CURRENCY, _price);
    _affordable = affordable;
    const Color color = affordable ? UiPalette::PRICE_AFFORDABLE : UiPalette::PRICE_UNAFFORDABLE;
    CostText->SetColor(maxed ? UiPalette::PRICE_MAXED : color);
    if (_available)
        UnlockCostText->SetColor(color);
    else
        UnlockCostText->SetColor(UiPalette::TEXT_MUTED);
}

void PotionUnitUpgradeUI::OnButtonClicked() {
    if (!_data) return;
    PotionPurchase potions(*_context.UserController, *_context.GameResources);
    // Too few potions or the top level: nothing happens; the red price already says so.
    if (potions.Buy(*_data) != PotionPurchase::Result::Success) return;
    PotionUnitUpgraded.Raise();
}
