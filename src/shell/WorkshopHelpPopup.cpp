#include "shell/WorkshopHelpPopup.h"
#include "platform/text/Texts.h"

#include "economy/BigAmount.h"
#include "economy/ConfigController.h"
#include "economy/CurrencyIcons.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupTemplate.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "shell/HelpPopupLayout.h"

Prefab WorkshopHelpPopup::Template(const MenuContext& context) {
    return PopupTemplate<WorkshopHelpPopup>("WorkshopHelpPopup", MenuContext(context));
}

void WorkshopHelpPopup::Init(Action onComplete) {
    WriteCrashLog("WorkshopHelpPopup Opened");
    _callback = std::move(onComplete);
    if (_context.ConfigController)
        _reward = static_cast<std::int32_t>(
            _context.ConfigController->GetDefaultReal(ConfigController::WS_INITIAL_REWARD_KEY));
    EnsureRoot();
    RewardText = HelpPopupLayout::Build(GetGameObject(), Texts::Get("workshop.help.title"),
                                        Texts::Get("workshop.help.body"), [this] { OnClaimButtonClicked(); });
    RewardText->SpriteIcon = CurrencyIcon(Currency::Crown);
    RewardText->SetText("<sprite=0> " + std::to_string(_reward));
}

void WorkshopHelpPopup::OnClaimButtonClicked() {
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
}

void WorkshopHelpPopup::OnHide() {
    auto* user = _context.UserController;
    if (_paid || !user) return;
    _paid = true;
    user->SetCrown(user->GetCrown() + BigAmount(_reward));
}
