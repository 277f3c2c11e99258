#pragma once
// Offers the choice between this device's progress and a newer save made on another device once the
// player can see it: out of battle and start-up, with no other popup open (the resume offer of an unfinished
// run comes first, and a popup opened later would otherwise replace the choice before it was seen).

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class CloudSaveController;
class PWPopupController;

class CloudChoiceOpener : public Component {
public:
    /// Seconds the menu is open before the choice may come.
    static constexpr double SETTLE_SECONDS = 1.0;

    CloudChoiceOpener(CloudSaveController& cloud, PWPopupController& popups)
        : _cloud(cloud), _popups(popups) {}

    void Awake() override;
    void Update() override;

    /// Whether the choice is found and waits for the menu to be free.
    bool IsWaiting() const { return _waiting; }

private:
    CloudSaveController& _cloud;
    PWPopupController& _popups;
    Subscription _found;
    bool _waiting = false;
};
