#pragma once
// How much one tap of a battle upgrade button buys: one level, up to ten, or as many as the gold
// pays for. A setting the player picks on the army panel; stored with the settings.

#include <optional>
#include <string_view>

enum class BuyAmount { One = 0, Ten = 1, Max = 2 };

class BuyAmounts {
public:
    /// Levels one tap of MAX buys at most, so a huge balance never stalls a frame.
    static constexpr int MAX_LEVELS_PER_TAP = 1000;

    /// "x1", "x10", "max": the stored names.
    static const char* Name(BuyAmount amount);
    static std::optional<BuyAmount> Parse(std::string_view name);
    /// What the switch shows: "x1", "x10", "MAX".
    static const char* Caption(BuyAmount amount);
    /// The levels a tap buys at most (1, 10, MAX_LEVELS_PER_TAP).
    static int LevelCap(BuyAmount amount);
    /// x1 -> x10 -> MAX -> x1, the switch's order.
    static BuyAmount Next(BuyAmount amount);
};
