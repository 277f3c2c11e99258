#pragma once
// The store page of the menu (first tab): the daily free gems and up to two rewarded videos for more,
// the starter and epic packs, faster game speed, gem and ticket packs with the store's prices. Every
// purchase goes to the purchase controller; the page hides what is owned and refreshes after every
// purchase that succeeds or fails. Its content scrolls; the tab bar scrolls it to the gems.

#include <map>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/TweenHandle.h"
#include "services/PurchaseController.h"
#include "shell/MenuContext.h"

class AdvertisementController;
class Button;
class GameObject;
class RectTransform;
class RewardedVideoOffer;
class Text;
class UserController;

class StorePageUI : public Component {
public:
    explicit StorePageUI(const MenuContext& context);

    static constexpr std::int32_t FREE_GEMS = 5;
    static constexpr std::int32_t REWARDED_GEMS = 20;
    static constexpr std::int32_t REWARDED_VIDEOS_PER_DAY = 2;
    static constexpr std::int32_t FREE_GEM_PERIOD = 24 * 60 * 60;
    /// Where ScrollGemLayout moves the content, and how long it takes.
    static constexpr float GEM_LAYOUT_Y = 1500.0f;
    static constexpr float GEM_LAYOUT_SECONDS = 0.5f;
    /// What a price label shows until the store has answered.
    static constexpr const char* PRICE_PLACEHOLDER = "BUY";

    /// One flag with the purchase controller's (set by fulfilment).
    static inline bool& IsGameSpeedBoughtThisSession = PurchaseController::IsGameSpeedBoughtThisSession;

    Text* GameSpeedPriceText = nullptr;
    Text* GameSpeedX3PriceText = nullptr;
    Text* StarterPackPriceText = nullptr;
    Text* EpicPackPriceText = nullptr;
    Text* RemoveAdsPriceText = nullptr;
    Text* Gem1PriceText = nullptr;
    Text* Gem2PriceText = nullptr;
    Text* Gem3PriceText = nullptr;
    Text* Gem4PriceText = nullptr;
    Text* Gem5PriceText = nullptr;
    Text* Gem6PriceText = nullptr;
    Text* Ticket1PriceText = nullptr;
    Text* Ticket2PriceText = nullptr;
    Text* Ticket3PriceText = nullptr;
    Text* Ticket4PriceText = nullptr;

    Text* RewardedInfoText = nullptr;
    Text* RewardedGemCountText = nullptr;
    GameObject* RewardedAvailableParent = nullptr;
    GameObject* RewardedCompletedParent = nullptr;
    GameObject* RewardedNotificationParent = nullptr;
    Button* RewardedGemButton = nullptr;
    /// The badge on the menu's store tab (set by the menu's builder).
    GameObject* TabBarRewardedNotification = nullptr;

    GameObject* StartPackParent = nullptr;
    GameObject* EpicPackParent = nullptr;
    GameObject* GameSpeedParent = nullptr;
    GameObject* GameSpeedX3Parent = nullptr;
    GameObject* RemoveAdsParent = nullptr;
    GameObject* TitleGemsParent = nullptr;
    GameObject* TitleTicketsParent = nullptr;
    GameObject* GroupTickets1 = nullptr;
    GameObject* GroupTickets2 = nullptr;
    GameObject* PurchaseButtons = nullptr;

    /// The scrolling content rectangle.
    RectTransform* Layout = nullptr;
    /// The same rectangle, as the tab bar knows it.
    RectTransform* ContentTransform = nullptr;

    ~StorePageUI() override;

    void Build();

    /// Bound to each purchase button, with its product id.
    void StoreButtonClicked(const std::string& productId);
    void RewardedGemButtonClicked();
    /// Scrolls to the gem packs.
    void ScrollGemLayout();
    void UpdateLayout();
    void UpdateRewardedGemSection();
    /// The label of a product's price (the 15 ids the page knows), else null.
    Text* PriceTextOf(const std::string& productId) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool IsFreeGiftAvailable() const;
    void SetPriceLabels();

    UserController* _userController = nullptr;
    PurchaseController* _purchaseController = nullptr;
    AdvertisementController* _advertisementController = nullptr;
    std::unique_ptr<RewardedVideoOffer> _offer;
    bool _isAdRewarded = false;
    Subscription _purchaseSuccessful;
    Subscription _purchaseFailed;
    TweenHandle _scrollTween;

private:
    MenuContext _context;
};
