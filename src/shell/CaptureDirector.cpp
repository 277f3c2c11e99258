#include "shell/CaptureDirector.h"

#include <cmath>
#include <vector>

#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDriver.h"

namespace {
// Names the event that the next BeforeFrame call will inject, not the one last sent.
enum class TapPhase { None, Down, Up };
Vector2 g_pointer{270.0f, 700.0f};
// Starts equal to the pointer, so the first Update counts as arrived and may choose a target at
// once.
Vector2 g_target = g_pointer;
bool g_tapOnArrival = false;
TapPhase g_phase = TapPhase::None;
float g_speed = 900.0f;
bool g_active = false;
}  // namespace

void CaptureDirector::Awake() {
    g_active = true;
}

void CaptureDirector::OnDestroy() {
    g_active = false;
}

void CaptureDirector::BeforeFrame() {
    if (!g_active) return;
    // Each phase returns early, so press and release fall in separate frames at an unmoved
    // pointer.
    if (g_phase == TapPhase::Down) {
        Input::InjectPointerDown(g_pointer);
        g_phase = TapPhase::Up;
        return;
    }
    if (g_phase == TapPhase::Up) {
        Input::InjectPointerUp(g_pointer);
        g_phase = TapPhase::None;
        return;
    }
    const float dx = g_target.x - g_pointer.x, dy = g_target.y - g_pointer.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float step = g_speed * Time::DeltaTime();
    // At 900 pixels per second and a 1/60 s frame the step is 15, so a pointer 10 pixels away
    // snaps. Snapping copies the target exactly, which Update's equality test relies on, and the
    // 0.5 floor keeps a zero distance out of the division below.
    if (distance <= std::max(step, 0.5f)) {
        g_pointer = g_target;
        if (g_tapOnArrival) {
            g_tapOnArrival = false;
            g_phase = TapPhase::Down;
        }
    } else {
        g_pointer = {g_pointer.x + dx / distance * step, g_pointer.y + dy / distance * step};
    }
    Input::InjectPointerMove(g_pointer);
}

bool CaptureDirector::ChooseTarget(Vector2& target, bool& tap) {
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) return false;
    if (_context.SceneLoadingController->IsTransitioning()) return false;
    tap = true;
    if (_context.PopupController->IsPopupActive()) {
        Popup* popup = _context.PopupController->ActivePopup();
        if (!popup || popup->IsHiding()) return false;
        for (const char* name : {"StartButton", "ResumeButton", "LaterButton", "CloseButton"})
            if (GameObject* button = UiDriver::FindByName(name, popup->GetGameObject());
                button && UiDriver::IsInteractable(button)) {
                target = UiDriver::WindowCenter(button);
                return true;
            }
        return false;
    }
    if (scene->Name() == SceneNames::Menu) {
        GameObject* play = UiDriver::FindByName("PlayButton");
        if (!play || !UiDriver::IsInteractable(play)) return false;
        target = UiDriver::WindowCenter(play);
        return true;
    }
    if (scene->Name() != SceneNames::Gameplay) return false;
    // In battle: every third move is a pass over the field; otherwise the next capture button
    // that can be bought.
    const Vector2 window = Canvas::WindowSize();
    ++_battleStep;
    if (_battleStep % 3 == 0) {
        tap = false;
        target = {window.x * (_battleStep % 2 == 0 ? 0.3f : 0.7f), window.y * 0.35f};
        return true;
    }
    std::vector<GameObject*> buttons;
    for (int i = 0; i < 8; ++i) {
        for (const char* prefix : {"UnitButton", "UpgradeButton"})
            if (GameObject* b = UiDriver::FindByName(prefix + std::to_string(i));
                b && UiDriver::IsInteractable(b))
                buttons.push_back(b);
    }
    if (buttons.empty()) {
        tap = false;
        target = {window.x * 0.5f, window.y * 0.45f};
        return true;
    }
    target = UiDriver::WindowCenter(buttons[static_cast<size_t>(_battleStep) % buttons.size()]);
    return true;
}

void CaptureDirector::Update() {
    g_speed = PointerSpeed;
    if (g_phase != TapPhase::None || g_tapOnArrival) return;
    const bool arrived = g_pointer.x == g_target.x && g_pointer.y == g_target.y;
    if (!arrived) return;
    const double now = Time::TimeSinceStart();
    // True only on the first Update after a move and its tap are over, so the rest is timed once.
    if (_moving) {
        _moving = false;
        _restUntil = now + PauseSeconds;
    }
    if (now < _restUntil) return;
    Vector2 target;
    bool tap = false;
    if (!ChooseTarget(target, tap)) return;
    g_target = target;
    g_tapOnArrival = tap;
    _moving = true;
}
