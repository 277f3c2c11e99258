#include "shell/AutoplayBot.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/UiDriver.h"
#include "shell/ControllerManager.h"
#include "shell/PWPopupController.h"
#include "shell/SceneLoadingController.h"
#include "shell/SceneNames.h"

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
    if (registry && registry->SceneLoadingController && registry->SceneLoadingController->IsTransitioning()) return;
    if (Time::TimeSinceStart() - _sceneSeenAt < ThinkSeconds) return;
    if (registry && registry->PopupController && registry->PopupController->IsPopupActive()) return;

    if (scene->Name() == SceneNames::Menu) {
        if (GameObject* play = UiDriver::FindByName("PlayButton"); play && UiDriver::IsInteractable(play)) {
            Tap(UiDriver::WindowCenter(play));
            _sceneSeenAt = Time::TimeSinceStart() + 1e9;  // once per visit
        }
    }
}
