#include "battle/ArmyPageUI.h"

#include <algorithm>
#include <cmath>

#include "battle/GameController.h"
#include "battle/RunShop.h"
#include "battle/UnitUI.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/BuyAmount.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/Methods.h"
#include "economy/SettingsController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/text/Texts.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {
constexpr float HEADER_TOP = 10.0f;
constexpr float HEADER_HEIGHT = 60.0f;
constexpr float LIST_PADDING = 8.0f;
constexpr float LIST_SPACING = 8.0f;
/// The list shows exactly one row, so a row is never cut at rest.
constexpr float LIST_HEIGHT = UnitUI::ROW_HEIGHT + 2 * LIST_PADDING;
constexpr float ROW_STRIDE = UnitUI::ROW_HEIGHT + LIST_SPACING;
constexpr float UNLOCK_ROW_HEIGHT = 130.0f;
constexpr float UNLOCK_BUTTON_WIDTH = 760.0f;
constexpr float DOT_SIZE = 34.0f;
/// Below this speed (canvas units a second) a swiped list settles on the nearest row.
constexpr float SETTLE_SPEED = 250.0f;
/// How quickly the list eases onto its row (share of the way per second, roughly).
constexpr float SETTLE_RATE = 14.0f;
}  // namespace

void ArmyPageUI::Awake() {
    _state = GameController::StateChanged.Subscribe([this](GameState state) {
        if (state == GameState::Loaded) {
            AddMissingRows();
            RefreshSize();
        }
        if (state == GameState::Playing) RefreshAll();
        if ((state == GameState::EndGame || state == GameState::Paused) && UnlockNewUnitButton)
            UnlockNewUnitButton->Interactable = false;
    });
    _unlocked = UnlockUnitPopup::NewUnitUnlocked.Subscribe([this](int unitId) {
        AddRow(unitId);
        // Show the new kind's row, the last one.
        ShowRow(static_cast<int>(_unitUIs.size()) - 1);
        RefreshAll();
    });
    if (WorldController* world = _context->WorldController)
        _gold = world->GoldChanged.Subscribe([this](BigAmount gold) { RefreshUnlockButton(gold); });
    auto onHomeUnit = [this](Character* character) {
        if (!character || !character->IsHome) return;
        RefreshAll();
        _refreshPending = true;
    };
    _spawned = Character::CharacterSpawned.Subscribe(onHomeUnit);
    _died = Character::CharacterDied.Subscribe(onHomeUnit);
}

void ArmyPageUI::OnDestroy() {
    _state.Reset();
    _unlocked.Reset();
    _gold.Reset();
    _spawned.Reset();
    _died.Reset();
    _bought.clear();
}

void ArmyPageUI::Init(GameController* gameController) {
    _gameController = gameController;
}

void ArmyPageUI::Update() {
    SettleList();
    RefreshDots();
    if (HoldHint && _hintShownAt >= 0.0 && Time::TimeSinceStart() - _hintShownAt >= HINT_SECONDS) {
        HoldHint->SetActive(false);
        _hintShownAt = -1.0;
    }
    if (!_refreshPending) return;
    _refreshPending = false;
    RefreshAll();
}

