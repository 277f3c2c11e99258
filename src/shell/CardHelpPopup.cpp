#include "shell/CardHelpPopup.h"
#include "platform/text/Texts.h"

#include "economy/CurrencyIcons.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupTemplate.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "shell/HelpPopupLayout.h"

Prefab CardHelpPopup::Template(const MenuContext& context) {
    return PopupTemplate<CardHelpPopup>("CardHelpPopup", MenuContext(context));
}

void CardHelpPopup::Init(Action onComplete) {
    WriteCrashLog("CardHelpPopup Opened");
    _callback = std::move(onComplete);
    EnsureRoot();
    Text* reward = HelpPopupLayout::Build(GetGameObject(), Texts::Get("cards.help.title"),
                                          Texts::Get("cards.help.body"), [this] { OnClaimButtonClicked(); });
    reward->SpriteIcon = CurrencyIcon(Currency::Gem);
    reward->SetText("<sprite=0> " + std::to_string(REWARD_GEMS));
}

void CardHelpPopup::OnClaimButtonClicked() {
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
}

void CardHelpPopup::OnHide() {
    auto* user = _context.UserController;
    if (_paid || !user) return;
    _paid = true;
    user->SetGem(user->GetGem() + REWARD_GEMS);
}
