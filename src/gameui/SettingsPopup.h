#pragma once
// The settings window: sound and vibration switches, and in battle the end-round button. The
// battle opens it paused and resumes when it closes; the menu opens it from the top bar.

#include "gameui/Popup.h"
#include "platform/core/Event.h"
#include "platform/pool/Prefab.h"

class Text;

class SettingsPopup : public Popup {
public:
    /// Raised by the end-round button; the battle ends the round.
    static inline Event<> EndRoundButtonClicked;

    /// In the menu the popup has no end-round button and writes its own crash-log line.
    bool IsMenu = false;

    static Prefab Template();

    void Init(Action onComplete) override;
    void ToggleMusic();
    void ToggleVibration();
    void OnEndRoundButtonClicked();
    void OpenRateUs();
    void OnCloseClicked();

private:
    void Build();
    void RefreshLabels();
    Text* _soundLabel = nullptr;
    Text* _vibrationLabel = nullptr;
};
