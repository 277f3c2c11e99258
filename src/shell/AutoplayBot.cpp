#include "shell/AutoplayBot.h"

#include "battle/GameController.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/UnlockUnitUI.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "core/ControllerManager.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiDriver.h"

namespace {
enum class TapPhase { None, Down, Up };
TapPhase g_phase = TapPhase::None;
Vector2 g_point;
}  // namespace

void AutoplayBot::Tap(Vector2 windowPoint) {
    g_point = windowPoint;
    g_phase = TapPhase::Down;
}

void AutoplayBot::BeforeFrame() {
    if (g_phase == TapPhase::Down) {
        Input::InjectPointerDown(g_point);
        g_phase = TapPhase::Up;
    } else if (g_phase == TapPhase::Up) {
        Input::InjectPointerUp(g_point);
        g_phase = TapPhase::None;
    }
}

void AutoplayBot::Update() {
    if (g_phase != TapPhase::None) return;
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) return;
    if (scene != _scene) {
        _scene = scene;
        _sceneSeenAt = Time::TimeSinceStart();
    }
    auto* registry = ControllerManager::Instance;
    if (registry && registry->SceneLoadingController && registry->SceneLoadingController->IsTransitioning())
        return;
    if (Time::TimeSinceStart() - _sceneSeenAt < ThinkSeconds) return;
    if (registry && registry->PopupController && registry->PopupController->IsPopupActive()) {
        HandlePopup(registry->PopupController->ActivePopup());
        return;
    }

    if (scene->Name() == SceneNames::Gameplay) {
        PlayBattle();
        return;
    }
    if (scene->Name() == SceneNames::Menu) {
        if (GameObject* play = UiDriver::FindByName("PlayButton"); play && UiDriver::IsInteractable(play)) {
            Tap(UiDriver::WindowCenter(play));
            _sceneSeenAt = Time::TimeSinceStart() + 1e9;  // once per visit
        }
    }
}

void AutoplayBot::HandlePopup(Popup* popup) {
    // In the unlock popup the bot watches the roulette, then takes the first card it can pay for,
    // or closes the popup when it can pay for none. Other popups are left to their own flows.
    auto* unlock = dynamic_cast<UnlockUnitPopup*>(popup);
    if (!unlock || unlock->IsHiding() || !unlock->IsAnimationSkipped()) {
        _cardsSeenAt = -1.0;
        return;
    }
    // A player reads the cards before picking one.
    if (_cardsSeenAt < 0) _cardsSeenAt = Time::TimeSinceStart();
    if (Time::TimeSinceStart() - _cardsSeenAt < ThinkSeconds) return;
    if (Time::TimeSinceStart() < _nextBattleTap) return;
    _nextBattleTap = Time::TimeSinceStart() + BattleTapSeconds;
    for (UnlockUnitUI* card : unlock->Cards()) {
        GameObject* button = card->Button ? card->Button->GetGameObject() : nullptr;
        if (button && UiDriver::IsInteractable(button)) {
            Tap(UiDriver::WindowCenter(button));
            return;
        }
    }
    if (GameObject* close = UiDriver::FindByName("CloseButton", unlock->GetGameObject()))
        Tap(UiDriver::WindowCenter(close));
}

void AutoplayBot::PlayBattle() {
    // A player glances at the panel now and then, opens the unlock popup when a new kind is
    // affordable, and otherwise buys the first upgrade it can afford among the rows in view; with
    // nothing affordable in view it scrolls the army list on.
    WorldController* world = GameController::Instance ? GameController::Instance->WorldController : nullptr;
    if (BattleGold > 0.0 && world && _goldGivenIn != _scene &&
        GameController::Instance->CurrentState() == GameState::Playing) {
        _goldGivenIn = _scene;
        world->SetGold(world->Gold + BigAmount(BattleGold));
    }
    if (Time::TimeSinceStart() < _nextBattleTap) return;
    _nextBattleTap = Time::TimeSinceStart() + BattleTapSeconds;
    GameObject* list = UiDriver::FindByName("UnitList");
    auto* scroll = list ? list->GetComponent<ScrollRect>() : nullptr;
    if (GameObject* unlock = UiDriver::FindByName("UnlockNewUnitButton");
        unlock && UiDriver::IsInteractable(unlock)) {
        if (UiDriver::IsHittable(unlock)) {
            Tap(UiDriver::WindowCenter(unlock));
        } else if (scroll) {
            scroll->SetVerticalNormalizedPosition(0.0f);  // a swipe down to the end of the list
        }
        return;
    }
    // Once the next kind is within reach, upgrades may only spend what goes beyond half its price.
    BigAmount reserve;
    if (world && !world->GetLockedUnitIds().empty()) {
        const BigAmount kindCost = world->GetNewUnitCost();
        if (world->Gold * BigAmount(SAVING_REACH) >= kindCost) reserve = kindCost * BigAmount(0.5);
    }
    bool affordableOutOfView = false;
    Scene* scene = SceneManager::ActiveScene();
    GameObject* canvas = scene ? scene->Find("GameplayCanvas") : nullptr;
    if (!canvas) return;
    for (auto* button : canvas->GetComponentsInChildren<UpgradeButtonUI>()) {
        if (!UiDriver::IsInteractable(button->GetGameObject())) continue;
        if (world && world->Gold - world->GetUpgradeCost(button->UnitId(), button->UpgradeType) < reserve)
            continue;
        if (!UiDriver::IsHittable(button->GetGameObject())) {
            affordableOutOfView = true;
            continue;
        }
        Tap(UiDriver::WindowCenter(button->GetGameObject()));
        return;
    }
    if (affordableOutOfView && scroll) {
        _scrollStep = (_scrollStep + 1) % 3;
        scroll->SetVerticalNormalizedPosition(1.0f - 0.5f * static_cast<float>(_scrollStep));
    }
}
