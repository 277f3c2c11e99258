#pragma once
// The daily-task button of the battle HUD. At every battle it draws the day's five tasks when the
// last draw has run out, listens only to the event of the current task and counts it, shows which
// task is current ("2/5") and turns blue when that task can be claimed; a tap opens the claim popup
// (the battle goes on). It shows in default runs from the third run on while the feature switch is on
// and a task is left; hidden, it collapses its place in the HUD.

#include <cstdint>
#include <string>

#include "battle/GameplayHudElement.h"
#include "economy/BigAmount.h"
#include "economy/DailyTask.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class AdvertisementController;
class Button;
class ConfigController;
class GameResources;
class Image;
class PopupController;
class RectTransform;
class Text;
class UserController;
class LevelController;
class WorldController;

class DailyTaskUI : public Component, public GameplayHudElement {
public:
    /// Raised whenever the current task's count changes.
    static inline Event<> TaskValueUpdated;
    /// Height of the component while hidden: it gives its place in the HUD back.
    static constexpr float HIDDEN_HEIGHT = -15.0f;
    /// The button shows from this many runs on.
    static constexpr int MIN_RUN_COUNT = 3;

    /// `user`: the profile holding the day's tasks; `config`: the feature switch; `resources`: the
    /// task records; `popups`: opens the claim popup; `ads`: the rewarded adverts a task counts.
    DailyTaskUI(UserController& user, const ConfigController& config, const GameResources& resources,
                PopupController& popups, AdvertisementController& ads)
        : _profile(user), _config(config), _resources(resources), _popups(popups), _ads(ads) {}

    RectTransform* ButtonRectTransform = nullptr;
    Text* DailyTaskCountText = nullptr;
    ::Button* Button = nullptr;

    /// Builds the button under this object (a rect the HUD has placed).
    void Build();
    /// From the HUD's Init, at the start of every battle: draw if due, show, and listen.
    void Init(GameController* gameController) override;
    void OnButtonClicked();

    void UpdateDailyTasks();
    void AssignRandomDailyTask();
    void RegisterTaskEvent();
    void UnregisterTaskEvent(int taskIndex);
    /// Adds to the current task's count and stores it.
    void IncreaseTaskValue(const BigAmount& value);
    void OnDailyTaskClaimed();
    void UpdateUI();

    bool IsShown() const { return _shown; }
    bool IsRegistered() const { return _registered; }
    /// Whether the current task has reached its target.
    bool IsClaimable() const { return _claimable; }
    /// The catalogue image the button wears: the blue one while the current task can be claimed.
    const std::string& ButtonSprite() const { return _sprite; }
    /// The kind of the current task, or Max when none is current.
    DailyTask CurrentTask() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnCollect(const BigAmount& amount, BigAmount& baseline);

    UserController& _profile;
    const ConfigController& _config;
    const GameResources& _resources;
    PopupController& _popups;
    AdvertisementController& _ads;
    WorldController* _worldController = nullptr;
    /// The battle the popup holds while it is open.
    GameController* _gameController = nullptr;
    LevelController* _levelController = nullptr;
    /// The profile once the battle has begun (Init); the button does nothing before.
    UserController* _user = nullptr;
    bool _registered = false;
    bool _featureEnabled = false;
    bool _shown = false;
    bool _claimable = false;
    float _initialHeight = 0.0f;
    BigAmount _cashBaseline;
    BigAmount _crownBaseline;
    std::string _sprite;
    Image* _face = nullptr;
    Subscription _taskEvent;
    Subscription _claimed;
};
