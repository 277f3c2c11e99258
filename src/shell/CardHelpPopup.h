#pragma once
// The cards' introduction, opened by the first visit of the cards tab: what cards do, and a gift
// of gems for the first draw, paid when the popup closes.

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class CardHelpPopup : public Popup {
public:
    static constexpr int REWARD_GEMS = 40;
    static Prefab Template();

    void Init(Action onComplete) override;
    void OnClaimButtonClicked();
    void OnHide() override;

private:
    bool _paid = false;
};
