/*
 * Changes scenes behind a colour overlay. OpenScene fades the overlay in, flushes the store and
 * loads the scene, then the scene-changed event starts the fade out. Both fades share _fade, and
 * _transitioning stays true until the second one ends. Without an overlay the scene loads at once.
 */
#include "shell/SceneLoadingController.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "shell/ScreenFade.h"

void SceneLoadingController::OpenScene(const std::string& sceneName, SceneTransition transition) {
    if (!DarkImage) {
        KeyValueStore::Instance().Flush();
        SceneManager::LoadScene(sceneName);
        return;
    }
    // A second call during a transition drops the running fade and its subscription, so the newest
    // request decides the destination.
    _fade.Kill(false);
    _sceneChanged.Reset();
    _transitioning = true;
    ScreenFade* overlay = DarkImage;
    overlay->FadeColor = transition == SceneTransition::White ? _whiteColor : _darkColor;
    overlay->GetGameObject()->SetActive(true);
    _fade = Tweens::To([overlay] { return overlay->FadeColor.a; }, [overlay](float a) { overlay->FadeColor.a = a; },
                       1.0f, _fadeInSpeed)
                .SetTarget(*overlay)
                .OnComplete([this, sceneName] {
                    // Subscribed before LoadScene, so a change raised during the load is still
                    // caught.
                    _sceneChanged = SceneManager::ActiveSceneChanged().Subscribe(
                        [this](const std::string&) { OnActiveSceneChanged(); });
                    // A failed flush is logged and does not stop the scene change.
                    if (!KeyValueStore::Instance().Flush()) Log::Error("Store flush before scene change failed");
                    SceneManager::LoadScene(sceneName);
                });
}

void SceneLoadingController::OnActiveSceneChanged() {
    _sceneChanged.Reset();
    ScreenFade* overlay = DarkImage;
    _fade = Tweens::To([overlay] { return overlay->FadeColor.a; }, [overlay](float a) { overlay->FadeColor.a = a; },
                       0.0f, _fadeOutSpeed)
                .SetTarget(*overlay)
                .OnComplete([this, overlay] {
                    overlay->GetGameObject()->SetActive(false);
                    _transitioning = false;
                });
}