void ArmyPageUI::Build() {
    Transform* root = &GetTransform();
    Image* panel = UiFactory::CreatePanel("ArmyPanel", root, UiPalette::PANEL.WithAlpha(0.94f), 36.0f);
    panel->GetRectTransform()->SetStretch(10, 10, 0, 10);
    Transform* inside = &panel->GetTransform();

    RectTransform* header = UiFactory::CreateRect("HeaderTransform", inside);
    header->SetHorizontalStretch(1.0f, HEADER_HEIGHT, -HEADER_TOP, 24, 24);
    HeaderTransform = &header->GetTransform();
    Text* title = UiFactory::CreateLabel("ArmyText", HeaderTransform, Texts::Get("army.title"), 38,
                                         UiPalette::GOLD, TextAlignH::Left, true);
    title->GetRectTransform()->SetFixed(RectTransform::Left, {150, HEADER_HEIGHT});
    title->BestFit = true;
    RectTransform* dots = UiFactory::CreateRect("RowDots", HeaderTransform);
    dots->SetFixed(RectTransform::Left, {5 * (DOT_SIZE + 14), DOT_SIZE + 14}, {160, 0});
    RowDotsTransform = &dots->GetTransform();

    BuyAmountButton = UiFactory::CreateButton("BuyAmountButton", HeaderTransform,
                                              Texts::Format("army.buy", {{"amount", std::string("x1")}}),
                                              ButtonStyle::Grey, {240, HEADER_HEIGHT - 6});
    UiFactory::RectOf(BuyAmountButton)->SetFixed(RectTransform::Right, {240, HEADER_HEIGHT - 6}, {-150, 0});
    BuyAmountText = UiFactory::ButtonLabel(BuyAmountButton);
    BuyAmountText->FontSize = 30;
    BuyAmountText->GetRectTransform()->SetStretch(10, 10, 0, 0);
    BuyAmountButton->OnClick.Subscribe([this] { OnBuyAmountClicked(); }).Release();

    MaxUnitCountText = UiFactory::CreateLabel("MaxUnitCountText", HeaderTransform, "", 38,
                                              UiPalette::TEXT_WHITE, TextAlignH::Right, true);
    MaxUnitCountText->GetRectTransform()->SetFixed(RectTransform::Right, {140, HEADER_HEIGHT});
    UiFactory::FitAmount(MaxUnitCountText);

    ScrollRect = UiFactory::CreateScrollList("UnitList", inside, LIST_SPACING);
    UiFactory::RectOf(ScrollRect)->SetHorizontalStretch(1.0f, LIST_HEIGHT, -HEADER_TOP - HEADER_HEIGHT, 6, 6);
    if (VerticalLayoutGroup* layout = UiFactory::ListLayout(ScrollRect))
        layout->Padding = {LIST_PADDING, LIST_PADDING, LIST_PADDING, LIST_PADDING};
    ContentTransform = &ScrollRect->Content->GetTransform();

    // The unlock row stays under the list, outside what scrolls.
    RectTransform* unlockRow = UiFactory::CreateRect("UnlockNewUnitTransform", inside);
    unlockRow->SetHorizontalStretch(0.0f, UNLOCK_ROW_HEIGHT, 4, 6, 6);
    UnlockNewUnitTransform = &unlockRow->GetTransform();
    UnlockNewUnitButton =
        UiFactory::CreateButton("UnlockNewUnitButton", UnlockNewUnitTransform, "", ButtonStyle::Green,
                                {UNLOCK_BUTTON_WIDTH, UNLOCK_ROW_HEIGHT - 8});
    UiFactory::RectOf(UnlockNewUnitButton)
        ->SetFixed(RectTransform::Center, {UNLOCK_BUTTON_WIDTH, UNLOCK_ROW_HEIGHT - 8});
    UnlockNewUnitButton->DisabledTint = {0.9f, 0.9f, 0.92f, 1.0f};
    Transform* face = &UiFactory::ButtonFace(UnlockNewUnitButton)->GetTransform();
    // The strip along the face's foot fills as the gold nears the price.
    Image* track = UiFactory::CreateImage("ProgressTrack", face, UiPalette::BACKGROUND_DEEP.WithAlpha(0.55f));
    track->GetRectTransform()->SetHorizontalStretch(0.0f, 14, 10, 30, 30);
    track->RaycastTarget = false;
    UnlockNewUnitProgressFill =
        UiFactory::CreateImage("ProgressFill", &track->GetTransform(), UiPalette::GOLD);
    UnlockNewUnitProgressFill->GetRectTransform()->SetStretch();
    UnlockNewUnitProgressFill->Fill = FillMethod::Horizontal;
    UnlockNewUnitProgressFill->Origin = FillOrigin::Left;
    UnlockNewUnitProgressFill->RaycastTarget = false;
    UnlockNewUnitText = UiFactory::ButtonLabel(UnlockNewUnitButton);
    UnlockNewUnitText->SetText(Texts::Get("army.new_unit"));
    UnlockNewUnitText->FontSize = 44;
    UnlockNewUnitText->AlignH = TextAlignH::Left;
    UnlockNewUnitText->GetRectTransform()->SetStretch(40, 380, 0, 24);
    UnlockNewUnitCostText = UiFactory::CreateLabel("UnlockNewUnitCostText", face, "", 42,
                                                   UiPalette::TEXT_WHITE, TextAlignH::Right, true);
    UnlockNewUnitCostText->GetRectTransform()->SetStretch(380, 40, 4, 64);
    UiFactory::FitAmount(UnlockNewUnitCostText);
    UnlockNewUnitProgressText = UiFactory::CreateLabel("UnlockNewUnitProgressText", face, "", 26,
                                                       UiPalette::TEXT_WHITE, TextAlignH::Right, true);
    UnlockNewUnitProgressText->GetRectTransform()->SetStretch(380, 40, 50, 24);
    UiFactory::FitAmount(UnlockNewUnitProgressText);
    UnlockNewUnitButton->OnClick.Subscribe([this] { OnUnlockNewUnitClicked(); }).Release();

    // The hold hint floats just above the panel.
    Image* hint = UiFactory::CreatePanel("HoldHint", root, UiPalette::PANEL_INSET.WithAlpha(0.95f), 26.0f);
    hint->GetRectTransform()->SetFixed(RectTransform::Top, {700, 70}, {0, 80});
    Text* hintText =
        UiFactory::CreateLabel("HoldHintText", &hint->GetTransform(), Texts::Get("army.hold_hint"), 36,
                               UiPalette::GOLD_LIGHT, TextAlignH::Center, true);
    hintText->GetRectTransform()->SetStretch(16, 16, 0, 0);
    hintText->BestFit = true;
    hintText->Wrap = false;
    hint->RaycastTarget = false;
    HoldHint = hint->GetGameObject();
    HoldHint->SetActive(false);
    RefreshBuyAmount();
}

