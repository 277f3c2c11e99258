#pragma once
// The claim popup of the daily tasks: the current task ("Daily 2/5"), its text with the count so far
// and the target, and a claim button that works once the target is reached: it pays 10 gems, makes the
// next task current and closes. The count follows the battle while the popup is open.

#include "gameui/Popup.h"
#include "platform/core/Event.h"
#include "platform/pool/Prefab.h"

class Button;
class GameResources;
class Text;
class UserController;

class DailyTaskPopup : public Popup {
public:
    /// `user`: the profile whose tasks it shows and pays; `resources`: the tasks' texts.
    DailyTaskPopup(UserController& user, const GameResources& resources)
        : _user(user), _resources(resources) {}
    static Prefab Template(UserController& user, const GameResources& resources);
    /// Raised after a claim has been paid.
    static inline Event<> DailyTaskClaimed;
    static constexpr int CLAIM_GEMS = 10;

    Text* TitleText = nullptr;
    Text* TaskDescriptionText = nullptr;
    Button* ClaimButton = nullptr;

    void Init(Action onComplete) override;
    void OnClaimButtonClicked();
    void OnCloseButtonClicked();
    void UpdateUI();

    void Awake() override;
    void OnDestroy() override;

private:
    /// CLAIM looks pressable (green, white label) only when the task can be claimed; grey with a
    /// muted label before.
    void ApplyClaimLook(bool claimable);
    void Build();
    void Close();
    UserController& _user;
    const GameResources& _resources;
    bool _claimed = false;
    Subscription _taskValue;
};
