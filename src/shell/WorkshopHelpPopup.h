#pragma once
// The workshop's introduction, opened by the first visit of the workshop tab: what the workshop
// is for, and a gift of crowns paid when the popup closes.

#include <cstdint>

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"
#include "shell/MenuContext.h"

class Text;

class WorkshopHelpPopup : public Popup {
public:
    explicit WorkshopHelpPopup(const MenuContext& context) : _context(context) {}

    static Prefab Template(const MenuContext& context);

    Text* RewardText = nullptr;

    void Init(Action onComplete) override;
    void OnClaimButtonClicked();
    void OnHide() override;
    std::int32_t Reward() const { return _reward; }

private:
    std::int32_t _reward = 100;
    bool _paid = false;

private:
    MenuContext _context;
};