// Answers null for a kind without a row, which AddRow uses to keep each kind to one row.
UnitUI* ArmyPageUI::RowOf(int unitId) const {
    for (UnitUI* row : _unitUIs)
        if (row->UnitId() == unitId) return row;
    return nullptr;
}

void ArmyPageUI::AddMissingRows() {
    WorldController* world = _context->WorldController;
    if (!world) return;
    for (const UnitModel& model : world->GetWorldModel().UnitModels) AddRow(model.UnitId);
}

void ArmyPageUI::AddRow(int unitId) {
    if (!ContentTransform || RowOf(unitId)) return;
    UnitUI* row = UnitUI::Create(ContentTransform, _context);
    row->Init(unitId);
    _unitUIs.push_back(row);
    for (UpgradeButtonUI* button : row->UpgradeButtonUIs)
        _bought.push_back(
            button->Bought.Subscribe([this](UpgradeButtonUI* b, bool held) { OnBought(b, held); }));
    if (UnlockNewUnitTransform) {
        // Every kind of the catalogue has its row once none is left to unlock.
        WorldController* world = _context->WorldController;
        const bool allKinds = world && world->GetLockedUnitIds().empty();
        UnlockNewUnitTransform->GetGameObject()->SetActive(!allKinds);
    }
    if (RowDotsTransform) {
        const int index = static_cast<int>(_dots.size());
        Button* dot = UiFactory::CreateIconButton("ArmyRowDot" + std::to_string(index), RowDotsTransform,
                                                  IconKind::None, ButtonStyle::Grey, DOT_SIZE);
        UiFactory::RectOf(dot)->SetFixed(RectTransform::Left, {DOT_SIZE, DOT_SIZE},
                                         {7 + static_cast<float>(index) * (DOT_SIZE + 14), 0});
        if (Transform* glyph = UiFactory::ButtonFace(dot)->GetTransform().Find("Icon"))
            glyph->GetGameObject()->SetActive(false);
        dot->OnClick.Subscribe([this, index] { ShowRow(index); }).Release();
        _dots.push_back(dot);
        _shownDot = -1;
    }
}

