#pragma once
// The join popup of an event: its picture and title, the tier played and the best level in it with a
// strip of one dot per level, the entry fee, and one way forward: enter (with the free join of a new
// occurrence or a ticket), or, with neither, watch an advert for two tickets (a loading button until
// one is ready). The rewards panel lists what each level's first clear pays in the tier.

#include <memory>
#include <vector>

#include "economy/EventTypeEnum.h"
#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"
#include "platform/tween/TweenHandle.h"
#include "services/RewardedVideoOffer.h"

class AdvertisementController;
class Button;
struct EventData;
class EventProgressUI;
class EventRewardUI;
class GameObject;
class GameResources;
class Image;
class RectTransform;
class SceneLoadingController;
class Text;
class Transform;
class UserController;

class EventJoinPopup : public Popup {
public:
    /// `user`: the profile that pays the entry and gets the tickets; `resources`: the events' records;
    /// `loader`: opens the battle; `ads`: the ticket advert.
    EventJoinPopup(UserController& user, const GameResources& resources, SceneLoadingController& loader,
                   AdvertisementController& ads)
        : _user(user), _resources(resources), _loader(loader), _ads(ads) {}
    static Prefab Template(UserController& user, const GameResources& resources,
                           SceneLoadingController& loader, AdvertisementController& ads);

    /// Set by the popup manager before Init.
    EventTypeEnum EventType = EventTypeEnum::Boss;

    ::Image* Image = nullptr;
    Text* TitleText = nullptr;
    Text* ProgressText = nullptr;
    Text* EntryFeeText = nullptr;
    Text* TierText = nullptr;
    ::Button* RewardedButton = nullptr;
    ::Button* LoadingButton = nullptr;
    ::Button* EnterButton = nullptr;
    ::Button* TierRightButton = nullptr;
    ::Button* TierLeftButton = nullptr;
    ::Button* RewardsButton = nullptr;
    Transform* EventProgressLayoutTransform = nullptr;
    RectTransform* RewardsRectTransform = nullptr;
    Text* RewardsTitleText = nullptr;
    Text* RewardsText = nullptr;
    Transform* RewardLayoutTransform = nullptr;

    void Init(Action onComplete) override;
    /// The popup manager's typed entry: the event, then Init.
    void Init(Action onComplete, EventTypeEnum eventType);
    void UpdateUI();
    void OnEnterButtonClicked();
    void OnCloseButtonClicked();
    void OnRewardsButtonClicked();
    void OnCloseRewardsButtonClicked();

    bool HasTicket() const { return _hasTicket; }
    bool HasFreeJoin() const { return _hasFreeJoin; }
    int CurrentTier() const { return _currentTier; }
    const std::vector<EventProgressUI*>& ProgressDots() const { return _dots; }
    const std::vector<EventRewardUI*>& RewardRows() const { return _rows; }

    void OnDestroy() override;

private:
    void Build();
    void Close();
    UserController* Profile() const { return &_user; }
    const EventData* Record(EventTypeEnum type) const;

    UserController& _user;
    const GameResources& _resources;
    SceneLoadingController& _loader;
    AdvertisementController& _ads;

    bool _hasTicket = false;
    bool _hasFreeJoin = false;
    bool _isAdvertLoaded = false;
    bool _isRewarded = false;
    bool _isRewardsCreated = false;
    bool _isEntering = false;
    int _currentTier = 1;
    std::vector<EventProgressUI*> _dots;
    std::vector<EventRewardUI*> _rows;
    std::unique_ptr<RewardedVideoOffer> _offer;
    TweenHandle _pulse;
};
