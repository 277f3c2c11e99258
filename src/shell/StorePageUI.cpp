#include "shell/StorePageUI.h"
#include "platform/text/Texts.h"

#include <vector>

#include "economy/CurrencyIcons.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/services/StorePurchasingService.h"
#include "platform/time/WallClock.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AdvertisementController.h"
#include "services/AudioController.h"
#include "services/IAPManager.h"
#include "services/RewardedVideoOffer.h"

namespace {
// Also the basis of the cell widths in the gem and ticket rows, so those follow a change here.
constexpr float ROW_WIDTH = 1000.0f;
constexpr Color PACK_STARTER = Color::Rgb8(40, 72, 120);
constexpr Color PACK_EPIC = Color::Rgb8(92, 48, 120);
constexpr Color BADGE = Color::Rgb8(232, 60, 60);

/// A row of the list: a fixed-height element under the content.
RectTransform* Row(const std::string& name, Transform* content, float height) {
    RectTransform* row = UiFactory::CreateRect(name, content);
    auto* element = row->GetGameObject()->AddComponent<LayoutElement>();
    // The height is given twice: the layout element tells the list how much room to keep, and
    // SizeDelta sizes the row itself.
    element->PreferredHeight = height;
    row->SizeDelta = {ROW_WIDTH, height};
    return row;
}

Text* SectionTitle(const std::string& name, Transform* content, const std::string& title) {
    RectTransform* row = Row(name, content, 90);
    Text* text = UiFactory::CreateLabel("Title", &row->GetTransform(), title, 56, UiPalette::GOLD,
                                        TextAlignH::Left, true);
    text->GetRectTransform()->SetStretch(30, 30, 0, 0);
    return text;
}
}  // namespace

StorePageUI::~StorePageUI() = default;

StorePageUI::StorePageUI(const MenuContext& context) : _context(context) {}

