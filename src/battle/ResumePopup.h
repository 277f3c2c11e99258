#pragma once
// Offered by the menu when the app was left during a default run: resume re-enters the stored
// run; close discards it, so the next run starts at level 1.

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class Text;

class ResumePopup : public Popup {
public:
    static Prefab Template();

    Text* LevelText = nullptr;

    void Init(Action onComplete) override;
    void OnResumeButtonClicked();
    void OnCloseButtonClicked();

private:
    void Build();
    bool _isDone = false;
};
