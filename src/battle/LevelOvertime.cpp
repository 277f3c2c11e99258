#include "battle/LevelOvertime.h"

#include <algorithm>
#include <cmath>

#include "economy/Methods.h"

int LevelOvertime::Steps(float seconds) {
    if (!(seconds >= START_SECONDS)) return 0;
    return 1 + static_cast<int>(std::floor((seconds - START_SECONDS) / STEP_SECONDS));
}

BigAmount LevelOvertime::PowerFactor(int steps) {
    if (steps <= 0) return BigAmount(1);
    return BigAmount(STEP_FACTOR).Pow(static_cast<std::int64_t>(steps));
}

double LevelOvertime::FatigueShare(int steps) {
    if (steps <= 0) return 0.0;
    return FATIGUE_SHARE * std::pow(2.0, std::min(steps - 1, 60));
}

std::string LevelOvertime::HudText(float seconds) {
    if (!(seconds >= START_SECONDS - WARNING_SECONDS)) return "";
    const int steps = Steps(seconds);
    if (steps == 0) {
        const int left = static_cast<int>(std::ceil(START_SECONDS - seconds));
        return "Enemies enrage in " + std::to_string(left) + "s";
    }
    const int fatigue = static_cast<int>(std::lround(std::min(1.0, FatigueShare(steps)) * 100.0));
    return "Overtime! Enemies x" + Methods::NotateFloat(PowerFactor(steps), 2) + ", army -" +
           std::to_string(fatigue) + "%/s";
}
