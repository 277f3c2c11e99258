#pragma once
// Asks for a 1 to 5 star rating: tapping a star lights it and those before it; the rate button
// becomes usable once a star is chosen; "Later" just closes.

#include <vector>

#include "gameui/Popup.h"
#include "platform/core/Subscription.h"
#include "platform/pool/Prefab.h"

class Button;
class RateUsStarBehaviour;
class UserController;

class RateUsPopup : public Popup {
public:
    /// `user`: the profile that remembers the request and the rating.
    explicit RateUsPopup(UserController& user) : _user(user) {}
    static Prefab Template(UserController& user);

    void Init(Action onComplete) override;
    void OnRateUsStarClicked(int starId);
    void OnRateButtonClicked();
    void OnLaterButtonClicked();
    int RateValue() const { return _rateValue; }
    const std::vector<RateUsStarBehaviour*>& Stars() const { return _rateUsStars; }

private:
    void Build();
    UserController& _user;
    std::vector<RateUsStarBehaviour*> _rateUsStars;
    std::vector<Subscription> _starClicks;
    Button* _rateButton = nullptr;
    int _rateValue = 0;
};
