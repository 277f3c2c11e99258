#include "battle/ArmyPageUI.h"

#include "battle/GameController.h"
#include "battle/RunShop.h"
#include "battle/UnitUI.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/Methods.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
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
constexpr float HEADER_HEIGHT = 54.0f;
constexpr float UNLOCK_ROW_HEIGHT = 100.0f;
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
        // The new kind's row sits just above the unlock row at the end of the list; show it once
        // the list has been laid out again.
        _scrollToEnd = true;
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
}

void ArmyPageUI::Init(GameController* gameController) {
    _gameController = gameController;
}

void ArmyPageUI::Update() {
    if (_scrollToEnd && ScrollRect) {
        _scrollToEnd = false;
        // Lay the list out with its new row first, so that its end is where the new row is.
        if (Canvas* canvas = UiFactory::RectOf(ScrollRect)->GetCanvas()) canvas->RebuildLayout();
        ScrollRect->StopMovement();
        ScrollRect->SetVerticalNormalizedPosition(0.0f);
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
    header->SetHorizontalStretch(1.0f, HEADER_HEIGHT, 0, 24, 24);
    HeaderTransform = &header->GetTransform();
    Text* title = UiFactory::CreateLabel("ArmyText", HeaderTransform, "ARMY", 38, UiPalette::GOLD,
                                         TextAlignH::Left, true);
    title->GetRectTransform()->SetStretch(0, 300, 0, 0);
    MaxUnitCountText = UiFactory::CreateLabel("MaxUnitCountText", HeaderTransform, "", 38,
                                              UiPalette::TEXT_WHITE, TextAlignH::Right, true);
    MaxUnitCountText->GetRectTransform()->SetStretch(300, 0, 0, 0);

    ScrollRect = UiFactory::CreateScrollList("UnitList", inside, 8.0f);
    UiFactory::RectOf(ScrollRect)->SetStretch(6, 6, HEADER_HEIGHT, 6);
    ContentTransform = &ScrollRect->Content->GetTransform();

    RectTransform* unlockRow = UiFactory::CreateRect("UnlockNewUnitTransform", ContentTransform);
    unlockRow->SizeDelta = {0, UNLOCK_ROW_HEIGHT};
    unlockRow->GetGameObject()->AddComponent<LayoutElement>()->PreferredHeight = UNLOCK_ROW_HEIGHT;
    UnlockNewUnitTransform = &unlockRow->GetTransform();
    UnlockNewUnitButton = UiFactory::CreateButton("UnlockNewUnitButton", UnlockNewUnitTransform, "",
                                                  ButtonStyle::Green, {640, UNLOCK_ROW_HEIGHT - 8});
    UiFactory::RectOf(UnlockNewUnitButton)->SetFixed(RectTransform::Center, {640, UNLOCK_ROW_HEIGHT - 8});
    Transform* face = &UiFactory::ButtonFace(UnlockNewUnitButton)->GetTransform();
    UnlockNewUnitText = UiFactory::ButtonLabel(UnlockNewUnitButton);
    UnlockNewUnitText->SetText("NEW UNIT");
    UnlockNewUnitText->FontSize = 44;
    UnlockNewUnitText->AlignH = TextAlignH::Left;
    UnlockNewUnitText->GetRectTransform()->SetStretch(40, 300, 0, 0);
    UnlockNewUnitCostText = UiFactory::CreateLabel("UnlockNewUnitCostText", face, "", 44,
                                                   UiPalette::TEXT_WHITE, TextAlignH::Right, true);
    UiFactory::FitAmount(UnlockNewUnitCostText);
    UnlockNewUnitCostText->GetRectTransform()->SetStretch(300, 40, 0, 0);
    UnlockNewUnitCostText->BestFit = true;
    UnlockNewUnitButton->OnClick.Subscribe([this] { OnUnlockNewUnitClicked(); }).Release();
}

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
    if (UnlockNewUnitTransform) {
        UnlockNewUnitTransform->SetAsLastSibling();
        // Every kind of the catalogue has its row once none is left to unlock.
        WorldController* world = _context->WorldController;
        const bool allKinds = world && world->GetLockedUnitIds().empty();
        UnlockNewUnitTransform->GetGameObject()->SetActive(!allKinds);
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
    UnlockNewUnitButton->Interactable = affordable && room && open;
    if (UnlockNewUnitCostText) {
        UnlockNewUnitCostText->SetText(Methods::NotateGold(price));
        UnlockNewUnitCostText->SetColor(affordable ? UiPalette::TEXT_WHITE : UiPalette::PRICE_UNAFFORDABLE);
    }
    if (UnlockNewUnitText)
        UnlockNewUnitText->SetColor(room ? UiPalette::TEXT_WHITE : UiPalette::PRICE_UNAFFORDABLE);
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