void StorePageUI::Build() {
    Transform* page = &GetTransform();
    ScrollRect* list = UiFactory::CreateScrollList("StoreList", page, 24.0f);
    UiFactory::RectOf(list)->SetStretch(20, 20, 10, 10);
    Layout = list->Content.Get();
    ContentTransform = Layout;
    Transform* content = &Layout->GetTransform();
    PurchaseButtons = Layout->GetGameObject();

    // Each purchase button shows its price on its face and buys its product.
    auto buyButton = [this](Transform* parent, const std::string& productId, Vector2 size, Vector2 anchor,
                            Vector2 position, ButtonStyle style = ButtonStyle::Green) {
        Button* button =
            UiFactory::CreateButton("BuyButton_" + productId, parent, Texts::Get("store.buy"), style, size);
        UiFactory::RectOf(button)->SetFixed(anchor, size, position);
        button->OnClick.Subscribe([this, productId] { StoreButtonClicked(productId); }).Release();
        Text* label = UiFactory::ButtonLabel(button);
        label->BestFit = true;
        return label;
    };

    // A short cut to the gem packs further down.
    {
        RectTransform* row = Row("GemShortcutRow", content, 130);
        Button* toGems =
            UiFactory::CreateButton("ScrollGemButton", &row->GetTransform(), Texts::Get("store.gem_packs"),
                                    ButtonStyle::Blue, {400, 100});
        UiFactory::RectOf(toGems)->SetFixed(RectTransform::Right, {400, 100}, {0, 0});
        toGems->OnClick.Subscribe([this] { ScrollGemLayout(); }).Release();
        Text* hello =
            UiFactory::CreateLabel("StoreGreeting", &row->GetTransform(), Texts::Get("store.greeting"), 40,
                                   UiPalette::TEXT_MUTED, TextAlignH::Left, true);
        hello->GetRectTransform()->SetFixed(RectTransform::Left, {590, 130}, {10, 0});
        hello->BestFit = true;
    }

    // Daily gems: the free gift, then two videos.
    {
        RectTransform* row = Row("RewardedGemParent", content, 250);
        Image* panel = UiFactory::CreatePanel("Panel", &row->GetTransform(), UiPalette::PANEL, 36.0f);
        panel->GetRectTransform()->SetStretch();
        Transform* p = &panel->GetTransform();
        UiFactory::CreateIcon("Icon", p, CurrencyIcon(Currency::Gem), 150)
            ->GetRectTransform()
            ->SetFixed(RectTransform::Left, {150, 150}, {40, 0});
        Text* title = UiFactory::CreateLabel("RewardedTitle", p, Texts::Get("store.daily_gems"), 50,
                                             UiPalette::TEXT_WHITE, TextAlignH::Left, true);
        title->GetRectTransform()->SetFixed(RectTransform::TopLeft, {440, 92}, {220, -30});
        RewardedGemCountText = UiFactory::CreateLabel("RewardedGemCountText", p, "<sprite=0> x 5", 50,
                                                      UiPalette::GOLD, TextAlignH::Left, true);
        RewardedGemCountText->SpriteIcon = CurrencyIcon(Currency::Gem);
        RewardedGemCountText->GetRectTransform()->SetFixed(RectTransform::BottomLeft, {440, 92}, {220, 30});
        UiFactory::FitLine(title);
        UiFactory::FitLine(RewardedGemCountText);

        auto* available = GameObject::Create("RewardedAvailableParent", p);
        available->AddComponent<RectTransform>()->SetStretch();
        RewardedAvailableParent = available;
        RewardedGemButton = UiFactory::CreateButton("RewardedGemButton", &available->GetTransform(), "",
                                                    ButtonStyle::Gold, {320, 140});
        UiFactory::RectOf(RewardedGemButton)->SetFixed(RectTransform::Right, {320, 140}, {-40, 0});
        RewardedGemButton->OnClick.Subscribe([this] { RewardedGemButtonClicked(); }).Release();
        RewardedInfoText = UiFactory::ButtonLabel(RewardedGemButton);
        RewardedInfoText->SetText(Texts::Get("store.free"));
        RewardedInfoText->SpriteIcon = IconKind::Play;
        RewardedInfoText->BestFit = true;

        auto* completed = GameObject::Create("RewardedCompletedParent", p);
        completed->AddComponent<RectTransform>()->SetStretch();
        RewardedCompletedParent = completed;
        UiFactory::CreateIcon("Check", &completed->GetTransform(), IconKind::Check, 90)
            ->GetRectTransform()
            ->SetFixed(RectTransform::Right, {90, 90}, {-250, 0});
        Text* done = UiFactory::CreateLabel("RewardedCompletedText", &completed->GetTransform(),
                                            Texts::Get("store.back_tomorrow"), 40, UiPalette::TEXT_MUTED,
                                            TextAlignH::Center, true);
        done->GetRectTransform()->SetFixed(RectTransform::Right, {230, 120}, {-20, 0});
        done->BestFit = true;
        completed->SetActive(false);

        Image* dot = UiFactory::CreatePanel("RewardedNotificationParent", p, BADGE, 22.0f);
        dot->GetRectTransform()->SetFixed(RectTransform::TopRight, {44, 44}, {-20, -14});
        dot->RaycastTarget = false;
        RewardedNotificationParent = dot->GetGameObject();
    }

    // The packs: gems and a lasting mark of ownership.
    auto pack = [&](const char* name, Color color, const std::string& title, const std::string& line,
                    std::int32_t gems, const std::string& productId, Text** priceText) {
        RectTransform* row = Row(name, content, 300);
        Image* panel = UiFactory::CreatePanel("Panel", &row->GetTransform(), color, 36.0f);
        panel->GetRectTransform()->SetStretch();
        Transform* p = &panel->GetTransform();
        Image* badge = UiFactory::CreatePanel("IconPanel", p, UiPalette::PANEL_INSET, 30.0f);
        badge->GetRectTransform()->SetFixed(RectTransform::Left, {200, 200}, {40, 0});
        UiFactory::CreateIcon("Icon", &badge->GetTransform(), CurrencyIcon(Currency::Gem), 140)
            ->GetRectTransform()
            ->SetFixed(RectTransform::Center, {140, 140});
        Text* heading =
            UiFactory::CreateLabel("Title", p, title, 42, UiPalette::GOLD, TextAlignH::Left, true);
        heading->GetRectTransform()->SetFixed(RectTransform::TopLeft, {450, 84}, {270, -36});
        UiFactory::FitLine(heading);
        Text* amount = UiFactory::CreateLabel("PackGems", p, "<sprite=0> " + std::to_string(gems), 54,
                                              UiPalette::TEXT_WHITE, TextAlignH::Left, true);
        amount->SpriteIcon = CurrencyIcon(Currency::Gem);
        amount->GetRectTransform()->SetFixed(RectTransform::Left, {420, 70}, {270, -5});
        Text* about =
            UiFactory::CreateLabel("Line", p, line, 36, UiPalette::TEXT_MUTED, TextAlignH::Left, false);
        about->GetRectTransform()->SetFixed(RectTransform::BottomLeft, {450, 100}, {270, 16});
        about->FontSize = 32;
        about->BestFit = true;
        *priceText = buyButton(p, productId, {270, 130}, RectTransform::Right, {-36, 0});
        return row->GetGameObject();
    };
    StartPackParent = pack("StartPackParent", PACK_STARTER, Texts::Get("store.starter_pack"),
                           Texts::Get("store.starter_pack.line"), 150,
                           PurchaseController::STORE_ID_STARTER_PACK, &StarterPackPriceText);
    EpicPackParent =
        pack("EpicPackParent", PACK_EPIC, Texts::Get("store.epic_pack"), Texts::Get("store.epic_pack.line"),
             750, PurchaseController::STORE_ID_EPIC_PACK, &EpicPackPriceText);

    // Lasting offers without gems: faster battles, no adverts.
    auto lasting = [&](const char* name, IconKind icon, const std::string& title, const std::string& line,
                       const std::string& productId, Text** priceText) {
        RectTransform* row = Row(name, content, 220);
        Image* panel = UiFactory::CreatePanel("Panel", &row->GetTransform(), UiPalette::PANEL, 36.0f);
        panel->GetRectTransform()->SetStretch();
        Transform* p = &panel->GetTransform();
        UiFactory::CreateIcon("Icon", p, icon, 130)
            ->GetRectTransform()
            ->SetFixed(RectTransform::Left, {130, 130}, {50, 0});
        Text* heading =
            UiFactory::CreateLabel("Title", p, title, 40, UiPalette::TEXT_WHITE, TextAlignH::Left, true);
        heading->GetRectTransform()->SetFixed(RectTransform::TopLeft, {500, 80}, {215, -26});
        UiFactory::FitLine(heading);
        Text* about =
            UiFactory::CreateLabel("Line", p, line, 36, UiPalette::TEXT_MUTED, TextAlignH::Left, false);
        about->GetRectTransform()->SetFixed(RectTransform::BottomLeft, {500, 104}, {215, 16});
        about->FontSize = 32;
        about->BestFit = true;
        *priceText = buyButton(p, productId, {270, 130}, RectTransform::Right, {-36, 0});
        return row->GetGameObject();
    };
    GameSpeedParent =
        lasting("GameSpeedParent", IconKind::Lightning, Texts::Get("store.speed"),
                Texts::Get("store.speed.line"), PurchaseController::STORE_ID_GAME_SPEED, &GameSpeedPriceText);
    GameSpeedX3Parent = lasting("GameSpeedX3Parent", IconKind::Lightning, Texts::Get("store.speed_x3"),
                                Texts::Get("store.speed_x3.line"), PurchaseController::STORE_ID_GAME_SPEEDX3,
                                &GameSpeedX3PriceText);
    RemoveAdsParent = lasting("RemoveAdsParent", IconKind::Close, Texts::Get("store.remove_ads"),
                              Texts::Get("store.remove_ads.line"), PurchaseController::STORE_ID_REMOVE_ADS,
                              &RemoveAdsPriceText);
    // The store does not offer this product; its row stays laid out but hidden.
    RemoveAdsParent->SetActive(false);

    // Gem and ticket packs, three and two to a row.
    auto cells = [&](const char* name, IconKind icon,
                     const std::vector<std::pair<std::string, Text**>>& items,
                     const std::vector<const char*>& amounts) {
        RectTransform* row = Row(name, content, 360);
        const float width =
            (ROW_WIDTH - 24.0f * static_cast<float>(items.size() - 1)) / static_cast<float>(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            Image* cell = UiFactory::CreatePanel(std::string("Cell") + std::to_string(i),
                                                 &row->GetTransform(), UiPalette::PANEL, 32.0f);
            cell->GetRectTransform()->SetFixed(RectTransform::Left, {width, 360},
                                               {static_cast<float>(i) * (width + 24.0f), 0});
            Transform* c = &cell->GetTransform();
            UiFactory::CreateIcon("Icon", c, icon, 120)
                ->GetRectTransform()
                ->SetFixed(RectTransform::Top, {120, 120}, {0, -30});
            Text* amount = UiFactory::CreateLabel("Amount", c, amounts[i], 54, UiPalette::TEXT_WHITE,
                                                  TextAlignH::Center, true);
            amount->GetRectTransform()->SetFixed(RectTransform::Center, {width - 20, 70}, {0, -10});
            *items[i].second =
                buyButton(c, items[i].first, {width - 50, 110}, RectTransform::Bottom, {0, 30});
        }
        return row->GetGameObject();
    };
    TitleGemsParent = SectionTitle("TitleGemsParent", content, Texts::Get("store.gems"))
                          ->GetTransform()
                          .Parent()
                          ->GetGameObject();
    cells("GroupGems1", CurrencyIcon(Currency::Gem),
          {{PurchaseController::STORE_ID_GEM_1, &Gem1PriceText},
           {PurchaseController::STORE_ID_GEM_2, &Gem2PriceText},
           {PurchaseController::STORE_ID_GEM_3, &Gem3PriceText}},
          {"100", "225", "500"});
    cells("GroupGems2", CurrencyIcon(Currency::Gem),
          {{PurchaseController::STORE_ID_GEM_4, &Gem4PriceText},
           {PurchaseController::STORE_ID_GEM_5, &Gem5PriceText},
           {PurchaseController::STORE_ID_GEM_6, &Gem6PriceText}},
          {"800", "1400", "3000"});
    TitleTicketsParent = SectionTitle("TitleTicketsParent", content, Texts::Get("store.tickets"))
                             ->GetTransform()
                             .Parent()
                             ->GetGameObject();
    GroupTickets1 = cells("GroupTickets1", CurrencyIcon(Currency::Ticket),
                          {{PurchaseController::STORE_ID_TICKET_1, &Ticket1PriceText},
                           {PurchaseController::STORE_ID_TICKET_2, &Ticket2PriceText}},
                          {"10", "30"});
    GroupTickets2 = cells("GroupTickets2", CurrencyIcon(Currency::Ticket),
                          {{PurchaseController::STORE_ID_TICKET_3, &Ticket3PriceText},
                           {PurchaseController::STORE_ID_TICKET_4, &Ticket4PriceText}},
                          {"100", "250"});
}

