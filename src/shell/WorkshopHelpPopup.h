#pragma once
// The workshop's introduction, opened by the menu's workshop tutorial: what the workshop is for,
// and a one-off crown gift that is added when the popup goes away, however it is closed.

#include <cstdint>

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class Text;

class WorkshopHelpPopup : public Popup {
public:
    Text* RewardText = nullptr;

    static Prefab Template();

    void Init(Action onComplete) override;
    void OnClaimButtonClicked();
    void OnHide() override;
    std::int32_t Reward() const { return _reward; }

private:
    std::int32_t _reward = 100;
    bool _granted = false;
};
