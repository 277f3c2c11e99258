#include "shell/ControllerManager.h"

#include <string>

#include "core/SceneNames.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/Screen.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/WallClock.h"

void ControllerManager::Awake() {
    if (!KeepLogOn) Log::SetEnabled(false);
    Application::RunInBackground = false;
    Application::TargetFrameRate = 60;
    Application::NeverSleep = true;
    Application::MultiTouchEnabled = false;
    // A seed given on the command line (or by a test) wins, so seeded runs replay.
    if (!Random::IsSeeded())
        Random::Seed(static_cast<std::uint64_t>(WallClock::UtcNow()) * 1000u +
                     static_cast<std::uint64_t>(WallClock::Milliseconds()));

    OrginalResolution = Screen::Size();
    const int width = static_cast<int>(OrginalResolution.x);
    const int height = static_cast<int>(OrginalResolution.y);
    Log::Info("Original Resolution width: " + std::to_string(width) + ", height " + std::to_string(height));
    if (width >= 1000) {
        const int newWidth = static_cast<int>(OrginalResolution.x * 0.75f);
        const int newHeight = static_cast<int>(OrginalResolution.y * 0.75f);
        Application::SetResolution(newWidth, newHeight, true);
        Log::Info("New Resolution width: " + std::to_string(newWidth) + ", height " +
                  std::to_string(newHeight));
    }

    if (!Instance) {
        Instance = this;
        _isInstance = true;
        GameObject::DontDestroyOnLoad(GetGameObject());
    } else {
        Log::Error("ControllerManager already exist!");
    }
}

void ControllerManager::OnDestroy() {
    if (_isInstance && Instance == this) Instance = nullptr;
}

void ControllerManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && _isInstance && !KeyValueStore::Instance().Flush())
        Log::Error("Saving on the way to the background failed; will retry");
}

void ControllerManager::RestartGame() {
    Instance = nullptr;
    _isInstance = false;
    SceneManager::LoadScene(SceneNames::Starter);
    GameObject::Destroy(GetGameObject());
}
