#pragma once
// The Healer: heals the weakest ally, and charges a team heal for the whole army.

#include "combat/RangeCharacter.h"

class HealerCharacter : public RangeCharacter {
public:
    /// Anchor of the heal effect; kept upright.
    Transform* HealTransform = nullptr;
    bool IsTeamHealEnabled = false;
    bool IsTeamHealActivated = false;
    /// Fraction of MaxHealth the team heal restores.
    double TeamHealPower = 0.0;

    double TeamHealTimer() const { return _teamHealTimer; }

    void InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) override;
    void Update() override;

protected:
    double _teamHealInterval = 0.0;
    double _teamHealTimer = 0.0;
};
