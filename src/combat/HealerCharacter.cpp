/*
 * Loads the team heal's interval and strength for home healers, then counts down to the charge
 * that HealState spends.
 */
#include "combat/HealerCharacter.h"

#include "economy/EconomyController.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

void HealerCharacter::InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) {
    RangeCharacter::InitializeCharacter(field, isHome, fromPool);
    if (!IsHome || !EconomyController) return;
    _teamHealInterval = EconomyController->Potions[4].TeamHealInterval.ToDouble();
    // An interval of 0 leaves the team heal off.
    IsTeamHealEnabled = _teamHealInterval > 0.01;
    // Percent to fraction: 25 becomes 0.25.
    TeamHealPower = EconomyController->Potions[4].TeamHealPower.ToDouble() * 0.01;
    _teamHealTimer = _teamHealInterval;
    IsTeamHealActivated = false;
}

void HealerCharacter::Update() {
    RangeCharacter::Update();
    if (!_isInitialized) return;
    // The countdown stands still while a charge waits, so charges never pile up.
    if (IsTeamHealEnabled && !IsTeamHealActivated) {
        _teamHealTimer -= Time::DeltaTime();
        if (_teamHealTimer <= 0.0) {
            IsTeamHealActivated = true;
            _teamHealTimer = _teamHealInterval;
        }
    }
    if (HealTransform) HealTransform->SetRotation(Quaternion::Identity());
}
