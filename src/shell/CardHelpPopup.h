#pragma once
// The cards' introduction, opened by the menu's card tutorial: what cards do, and a one-off gift of
// 40 gems that is added when the popup goes away, however it is closed.

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class CardHelpPopup : public Popup {
public:
    static constexpr int GEM_REWARD = 40;

    static Prefab Template();

    void Init(Action onComplete) override;
    void OnClaimButtonClicked();
    void OnHide() override;

private:
    bool _granted = false;
};
