#include "core/SceneLoadingController.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

void SceneLoadingController::BuildOverlay() {
    Canvas* canvas = UiFactory::CreateCanvas("SceneFadeCanvas", 1000, &GetTransform());
    DarkImage = UiFactory::CreateImage("DarkImage", &canvas->GetTransform(), _darkColor);
    DarkImage->GetRectTransform()->SetStretch();
    DarkImage->GetGameObject()->SetActive(false);
}

void SceneLoadingController::OpenScene(const std::string& sceneName, SceneTransition transition) {
    if (!DarkImage) {
        KeyValueStore::Instance().Flush();
        SceneManager::LoadScene(sceneName);
        return;
    }
    _fade.Kill(false);
    _sceneChanged.Reset();
    _transitioning = true;
    Image* overlay = DarkImage;
    overlay->SetColor(transition == SceneTransition::White ? _whiteColor : _darkColor);
    // Covering: a tap now would reach a scene that is on its way out.
    overlay->RaycastTarget = true;
    overlay->GetGameObject()->SetActive(true);
    _fade = Tweens::To([overlay] { return overlay->GetColor().a; },
                       [overlay](float a) { overlay->SetAlpha(a); }, 1.0f, _fadeInSpeed)
                .SetTarget(*overlay)
                .OnComplete([this, sceneName] {
                    _sceneChanged = SceneManager::ActiveSceneChanged().Subscribe(
                        [this](const std::string&) { OnActiveSceneChanged(); });
                    if (!KeyValueStore::Instance().Flush())
                        Log::Error("Store flush before scene change failed");
                    SceneManager::LoadScene(sceneName);
                });
}

void SceneLoadingController::OnActiveSceneChanged() {
    _sceneChanged.Reset();
    Image* overlay = DarkImage;
    // Revealing: the new scene is live under the fading overlay, so its buttons take taps at once.
    overlay->RaycastTarget = false;
    _fade = Tweens::To([overlay] { return overlay->GetColor().a; },
                       [overlay](float a) { overlay->SetAlpha(a); }, 0.0f, _fadeOutSpeed)
                .SetTarget(*overlay)
                .OnComplete([this, overlay] {
                    overlay->GetGameObject()->SetActive(false);
                    _transitioning = false;
                });
}
