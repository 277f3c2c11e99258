#include "battle/UpgradeButtonUI.h"

#include "battle/UnitUI.h"

#include "battle/GameController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/EconomyController.h"
#include "economy/Methods.h"
#include "gameui/PressButtonUI.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"

namespace {
const char* Caption(UpgradeType type) {
    switch (type) {
        case UpgradeType::Unit:
            return "UNITS";
        case UpgradeType::Power:
            return "POWER";
        case UpgradeType::Health:
            return "HEALTH";
        case UpgradeType::AttackSpeed:
            return "SPEED";
    }
    return "";
}
}  // namespace

UpgradeButtonUI* UpgradeButtonUI::Create(Transform* parent, ::UpgradeType type,
                                         const BattleContextPtr& context) {
    ::Button* button = UiFactory::CreateButton(
        std::string("Upgrade") + UpgradeTypeName(type), parent, "",
        type == ::UpgradeType::Unit ? ButtonStyle::Gold : ButtonStyle::Blue, {205, UnitUI::ROW_HEIGHT});
    GameObject* object = button->GetGameObject();
    auto* ui = object->AddComponent<UpgradeButtonUI>(context);
    ui->UpgradeType = type;
    ui->Button = button;
    ui->PressButtonUI = object->AddComponent<::PressButtonUI>();
    Transform* face = &UiFactory::ButtonFace(button)->GetTransform();
    Text* caption = UiFactory::ButtonLabel(button);
    caption->SetText(Caption(type));
    caption->FontSize = 30;
    // Three rows on the face: what it buys, the value after buying, and the price; the three fill
    // the face at the largest text scale without touching.
    caption->GetRectTransform()->SetHorizontalStretch(1.0f, 44, -1, 6, 6);
    ui->ValueText =
        UiFactory::CreateLabel("Value", face, "", 44, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    ui->ValueText->GetRectTransform()->SetHorizontalStretch(0.5f, 62, 0, 6, 6);
    UiFactory::FitAmount(ui->ValueText);
    ui->CostText =
        UiFactory::CreateLabel("Cost", face, "", 34, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    ui->CostText->GetRectTransform()->SetHorizontalStretch(0.0f, 48, 1, 6, 6);
    UiFactory::FitAmount(ui->CostText);
    return ui;
}

void UpgradeButtonUI::Awake() {
    if (WorldController* world = _context->WorldController)
        _gold = world->GoldChanged.Subscribe([this](BigAmount gold) {
            if (!_playing || _unitId < 0 || !_context->EconomyController) return;
            const BigAmount cost = _context->EconomyController->GetUpgradeCost(_unitId, UpgradeType);
            EnableButton(gold >= cost);
            UpdateUI();
        });
    _state = GameController::StateChanged.Subscribe([this](GameState state) {
        switch (state) {
            case GameState::LevelDataLoaded:
                UpdateUI();
                break;
            case GameState::Playing:
                _playing = true;
                Refresh();
                break;
            case GameState::Paused:
                _playing = false;
                break;
            case GameState::EndGame:
                EnableButton(false);
                _playing = false;
                break;
            default:
                break;
        }
    });
    _display = DisplayOptions::Changed.Subscribe([this] { UpdateUI(); });
    _spawned = Character::CharacterSpawned.Subscribe([this](Character* character) {
        if (UpgradeType != ::UpgradeType::Unit || !character || !character->IsHome) return;
        Refresh();
    });
}

void UpgradeButtonUI::OnDestroy() {
    _gold.Reset();
    _state.Reset();
    _spawned.Reset();
    _hold.Reset();
    _display.Reset();
}

void UpgradeButtonUI::Init(int unitId) {
    _playing = _context->GameController && _context->GameController->CurrentState() == GameState::Playing;
    _unitId = unitId;
    _decimals = UpgradeType == ::UpgradeType::Unit ? 0 : 2;
    if (Button && !_hold.IsActive()) {
        Button->OnClick.Subscribe([this] { OnButtonClicked(); }).Release();
        if (PressButtonUI)
            _hold = PressButtonUI->ButtonHoldDown.Subscribe([this] {
                if (Button->IsInteractable()) OnButtonClicked();
            });
    }
    UpdateUI();
    Refresh();
}

void UpgradeButtonUI::Refresh() {
    auto* world = _context->WorldController;
    auto* economy = _context->EconomyController;
    if (!world || !economy || _unitId < 0) return;
    EnableButton(_playing && world->Gold >= economy->GetUpgradeCost(_unitId, UpgradeType));
}

void UpgradeButtonUI::UpdateUI() {
    auto* economy = _context->EconomyController;
    if (!economy || _unitId < 0) return;
    const BigAmount cost = economy->GetUpgradeCost(_unitId, UpgradeType);
    const BigAmount value = economy->GetUpgradeValue(_unitId, UpgradeType);
    if (ValueText)
        ValueText->SetText(UpgradeType == ::UpgradeType::Unit ? Methods::Notate(value + BigAmount(1), 0)
                                                              : Methods::NotateFloat(value, _decimals));
    if (CostText) CostText->SetText(Methods::NotateGold(cost));
    ShowArmyFull();
}

void UpgradeButtonUI::ShowArmyFull() {
    // A full army is not a price the player cannot pay: the UNITS button says so instead.
    if (UpgradeType != ::UpgradeType::Unit || !CostText || !_context->WorldController || CanSpawnUnit())
        return;
    UiFactory::SetMaxed(CostText, "MAX");
}

bool UpgradeButtonUI::CanSpawnUnit() const {
    auto* world = _context->WorldController;
    return world && world->CanSpawnUnit();
}

void UpgradeButtonUI::EnableButton(bool enabled) {
    if (UpgradeType == ::UpgradeType::Unit) enabled = enabled && CanSpawnUnit();
    _enabled = enabled;
    if (Button) Button->Interactable = enabled;
    if (CostText) CostText->SetColor(enabled ? UiPalette::TEXT_WHITE : DISABLED_COST_COLOR);
    if (UpgradeType == ::UpgradeType::Unit && CostText && CostText->GetText() == "MAX" && CanSpawnUnit())
        UpdateUI();  // room again: back to the price
    ShowArmyFull();
}

void UpgradeButtonUI::OnButtonClicked() {
    auto* world = _context->WorldController;
    if (!world || _unitId < 0) return;
    if (world->BuyUpgrade(_unitId, UpgradeType) != WorldController::PurchaseResult::Success) return;
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    UpgradeButtonClicked.Raise(_unitId, UpgradeType);
}
