#pragma once
// The cards' introduction, opened by the first visit of the cards tab: what cards do, and a gift
// of gems for the first draw, paid when the popup closes.

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"
#include "shell/MenuContext.h"

class CardHelpPopup : public Popup {
public:
    explicit CardHelpPopup(const MenuContext& context) : _context(context) {}

    static constexpr int REWARD_GEMS = 40;
    static Prefab Template(const MenuContext& context);

    void Init(Action onComplete) override;
    void OnClaimButtonClicked();
    void OnHide() override;

private:
    bool _paid = false;

private:
    MenuContext _context;
};
