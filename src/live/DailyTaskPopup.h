#pragma once
// The claim popup of the daily tasks: the current task ("Daily 2/5"), its text with the count so far
// and the target, and a claim button that works once the target is reached: it pays 10 gems, makes the
// next task current and closes. The count follows the battle while the popup is open.

#include "gameui/Popup.h"
#include "platform/core/Event.h"
#include "platform/pool/Prefab.h"

class Button;
class Text;

class DailyTaskPopup : public Popup {
public:
    static Prefab Template();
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
    void Build();
    void Close();
    bool _claimed = false;
    Subscription _taskValue;
};
