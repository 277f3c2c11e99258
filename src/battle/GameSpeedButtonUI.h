#pragma once
// The battle HUD's speed button: bought speeds (x1.5, and x3 with the second product) toggle;
// any other player, from the second run on, watches an advert (or the interstitial fill) for x1.5
// during RewardedGameSpeedDuration seconds, kept in the profile and spent only while playing.

#include <string>
#include <utility>

#include "battle/BattleContext.h"
#include "core/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "services/RewardedVideoOffer.h"

class EconomyController;
class GameController;
class Image;
class Text;
class UserController;

enum class GameSpeedButtonState {
    Disabled = 0,
    Loading = 1,
    Loaded = 2,
    Active = 3,
    Bought = 4,
    BoughtX3 = 5
};
enum class Speed3State { Default = 0, Fast = 1, Faster = 2 };

class GameSpeedButtonUI : public Component {
public:
    explicit GameSpeedButtonUI(BattleContextPtr context)
        : _context(std::move(context)),
          _offer(*_context->AdvertisementController, RewardedType::GameSpeed, true) {}

    static constexpr float REWARDED_GAME_SPEED = 1.5f;
    static constexpr float FASTER_GAME_SPEED = 3.0f;

    GameObject* LoadingParent = nullptr;
    GameObject* LoadedParent = nullptr;
    GameObject* ActiveParent = nullptr;
    GameObject* BoughtParent = nullptr;
    Text* ActiveText = nullptr;
    Text* BoughtText = nullptr;
    Image* FastImage = nullptr;
    Image* SlowedImage = nullptr;

    /// Builds the groups, texts and images under this object (a rect the HUD has placed).
    void Build();

    /// Watch an advert for the timed boost.
    void OnRewardedButtonClicked();
    /// The speed toggle (it does not pause, whatever its name).
    void OnPauseButtonClicked();
    void DecideState();
    void UpdateUI();
    /// Whether the profile holds boost time.
    bool HasRemainingSpeedTime() const;
    /// The profile's boost time as "5m" or "4m:05s".
    std::string GetRemainingTimeText() const;
    /// "5m" or "4m:05s" for `seconds` (hours are not shown).
    static std::string FormatRemainingTime(int seconds);

    GameSpeedButtonState State() const { return _state; }
    ::Speed3State Speed3() const { return _speed3State; }
    bool IsSlowed() const { return _isSlowedDown; }
    bool IsAdReady() const { return _isAdReady; }
    float RemainingTime() const { return _remainingTime; }
    bool IsAdvertShowing() const { return _offer.IsShowing(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    BattleContextPtr _context;
    void HandleReward(bool rewarded);
    void SetGameSpeed(float speed);
    /// The speed the bought products give now (1 without them).
    float BoughtSpeed() const;
    bool IsRewardedVideoLoaded() const { return _offer.IsRewardedVideoLoaded(); }

    UserController* _userController = nullptr;
    GameController* _gameController = nullptr;
    EconomyController* _economyController = nullptr;
    RewardedVideoOffer _offer;
    GameSpeedButtonState _state = GameSpeedButtonState::Disabled;
    ::Speed3State _speed3State = ::Speed3State::Default;
    bool _isSlowedDown = false;
    bool _isAdReady = false;
    bool _isInterstitialUsed = false;
    bool _isPaused = false;
    float _remainingTime = 0.0f;
    int _storedSeconds = -1;
    Subscription _stateChanged;
};
