#include "battle/UpgradeButtonUI.h"

#include <cmath>
#include "battle/UnitUI.h"

#include "battle/GameController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/BuyAmount.h"
#include "economy/EconomyController.h"
#include "economy/Methods.h"
#include "economy/SettingsController.h"
#include "gameui/PressButtonUI.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/text/Texts.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"

namespace {
std::string Caption(UpgradeType type) {
    switch (type) {
        case UpgradeType::Unit:
            return Texts::Get("upgrade.units");
        case UpgradeType::Power:
            return Texts::Get("upgrade.power");
        case UpgradeType::Health:
            return Texts::Get("upgrade.health");
        case UpgradeType::AttackSpeed:
            return Texts::Get("upgrade.speed");
    }
    return "";
}

ButtonStyle StyleOf(UpgradeType type) {
    return type == UpgradeType::Unit ? ButtonStyle::Gold : ButtonStyle::Blue;
}

/// How much the button grows at the top of its pulse.
constexpr float PULSE_GROWTH = 0.08f;
/// The greyed-out look's tint when the button is not interactable: the grey face is the dimming already.
constexpr Color OUT_OF_REACH_TINT{0.9f, 0.9f, 0.92f, 1.0f};
}  // namespace

UpgradeButtonUI* UpgradeButtonUI::Create(Transform* parent, ::UpgradeType type,
                                         const BattleContextPtr& context) {
    ::Button* button = UiFactory::CreateButton(std::string("Upgrade") + UpgradeTypeName(type), parent, "",
                                               StyleOf(type), {205, UnitUI::ROW_HEIGHT});
    GameObject* object = button->GetGameObject();
    auto* ui = object->AddComponent<UpgradeButtonUI>(context);
    ui->UpgradeType = type;
    ui->Button = button;
    button->DisabledTint = OUT_OF_REACH_TINT;
    ui->PressButtonUI = object->AddComponent<::PressButtonUI>();
    Transform* face = &UiFactory::ButtonFace(button)->GetTransform();
    Text* caption = UiFactory::ButtonLabel(button);
    caption->SetText(Caption(type));
    caption->FontSize = 30;
    // Three rows on the face: what it buys, the value after buying, and the price; the three fill
    // the face at the largest text scale without touching.
    ui->CaptionText = caption;
    caption->GetRectTransform()->SetHorizontalStretch(1.0f, 44, -1, 6, 6);
    ui->ValueText =
        UiFactory::CreateLabel("Value", face, "", 40, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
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
        _gold = world->GoldChanged.Subscribe([this](BigAmount) {
            if (!_playing || _unitId < 0 || !_context->EconomyController) return;
            Refresh();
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
                UpdateUI();  // the gold may have moved while paused, and the total price with it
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
        UpdateUI();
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
    if (Button && !_hold.IsActive()) {
        Button->OnClick.Subscribe([this] { Buy(false); }).Release();
        if (PressButtonUI)
            _hold = PressButtonUI->ButtonHoldDown.Subscribe([this] {
                if (Button->IsInteractable()) Buy(true);
            });
    }
    UpdateUI();
    Refresh();
}

int UpgradeButtonUI::LevelCap() const {
    const SettingsController* settings = _context->SettingsController;
    return BuyAmounts::LevelCap(settings ? settings->BuyAmount() : BuyAmount::One);
}

void UpgradeButtonUI::OnBuyAmountChanged() {
    Refresh();
    UpdateUI();
}

void UpgradeButtonUI::Refresh() {
    auto* world = _context->WorldController;
    if (!world || !_context->EconomyController || _unitId < 0) return;
    EnableButton(_playing && world->QuoteUpgrade(_unitId, UpgradeType, LevelCap()).Levels > 0);
}

std::string UpgradeButtonUI::GainText(::UpgradeType type, const BigAmount& gain) {
    if (type == ::UpgradeType::Unit)
        return Texts::Format(gain > BigAmount(1) ? "upgrade.gain.units" : "upgrade.gain.unit",
                             {{"amount", Methods::Notate(gain, 0)}});
    // Small gains keep their decimals (speed grows by hundredths); from 100 on whole amounts read best.
    const int decimals = gain < BigAmount(10) ? 2 : gain < BigAmount(100) ? 1 : 0;
    const std::string amount =
        decimals == 0 ? Methods::Notate(gain, 2) : Methods::NotateFloat(gain, decimals);
    const char* key = type == ::UpgradeType::Power    ? "upgrade.gain.power"
                      : type == ::UpgradeType::Health ? "upgrade.gain.health"
                                                      : "upgrade.gain.speed";
    return Texts::Format(key, {{"amount", amount}});
}

void UpgradeButtonUI::UpdateUI() {
    auto* world = _context->WorldController;
    if (!world || !_context->EconomyController || _unitId < 0) return;
    const RunShop::UpgradeQuote quote = world->QuoteUpgrade(_unitId, UpgradeType, LevelCap());
    if (ValueText) ValueText->SetText(GainText(UpgradeType, quote.Gain));
    if (CostText) CostText->SetText(Methods::NotateGold(quote.Cost));
    ApplyLook();
    ShowArmyFull();
}

void UpgradeButtonUI::ShowArmyFull() {
    // A full army is not a price the player cannot pay: the UNITS button says so instead.
    if (UpgradeType != ::UpgradeType::Unit || !CostText || !_context->WorldController || CanSpawnUnit())
        return;
    CostText->SetText(Texts::Get("upgrade.full"));
    CostText->SetColor(DISABLED_COST_COLOR);
}

bool UpgradeButtonUI::CanSpawnUnit() const {
    auto* world = _context->WorldController;
    return world && world->CanSpawnUnit();
}

void UpgradeButtonUI::ApplyLook() {
    // Within reach: the kind's colour and a white price. Out of reach: grey face, muted texts.
    const ButtonStyle style = _enabled ? StyleOf(UpgradeType) : ButtonStyle::Grey;
    if (Image* face = UiFactory::ButtonFace(Button)) face->SetColor(UiFactory::StyleColor(style));
    if (Image* edge = Button ? Button->GetGameObject()->GetComponent<Image>() : nullptr)
        edge->SetColor(UiFactory::StyleEdgeColor(style));
    const Color text = _enabled ? UiPalette::TEXT_WHITE : UiPalette::PRICE_OUT_OF_REACH;
    if (CaptionText) CaptionText->SetColor(text);
    if (ValueText) ValueText->SetColor(text);
    if (CostText) CostText->SetColor(_enabled ? UiPalette::PRICE_AFFORDABLE : DISABLED_COST_COLOR);
}

void UpgradeButtonUI::EnableButton(bool enabled) {
    if (UpgradeType == ::UpgradeType::Unit) enabled = enabled && CanSpawnUnit();
    // Coming within reach while playing invites a tap.
    if (enabled && !_enabled && _playing && !DisplayOptions::ReducedMotion)
        _pulseStart = Time::TimeSinceStart();
    _enabled = enabled;
    if (Button) Button->Interactable = enabled;
    ApplyLook();
    if (UpgradeType == ::UpgradeType::Unit && CostText && CostText->GetText() == Texts::Get("upgrade.full") &&
        CanSpawnUnit())
        UpdateUI();  // room again: back to the price
    ShowArmyFull();
}

void UpgradeButtonUI::Update() {
    if (_pulseStart < 0.0) return;
    const double t = (Time::TimeSinceStart() - _pulseStart) / PULSE_SECONDS;
    float scale = 1.0f;
    if (t >= 1.0 || !_enabled) {
        _pulseStart = -1.0;
    } else {
        scale = 1.0f + PULSE_GROWTH * static_cast<float>(std::sin(t * 3.14159265358979));
    }
    GetTransform().SetLocalScale({scale, scale, 1.0f});
}

void UpgradeButtonUI::OnButtonClicked() {
    Buy(false);
}

void UpgradeButtonUI::Buy(bool held) {
    auto* world = _context->WorldController;
    if (!world || _unitId < 0) return;
    const int bought = world->BuyUpgrades(_unitId, UpgradeType, LevelCap());
    if (bought == 0) return;
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    // Each level is a purchase of its own wherever purchases are counted.
    for (int i = 0; i < bought; ++i) UpgradeButtonClicked.Raise(_unitId, UpgradeType);
    Bought.Raise(this, held);
}