void StorePageUI::Awake() {
    _purchaseSuccessful =
        PurchaseController::PurchaseSuccessful.Subscribe([this](const std::string&) { UpdateLayout(); });
    _purchaseFailed = PurchaseController::PurchaseFailed.Subscribe([this] { UpdateLayout(); });
    _offer = std::make_unique<RewardedVideoOffer>(*_context.AdvertisementController, RewardedType::StoreGem,
                                                  false);
    _offer->ListenForLoads([this] { UpdateRewardedGemSection(); }, false);
}

void StorePageUI::OnDestroy() {
    // The purchase events are static and can outlive this page. Dropping the subscriptions keeps
    // them from calling into a destroyed object.
    _purchaseSuccessful.Reset();
    _purchaseFailed.Reset();
    // The load listener and the show callback both capture this page, so the offer is cancelled
    // before the page goes away.
    if (_offer) _offer->Cancel();
    // The tween writes to the list content through a raw pointer and must not run on after it.
    _scrollTween.Kill(false);
}

void StorePageUI::Start() {
    _userController = _context.UserController;
    _purchaseController = _context.PurchaseController;
    _advertisementController = _context.AdvertisementController;
    if (_purchaseController && _purchaseController->IsInitialized()) SetPriceLabels();
    UpdateLayout();
    UpdateRewardedGemSection();
}

