#include "shell/MenuTopBar.h"

#include "economy/CurrencyIcons.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"
#include "shell/TabBarUI.h"

void MenuTopBar::ListenTo(TabBarUI& bar) {
    _tab = bar.OnTabBarSelected.Subscribe([this](int index) { OnTabBarSelected(index); });
}

void MenuTopBar::Awake() {
    _crowns = UserController::CrownChanged.Subscribe([this] { Refresh(); });
    _gems = UserController::GemChanged.Subscribe([this] { Refresh(); });
    _tickets = UserController::TicketChanged.Subscribe([this] { Refresh(); });
    _potions = UserController::PotionChanged.Subscribe([this] { Refresh(); });
    _display = DisplayOptions::Changed.Subscribe([this] { Refresh(); });
}

void MenuTopBar::OnDestroy() {
    // Each handler captures this, so all six subscriptions end with the component.
    _tab.Reset();
    _crowns.Reset();
    _gems.Reset();
    _tickets.Reset();
    _potions.Reset();
    _display.Reset();
}

void MenuTopBar::Build() {
    Transform* bar = &GetTransform();
    // A balance pill, named by the currency's label ("Crowns") and showing its icon.
    auto pill = [&](Currency currency, float x) {
        Image* panel =
            UiFactory::CreatePanel(Currencies::Label(currency), bar, UiPalette::PANEL_INSET, 40.0f);
        panel->GetRectTransform()->SetFixed(RectTransform::Left, {210, 96}, {x, 0});
        Text* text = UiFactory::CreateLabel("Amount", &panel->GetTransform(), "", 46, UiPalette::TEXT_WHITE,
                                            TextAlignH::Center, true);
        text->GetRectTransform()->SetStretch(12, 12, 0, 0);
        UiFactory::FitAmount(text);
        text->SpriteIcon = CurrencyIcon(currency);
        return text;
    };
    CrownText = pill(Currency::Crown, 20);
    GemText = pill(Currency::Gem, 245);
    PotionText = pill(Currency::Potion, 470);
    TicketText = pill(Currency::Ticket, 695);
    TicketsParent = TicketText->GetTransform().Parent()->GetGameObject();
    Button* settings =
        UiFactory::CreateIconButton("SettingsButton", bar, IconKind::Cog, ButtonStyle::Grey, 110);
    UiFactory::RectOf(settings)->SetFixed(RectTransform::Right, {110, 110}, {-20, 0});
    settings->OnClick.Subscribe([this] { OnSettingsButtonClicked(); }).Release();
    PageTitleText = UiFactory::CreateLabel("PageTitle", bar, TabBarUI::PageTitle(TabBarUI::BATTLE_TAB), 60,
                                           UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    PageTitleText->GetRectTransform()->SetFixed(RectTransform::Bottom, {600, 80}, {0, -90});
    PageTitleText->BestFit = true;  // "WERKSTATT" and the like at the largest text size
}

void MenuTopBar::Refresh() {
    auto* user = _context.UserController;
    if (!user) return;
    if (CrownText) CrownText->SetText("<sprite=0>" + Methods::Notate(user->GetCrown(), 2));
    if (GemText) GemText->SetText("<sprite=0>" + std::to_string(user->GetGem()));
    if (TicketText) TicketText->SetText("<sprite=0>" + std::to_string(user->GetTicket()));
    if (PotionText) PotionText->SetText("<sprite=0>" + Methods::Notate(user->GetPotion(), 2));
}

void MenuTopBar::OnTabBarSelected(int index) {
    auto* user = _context.UserController;
    const bool eventsOpen = user && user->GetHighestEpisode() > 2;
    if (TicketsParent)
        TicketsParent->SetActive(eventsOpen &&
                                 (index == TabBarUI::STORE_TAB || index == TabBarUI::EVENTS_TAB));
    if (PageTitleText) PageTitleText->SetText(TabBarUI::PageTitle(index));
}

void MenuTopBar::OnSettingsButtonClicked() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    auto* popups = _context.PopupController;
    if (popups) popups->ShowMenuSettingsPopup(nullptr);
}
