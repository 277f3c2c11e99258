#pragma once
// The starter scene's loading screen: a bar that creeps towards the end while the game starts
// and jumps to full when the game is ready.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/TweenHandle.h"

class Canvas;
class RectTransform;
class StarterSceneController;
class Text;

class LoadingUI : public Component {
public:
    static constexpr float BAR_WIDTH = 365.09f;
    static constexpr float BAR_HEIGHT = 38.42f;

    RectTransform* LoadingBar = nullptr;
    ::Canvas* Canvas = nullptr;
    Text* LoadingText = nullptr;

    /// The start-up sequence whose end fills the bar.
    void ListenTo(StarterSceneController& starter);
    void Start() override;
    void OnDestroy() override;

    /// Builds the loading screen's layout under this object.
    void Build();
    float BarFill() const;

private:
    void SetFill(float fill);
    Subscription _gameReady;
    SequenceHandle _sequence;
};