Text* StorePageUI::PriceTextOf(const std::string& productId) const {
    // Built on each call from the current members, so it does not hold stale pointers from before
    // Build. A new product needs an entry here, or its button keeps the placeholder.
    const std::map<std::string, Text*> labels = {
        {PurchaseController::STORE_ID_GAME_SPEED, GameSpeedPriceText},
        {PurchaseController::STORE_ID_GAME_SPEEDX3, GameSpeedX3PriceText},
        {PurchaseController::STORE_ID_STARTER_PACK, StarterPackPriceText},
        {PurchaseController::STORE_ID_EPIC_PACK, EpicPackPriceText},
        {PurchaseController::STORE_ID_REMOVE_ADS, RemoveAdsPriceText},
        {PurchaseController::STORE_ID_GEM_1, Gem1PriceText},
        {PurchaseController::STORE_ID_GEM_2, Gem2PriceText},
        {PurchaseController::STORE_ID_GEM_3, Gem3PriceText},
        {PurchaseController::STORE_ID_GEM_4, Gem4PriceText},
        {PurchaseController::STORE_ID_GEM_5, Gem5PriceText},
        {PurchaseController::STORE_ID_GEM_6, Gem6PriceText},
        {PurchaseController::STORE_ID_TICKET_1, Ticket1PriceText},
        {PurchaseController::STORE_ID_TICKET_2, Ticket2PriceText},
        {PurchaseController::STORE_ID_TICKET_3, Ticket3PriceText},
        {PurchaseController::STORE_ID_TICKET_4, Ticket4PriceText},
    };
    auto it = labels.find(productId);
    // An unknown id gives null, which lets the store return products this page does not sell.
    return it == labels.end() ? nullptr : it->second;
}

