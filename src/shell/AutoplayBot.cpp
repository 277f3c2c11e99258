#include "shell/AutoplayBot.h"

#include "battle/UpgradeButtonUI.h"
#include "core/ControllerManager.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiDriver.h"
#include "shell/TabElementUI.h"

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
        _nextMenuTap = 0.0;
        _popup = nullptr;
    }
    auto* registry = ControllerManager::Instance;
    if (registry && registry->SceneLoadingController && registry->SceneLoadingController->IsTransitioning())
        return;
    if (Time::TimeSinceStart() - _sceneSeenAt < ThinkSeconds) return;
    if (registry && registry->PopupController && registry->PopupController->IsPopupActive()) {
        AnswerPopup(registry->PopupController->ActivePopup());
        return;
    }
    _popup = nullptr;

    if (scene->Name() == SceneNames::Gameplay) {
        PlayBattle();
        return;
    }
    if (scene->Name() == SceneNames::Menu) PlayMenu();
}

void AutoplayBot::AnswerPopup(Popup* popup) {
    // A player reads a popup before answering it, and answers each one once.
    if (!popup || popup->IsHiding()) return;
    const double now = Time::TimeSinceStart();
    if (popup != _popup) {
        _popup = popup;
        _popupSeenAt = now;
        _popupAnswered = false;
    }
    if (_popupAnswered || now - _popupSeenAt < ThinkSeconds) return;
    GameObject* root = popup->GetGameObject();
    const std::string& kind = root->Name;
    // The end of a run: double the reward when an advert is ready, else go home.
    std::vector<const char*> choices;
    if (kind == "EndGamePopup")
        choices = {"RewardedButton", "HomeButton"};
    else if (kind == "ResumePopup")
        choices = {"ResumeButton"};
    else if (kind == "RateUsPopup")
        choices = {"LaterButton"};
    else
        choices = {"ClaimButton", "CloseButton"};
    for (const char* name : choices) {
        GameObject* button = UiDriver::FindByName(name, root);
        if (button && UiDriver::IsInteractable(button)) {
            Tap(UiDriver::WindowCenter(button));
            // A watched advert may leave the popup open (closed early): look again a little later.
            _popupSeenAt = now;
            _popupAnswered = kind != "EndGamePopup";
            return;
        }
    }
}

void AutoplayBot::PlayMenu() {
    const double now = Time::TimeSinceStart();
    if (now < _nextMenuTap) return;
    _nextMenuTap = now + ThinkSeconds;
    // A tab tutorial holds the play button until the pointed tab has been visited.
    if (GameObject* bar = UiDriver::FindByName("TabBar")) {
        for (auto* tab : bar->GetComponentsInChildren<TabElementUI>()) {
            if (tab->IsTutorialEnabled() && UiDriver::IsInteractable(tab->GetGameObject())) {
                Tap(UiDriver::WindowCenter(tab->GetGameObject()));
                return;
            }
        }
    }
    GameObject* play = UiDriver::FindByName("PlayButton");
    if (play && UiDriver::IsInteractable(play)) {
        Tap(UiDriver::WindowCenter(play));
        _nextMenuTap = now + 1e9;  // once per visit
        return;
    }
    if (GameObject* battle = UiDriver::FindByName("Tab2"); battle && !UiDriver::IsShown(play))
        Tap(UiDriver::WindowCenter(battle));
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
