#pragma once
// Which clip each named state of an animator plays ("IdleState" -> "IdleBob"), and the state
// it starts in and returns to on Rebind.

#include <string>
#include <utility>
#include <vector>

struct AnimatorController {
    std::string Name;
    /// State name and clip name, in authored order.
    std::vector<std::pair<std::string, std::string>> States;
    /// Empty: the first state.
    std::string DefaultState;
};