int ArmyPageUI::RowInView() const {
    if (_targetRow >= 0) return _targetRow;
    if (!ScrollRect || _unitUIs.empty()) return 0;
    const int row = static_cast<int>(std::lround(ScrollRect->ContentPosition().y / ROW_STRIDE));
    return std::clamp(row, 0, static_cast<int>(_unitUIs.size()) - 1);
}

void ArmyPageUI::ShowRow(int row) {
    if (_unitUIs.empty()) return;
    _targetRow = std::clamp(row, 0, static_cast<int>(_unitUIs.size()) - 1);
    if (ScrollRect) ScrollRect->StopMovement();
}

void ArmyPageUI::SettleList() {
    if (!ScrollRect || _unitUIs.empty()) return;
    if (ScrollRect->IsDragging()) {
        _targetRow = -1;
        return;
    }
    if (_targetRow < 0 && std::fabs(ScrollRect->Velocity().y) > SETTLE_SPEED) return;
    const int row = RowInView();
    _targetRow = row;
    Vector2 position = ScrollRect->ContentPosition();
    const float target = static_cast<float>(row) * ROW_STRIDE;
    const float gap = target - position.y;
    if (std::fabs(gap) < 0.5f) {
        if (gap != 0.0f) {
            position.y = target;
            ScrollRect->SetContentPosition(position);
        }
        _targetRow = -1;
        return;
    }
    ScrollRect->StopMovement();
    position.y += gap * std::min(1.0f, Time::DeltaTime() * SETTLE_RATE);
    if (std::fabs(target - position.y) < 0.5f) position.y = target;
    ScrollRect->SetContentPosition(position);
}

void ArmyPageUI::RefreshDots() {
    const bool several = _dots.size() > 1;
    if (RowDotsTransform && RowDotsTransform->GetGameObject()->ActiveSelf() != several)
        RowDotsTransform->GetGameObject()->SetActive(several);
    const int shown = RowInView();
    if (shown == _shownDot) return;
    _shownDot = shown;
    for (size_t i = 0; i < _dots.size(); ++i) {
        const bool current = static_cast<int>(i) == shown;
        if (Image* face = UiFactory::ButtonFace(_dots[i]))
            face->SetColor(current ? UiPalette::GOLD : UiPalette::BUTTON_GREY);
    }
}

void ArmyPageUI::RefreshSize() {
    WorldController* world = _context->WorldController;
    if (!world || !MaxUnitCountText) return;
    MaxUnitCountText->SetText(std::to_string(world->GetWorldModel().ArmySize()) + "/" +
                              std::to_string(RunShop::ArmyLimit(_context->EconomyController)));
}

void ArmyPageUI::RefreshAll() {
    RefreshSize();
    for (UnitUI* row : _unitUIs) row->RefreshCount();
    if (WorldController* world = _context->WorldController) RefreshUnlockButton(world->Gold);
}

