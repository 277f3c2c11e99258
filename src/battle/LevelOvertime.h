#pragma once
// The rule that ends a level that drags on: past two and a half minutes of battle on one level the
// enemies grow stronger and the army tires, one step every ten seconds, until the army breaks through
// or falls (an army that heals faster than it is hurt, or cannot reach the last enemy, would otherwise
// fight for ever). The start leaves the long but winnable fights of the last episodes alone. A few
// seconds ahead the HUD warns of it, and from then on it shows the step reached.

#include <string>

#include "economy/BigAmount.h"

class LevelOvertime {
public:
    /// Seconds of battle on one level before the enemies start to grow stronger.
    static constexpr float START_SECONDS = 150.0f;
    /// Seconds between two steps.
    static constexpr float STEP_SECONDS = 10.0f;
    /// The enemies' power grows by this factor at every step.
    static constexpr double STEP_FACTOR = 1.5;
    /// The share of its maximum health each unit of the army loses every second at the first step;
    /// it doubles at every further step, so no healing holds out for long.
    static constexpr double FATIGUE_SHARE = 0.05;
    /// Seconds before the first step from which the HUD counts down to it.
    static constexpr float WARNING_SECONDS = 10.0f;

    /// Steps reached after `seconds` of battle on a level: 0 before START_SECONDS, 1 at it.
    static int Steps(float seconds);
    /// The enemies' power factor after `steps` steps (1 for none).
    static BigAmount PowerFactor(int steps);
    /// The army's fatigue after `steps` steps: the share of maximum health lost per second (0 for none).
    static double FatigueShare(int steps);
    /// The HUD's line after `seconds` of battle: "" until the warning, then the countdown, then the
    /// enemies' strength.
    static std::string HudText(float seconds);
};
