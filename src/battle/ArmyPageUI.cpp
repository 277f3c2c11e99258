#include "battle/ArmyPageUI.h"

#include "battle/GameController.h"
#include "battle/UnitUI.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "economy/Methods.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"

namespace {
WorldController* World() {
    return GameController::Instance ? GameController::Instance->WorldController : nullptr;
}
}  // namespace

void ArmyPageUI::Awake() {
    _state = GameController::StateChanged.Subscribe([this](GameState state) {
        if (state == GameState::Loaded || state == GameState::LevelDataLoaded) Rebuild();
        if (state == GameState::EndGame && _unlockButton) _unlockButton->Interactable = false;
        if (state == GameState::Playing) RefreshUnlock();
        if (state == GameState::Paused && _unlockButton) _unlockButton->Interactable = false;
    });
    _gold = WorldController::GoldChanged.Subscribe([this](BigAmount) {
        auto* world = World();
        if (world && world->GetUnitModels().size() != _shownIds.size()) Rebuild();
        RefreshUnlock();
    });
}

void ArmyPageUI::OnDestroy() {
    _state.Reset();
    _gold.Reset();
}

void ArmyPageUI::Init(GameController* gameController) {
    _gameController = gameController;
}

void ArmyPageUI::Build() {
    Transform* root = &GetTransform();
    Image* panel = UiFactory::CreatePanel("ArmyPanel", root, UiPalette::Panel.WithAlpha(0.94f), 36.0f);
    panel->GetRectTransform()->SetStretch(10, 10, 0, 10);
    Transform* inside = &panel->GetTransform();

    RectTransform* tabs = UiFactory::CreateRect("UnitTabs", inside);
    tabs->SetHorizontalStretch(1.0f, 120, -16, 24, 260);
    auto* layout = tabs->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->Spacing = 16;
    _tabs = &tabs->GetTransform();

    _unlockButton =
        UiFactory::CreateButton("UnlockNewUnitButton", inside, "NEW UNIT", ButtonStyle::Green, {230, 120});
    UiFactory::RectOf(_unlockButton)->SetFixed(RectTransform::TopRight, {230, 120}, {-20, -16});
    Text* caption = UiFactory::ButtonLabel(_unlockButton);
    caption->FontSize = 32;
    caption->GetRectTransform()->SetHorizontalStretch(1.0f, 40, -8, 8, 8);
    _unlockCost = UiFactory::CreateLabel("Cost", &UiFactory::ButtonFace(_unlockButton)->GetTransform(), "",
                                         40, UiPalette::TextWhite, TextAlignH::Center, true);
    _unlockCost->GetRectTransform()->SetHorizontalStretch(0.0f, 50, 10, 8, 8);
    _unlockCost->BestFit = true;
    _unlockButton->OnClick.Subscribe([this] { OnUnlockNewUnitButtonClicked(); }).Release();

    RectTransform* cardRoot = UiFactory::CreateStretch("SelectedUnit", inside);
    cardRoot->SetStretch(0, 0, 150, 0);
    _card = UnitUI::Create(&cardRoot->GetTransform());
}

void ArmyPageUI::Rebuild() {
    auto* world = World();
    if (!world || !_tabs) return;
    std::vector<int> ids;
    for (auto& model : world->GetUnitModels()) ids.push_back(model.UnitId);
    if (ids != _shownIds) {
        for (auto* child : std::vector<Transform*>(_tabs->Children()))
            GameObject::Destroy(child->GetGameObject());
        for (int id : ids) {
            Button* tab = UiFactory::CreateIconButton("UnitTab" + std::to_string(id), _tabs, UnitIcon(id),
                                                      ButtonStyle::Grey, 120);
            tab->OnClick.Subscribe([this, id] { SelectUnit(id); }).Release();
        }
        _shownIds = ids;
    }
    if (!ids.empty() && std::find(ids.begin(), ids.end(), _selected) == ids.end()) _selected = ids.back();
    if (_selected >= 0) SelectUnit(_selected);
    RefreshUnlock();
}

void ArmyPageUI::SelectUnit(int unitId) {
    _selected = unitId;
    if (_card) _card->Init(unitId);
    for (auto* child : _tabs->Children()) {
        auto* face = UiFactory::ButtonFace(child->GetGameObject()->GetComponent<Button>());
        if (face)
            face->SetColor(child->GetGameObject()->Name == "UnitTab" + std::to_string(unitId)
                               ? UiPalette::Gold
                               : UiPalette::ButtonGrey);
    }
}

void ArmyPageUI::RefreshUnlock() {
    auto* world = World();
    if (!world || !_unlockButton) return;
    const bool anyLeft = !world->GetLockedUnitIds().empty();
    _unlockButton->GetGameObject()->SetActive(anyLeft);
    if (!anyLeft) return;
    const BigAmount cost = world->GetNewUnitCost();
    const bool playing =
        GameController::Instance && GameController::Instance->CurrentState() == GameState::Playing;
    const bool affordable = world->Gold >= cost;
    _unlockButton->Interactable = playing && affordable;
    _unlockCost->SetText(Methods::NotateGold(cost));
    _unlockCost->SetColor(affordable ? UiPalette::TextWhite : UpgradeButtonUI::DisabledCostColor);
}

void ArmyPageUI::OnUnlockNewUnitButtonClicked() {
    auto* world = World();
    if (!world) return;
    auto locked = world->GetLockedUnitIds();
    if (locked.empty()) return;
    // The next kind in order; the lucky draw between kinds joins with the unlock popup.
    const int unitId = locked.front();
    if (world->AddNewUnit(unitId) != WorldController::PurchaseResult::Success) return;
    if (auto* audio = AudioController::Shared()) audio->PlayOneShot(audio->AudioUnlock);
    Rebuild();
    SelectUnit(unitId);
}
