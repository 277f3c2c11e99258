#pragma once
// The menu's top bar: the player's crowns and gems, the page title and the settings button.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Text;

class MenuTopBar : public Component {
public:
    Text* CrownText = nullptr;
    Text* GemText = nullptr;
    Text* PageTitleText = nullptr;

    void Build();
    void Awake() override;
    void Start() override { Refresh(); }
    void OnDestroy() override;
    void Refresh();
    void OnSettingsButtonClicked();

private:
    Subscription _crowns;
    Subscription _gems;
};
