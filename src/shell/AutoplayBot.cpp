#include "shell/AutoplayBot.h"

#include "battle/UpgradeButtonUI.h"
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
    if (registry && registry->PopupController && registry->PopupController->IsPopupActive()) return;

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

void AutoplayBot::PlayBattle() {
    // A player glances at the panel now and then, buys a new kind when it is affordable, and
    // otherwise the first upgrade of the selected kind it can afford; with nothing affordable it looks
    // at the next kind.
    if (Time::TimeSinceStart() < _nextBattleTap) return;
    _nextBattleTap = Time::TimeSinceStart() + BattleTapSeconds;
    // A speed advert is worth watching whenever one is ready.
    if (GameObject* speed = UiDriver::FindByName("LoadedParent"); speed && UiDriver::IsHittable(speed)) {
        Tap(UiDriver::WindowCenter(speed));
        return;
    }
    if (GameObject* unlock = UiDriver::FindByName("UnlockNewUnitButton");
        unlock && UiDriver::IsInteractable(unlock)) {
        Tap(UiDriver::WindowCenter(unlock));
        return;
    }
    GameObject* cheapest = nullptr;
    Scene* scene = SceneManager::ActiveScene();
    for (auto* button : scene->Find("GameplayCanvas")->GetComponentsInChildren<UpgradeButtonUI>()) {
        if (!UiDriver::IsInteractable(button->GetGameObject())) continue;
        if (!cheapest) cheapest = button->GetGameObject();
    }
    if (cheapest) {
        Tap(UiDriver::WindowCenter(cheapest));
        return;
    }
    GameObject* tabs = UiDriver::FindByName("UnitTabs");
    if (!tabs || tabs->GetTransform().ChildCount() < 2) return;
    _tabIndex = (_tabIndex + 1) % tabs->GetTransform().ChildCount();
    Tap(UiDriver::WindowCenter(tabs->GetTransform().GetChild(_tabIndex)->GetGameObject()));
}
