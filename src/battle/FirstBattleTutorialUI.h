#pragma once
// What the first battle's lesson shows: a hand that bobs over the button the step points at, the
// step's short line, and a SKIP button. It sits on a canvas of its own above the units and the HUD
// and below the popups, hides while a popup pauses the game, and catches no tap but SKIP's.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Button;
class Canvas;
class FirstBattleTutorial;
class Image;
class RectTransform;
class Text;

class FirstBattleTutorialUI : public Component {
public:
    /// Above the battle HUD's canvas (10), below the popups' (100).
    static constexpr int SORT_ORDER = 50;
    /// The hand's rise and the seconds one way takes.
    static constexpr float HAND_BOB = 28.0f;
    static constexpr float HAND_SECONDS = 0.6f;

    Image* Hand = nullptr;
    /// A pulsing frame around the pointed button, so the hand's target reads at a glance.
    RectTransform* Ring = nullptr;
    Image* LinePanel = nullptr;
    Text* LineText = nullptr;
    Button* SkipButton = nullptr;

    /// Builds the canvas under this object for `tutorial`, which must outlive it (same scene).
    void Build(FirstBattleTutorial* tutorial);

    void Update() override;
    void OnDestroy() override;

private:
    void Show(bool shown);
    void PlaceHand();

    FirstBattleTutorial* _tutorial = nullptr;
    Canvas* _canvas = nullptr;
    float _bobTime = 0.0f;
    std::vector<Image*> _ringSides;
    Subscription _step;
};
