#pragma once
// The scripted player of a capture build's recording: it glides the pointer (and with it the
// capture panel's hand) to the menu's play button, the picker's start button, and then in battle
// to whichever capture button can be bought, tapping each, with a pass over the field between.

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "shell/MenuContext.h"

class CaptureDirector : public Component {
public:
    explicit CaptureDirector(const MenuContext& context) : _context(context) {}

    /// Window pixels the pointer travels per second.
    float PointerSpeed = 900.0f;
    /// Seconds the director rests between two taps.
    float PauseSeconds = 0.8f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    /// Feeds the pointer's move and tap into the input before a frame (the app loop calls it).
    static void BeforeFrame();

private:
    /// Where to go next and whether to tap there; false when there is nothing to do yet.
    bool ChooseTarget(Vector2& target, bool& tap);
    double _restUntil = 0.0;
    int _battleStep = 0;
    bool _moving = false;

private:
    MenuContext _context;
};