void ArmyPageUI::RefreshUnlockButton(const BigAmount& gold) {
    WorldController* world = _context->WorldController;
    if (!world || !UnlockNewUnitButton) return;
    const int kinds = static_cast<int>(world->GetWorldModel().UnitModels.size());
    const BigAmount price = GameUtilities::GetNewUnitUnlockCost(kinds);
    const bool affordable = gold >= price;
    const bool room = world->GetWorldModel().ArmySize() < RunShop::ArmyLimit(_context->EconomyController);
    const GameState state =
        _context->GameController ? _context->GameController->CurrentState() : GameState::Loading;
    const bool open = state != GameState::EndGame && state != GameState::Paused;
    const bool ready = affordable && room;
    UnlockNewUnitButton->Interactable = ready && open;
    const ButtonStyle style = ready ? ButtonStyle::Green : ButtonStyle::Grey;
    if (Image* face = UiFactory::ButtonFace(UnlockNewUnitButton))
        face->SetColor(UiFactory::StyleColor(style));
    if (Image* edge = UnlockNewUnitButton->GetGameObject()->GetComponent<Image>())
        edge->SetColor(UiFactory::StyleEdgeColor(style));
    if (UnlockNewUnitCostText) {
        UnlockNewUnitCostText->SetText(Methods::NotateGold(price));
        UnlockNewUnitCostText->SetColor(affordable ? UiPalette::PRICE_AFFORDABLE
                                                   : UiPalette::PRICE_OUT_OF_REACH);
    }
    if (UnlockNewUnitText)
        UnlockNewUnitText->SetColor(room ? UiPalette::TEXT_WHITE : UiPalette::PRICE_UNAFFORDABLE);
    if (UnlockNewUnitProgressText) {
        std::string line;
        if (!room)
            line = Texts::Get("army.full");
        else if (affordable)
            line = Texts::Get("army.ready");
        else
            line = Texts::Format("army.to_go", {{"amount", Methods::NotateGold(price - gold)}});
        UnlockNewUnitProgressText->SetText(line);
        UnlockNewUnitProgressText->SetColor(ready ? UiPalette::TEXT_WHITE : UiPalette::PRICE_OUT_OF_REACH);
    }
    if (UnlockNewUnitProgressFill) {
        const double share = price > BigAmount() ? (gold / price).ToDouble() : 1.0;
        UnlockNewUnitProgressFill->SetFillAmount(static_cast<float>(std::clamp(share, 0.0, 1.0)));
    }
}

void ArmyPageUI::OnUnlockNewUnitClicked() {
    WorldController* world = _context->WorldController;
    GameController* game = _context->GameController;
    if (!world || !game) return;
    const int kinds = static_cast<int>(world->GetWorldModel().UnitModels.size());
    if (world->Gold < GameUtilities::GetNewUnitUnlockCost(kinds)) return;
    // A full army has no room for the new kind's first unit.
    if (!world->CanSpawnUnit()) return;
    game->PauseGame(true);
    Ref<GameController> alive(game);
    _context->PopupController->ShowUnlockBallPopup<UnlockUnitPopup>([alive] {
        if (alive) alive->PauseGame(false);
    });
}

void ArmyPageUI::OnBuyAmountClicked() {
    SettingsController* settings = _context->SettingsController;
    if (!settings) return;
    settings->SetBuyAmount(BuyAmounts::Next(settings->BuyAmount()));
    RefreshBuyAmount();
    for (UnitUI* row : _unitUIs)
        for (UpgradeButtonUI* button : row->UpgradeButtonUIs) button->OnBuyAmountChanged();
}

void ArmyPageUI::RefreshBuyAmount() {
    const SettingsController* settings = _context->SettingsController;
    const BuyAmount amount = settings ? settings->BuyAmount() : BuyAmount::One;
    if (BuyAmountText)
        BuyAmountText->SetText(
            Texts::Format("army.buy", {{"amount", std::string(BuyAmounts::Caption(amount))}}));
    if (Image* face = UiFactory::ButtonFace(BuyAmountButton))
        face->SetColor(
            UiFactory::StyleColor(amount == BuyAmount::One ? ButtonStyle::Grey : ButtonStyle::Gold));
}

bool ArmyPageUI::IsHoldHintShown() const {
    return HoldHint && HoldHint->ActiveSelf();
}

void ArmyPageUI::OnBought(UpgradeButtonUI* button, bool held) {
    SettingsController* settings = _context->SettingsController;
    if (!settings) return;
    if (held) {
        // Found it: no need to say it any more.
        settings->MarkHoldHintShown();
        if (HoldHint) HoldHint->SetActive(false);
        _hintShownAt = -1.0;
        return;
    }
    const double now = Time::TimeSinceStart();
    const bool again = button == _lastTapped && _lastTapTime >= 0.0 && now - _lastTapTime <= REPEAT_TAP_GAP;
    _tapsInARow = again ? _tapsInARow + 1 : 1;
    _lastTapped = button;
    _lastTapTime = now;
    if (_tapsInARow < REPEAT_TAPS_FOR_HINT || settings->IsHoldHintShown() || !HoldHint) return;
    HoldHint->SetActive(true);
    _hintShownAt = now;
    settings->MarkHoldHintShown();
}
