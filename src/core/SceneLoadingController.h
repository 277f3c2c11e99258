#pragma once
// The one way screens change scene: fade an overlay in over the old scene, flush the store, load
// the new scene, and fade the overlay out over it.

#include <string>

#include "core/SceneTransition.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Color.h"
#include "platform/tween/TweenHandle.h"

class Image;

class SceneLoadingController : public Component {
public:
    /// The full-screen overlay image (on a canvas above everything, so it takes the taps while it
    /// covers the old scene; while it fades out over the new one, taps go through to that scene);
    /// inactive while no transition runs.
    Image* DarkImage = nullptr;

    /// Builds the overlay's canvas and image under this object.
    void BuildOverlay();

    void OpenScene(const std::string& sceneName, SceneTransition transition);
    bool IsTransitioning() const { return _transitioning; }

private:
    void OnActiveSceneChanged();

    Color _whiteColor{1, 1, 1, 0};
    Color _darkColor{0, 0, 0, 0};
    float _fadeInSpeed = 0.5f;
    float _fadeOutSpeed = 0.5f;
    Subscription _sceneChanged;
    TweenHandle _fade;
    bool _transitioning = false;
};