void StorePageUI::SetPriceLabels() {
    const auto* products = _purchaseController ? _purchaseController->GetProductCollection() : nullptr;
    // No collection means no prices to show, and the labels keep their text. An empty price string
    // below is skipped for the same reason: it would blank the button.
    if (!products) return;
    for (const StoreProduct& product : *products)
        if (Text* label = PriceTextOf(product.Id); label && !product.LocalizedPriceString.empty())
            label->SetText(product.LocalizedPriceString);
}

void StorePageUI::UpdateLayout() {
    UserController* user = _userController;
    // Ownership is unknown without a user, so no row is changed.
    if (!user) return;
    auto show = [](GameObject* object, bool shown) {
        // Rows that have not been built are null and are passed over.
        if (object) object->SetActive(shown);
    };
    show(StartPackParent, !user->IsStarterPackBought());
    show(EpicPackParent, !user->IsEpicPackBought());
    show(GameSpeedParent, !user->IsGameSpeedBought());
    // The x3 offer follows the x1.5 one: it appears once x1.5 is owned and x3 is not, but stays
    // hidden while IsGameSpeedBoughtThisSession is set.
    show(GameSpeedX3Parent,
         user->IsGameSpeedBought() && !user->IsGameSpeedX3Bought() && !IsGameSpeedBoughtThisSession);
    // Tickets appear from highest episode 3 onwards. With 1 or 2 the title and both groups are
    // hidden.
    const bool tickets = user->GetHighestEpisode() > 2;
    show(TitleTicketsParent, tickets);
    show(GroupTickets1, tickets);
    show(GroupTickets2, tickets);
}

bool StorePageUI::IsFreeGiftAvailable() const {
    // The stored value is the moment the wait ends, not the moment of the claim. -1 stands for no
    // claim yet and is also used when there is no user.
    const std::int32_t claim = _userController ? _userController->GetDailyFreeGemClaimTime() : -1;
    // The comparison is strict: with a stored time of 5000 the gift is still closed at 5000 and
    // opens at 5001.
    return claim == -1 || WallClock::UtcNow() > claim;
}

void StorePageUI::UpdateRewardedGemSection() {
    UserController* user = _userController;
    if (!user) return;
    const bool badgeAllowed = user->GetRunCount() > 1;
    auto show = [](GameObject* object, bool shown) {
        if (object) object->SetActive(shown);
    };
    const std::int32_t watched = user->GetRewardedGemWatchCount();
    if (IsFreeGiftAvailable()) {
        if (RewardedInfoText) RewardedInfoText->SetText(Texts::Get("store.free"));
        if (RewardedGemCountText) RewardedGemCountText->SetText("<sprite=0> x " + std::to_string(FREE_GEMS));
        show(RewardedNotificationParent, true);
        show(RewardedAvailableParent, true);
        show(RewardedCompletedParent, false);
        show(TabBarRewardedNotification, badgeAllowed);
    } else if (watched <= REWARDED_VIDEOS_PER_DAY - 1) {
        if (RewardedGemCountText)
            RewardedGemCountText->SetText("<sprite=0> x " + std::to_string(REWARDED_GEMS));
        if (RewardedInfoText)
            RewardedInfoText->SetText(_offer && _offer->IsRewardedVideoLoaded()
                                          ? "<sprite=0> " +
                                                std::to_string(REWARDED_VIDEOS_PER_DAY - watched) + "/" +
                                                std::to_string(REWARDED_VIDEOS_PER_DAY)
                                          : Texts::Get("store.loading"));
        show(RewardedNotificationParent, true);
        show(RewardedAvailableParent, true);
        show(RewardedCompletedParent, false);
        show(TabBarRewardedNotification, badgeAllowed);
    } else {
        show(RewardedAvailableParent, false);
        show(RewardedCompletedParent, true);
        show(RewardedNotificationParent, false);
        show(TabBarRewardedNotification, false);
    }
}

void StorePageUI::RewardedGemButtonClicked() {
    UserController* user = _userController;
    if (!user) return;
    // The same test that chose the caption decides what the click does, evaluated afresh at the
    // time of the click.
    if (IsFreeGiftAvailable()) {
        // Stores the end of the wait, which closes the gift before the section is redrawn below.
        user->SetDailyFreeGemClaimTime(static_cast<std::int32_t>(WallClock::UtcNow() + FREE_GEM_PERIOD));
        // Claiming the gift is what starts a new round of videos: the count goes back to 0 here
        // and nowhere else on this page.
        user->SetRewardedGemWatchCount(0);
        user->SetGem(user->GetGem() + FREE_GEMS);
        UpdateRewardedGemSection();
        return;
    }
    // The button stays active while a video is loading, so the click is checked here against the
    // limit, a missing offer, a video already on screen and one not yet loaded.
    if (user->GetRewardedGemWatchCount() > REWARDED_VIDEOS_PER_DAY - 1 || !_offer || _offer->IsShowing() ||
        !_offer->IsRewardedVideoLoaded())
        return;
    _offer->Show([this](bool rewarded) {
        UpdateRewardedGemSection();
        _isAdRewarded = rewarded;
        // A video that earned no reward changes neither the count nor the gems, so it can be tried
        // again. The user is tested again because this runs after the video, not within the click.
        if (!_isAdRewarded || !_userController) return;
        _isAdRewarded = false;
        // The count and the gems go up together, so each rewarded video uses one of the day's
        // places.
        _userController->SetRewardedGemWatchCount(_userController->GetRewardedGemWatchCount() + 1);
        _userController->SetGem(_userController->GetGem() + REWARDED_GEMS);
    });
}

void StorePageUI::StoreButtonClicked(const std::string& productId) {
    _context.AudioController->PlayAudioClick();
    IAPManager::IsRestoreTransactionsTriggered = false;
    if (_purchaseController) _purchaseController->OnPurchaseClicked(productId);
}

void StorePageUI::ScrollGemLayout() {
    RectTransform* content = Layout;
    if (!content) return;
    // Repeated clicks restart the scroll, so two tweens never write the same position at once.
    _scrollTween.Kill(false);
    // Scrolls from wherever the list stands now to the fixed GEM_LAYOUT_Y. The target is not
    // measured from the gem title, so it must be adjusted when rows above the gems change height.
    _scrollTween =
        Tweens::To([content] { return content->AnchoredPosition.y; },
                   [content](float y) { content->AnchoredPosition.y = y; }, GEM_LAYOUT_Y, GEM_LAYOUT_SECONDS)
            .SetTarget(*content->GetGameObject());
}
