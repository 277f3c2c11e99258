#pragma once
// The range of every remote tuning value, from what it means: costs, bases and factors are positive,
// durations are whole seconds within a day, texts are short. The game refuses a fetched value outside
// its range (the default stays), velmora-server refuses to store an operator's configuration with one,
// and velmora-tool checks a configuration file against the same table. Plain C++, no dependencies, so
// the game and the server share it.

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/CharConv.h"

namespace RemoteConfigRanges {
enum class Kind { Real, Switch, Text };

struct Range {
    const char* Key;
    Kind Type;
    double Min;             ///< reals: the lowest value, or the bound a value must stay above
    bool MinExclusive;      ///< reals: the value must be greater than Min
    double Max;             ///< reals: the highest value
    std::size_t MaxLength;  ///< texts: bytes
};

inline constexpr double HUGE_COST = 1e9;

inline constexpr std::array<Range, 31> RANGES{{
    {"EGF_KEY", Kind::Real, 0, true, 1000, 0},
    {"LGF_KEY", Kind::Real, 0, true, 100, 0},
    {"P_VAL_GRWTH_FCTR_KEY", Kind::Real, 0, true, 100, 0},
    {"H_VAL_GRWTH_FCTR_KEY", Kind::Real, 0, true, 100, 0},
    {"AS_VAL_GRWTH_FCTR_KEY", Kind::Real, 0, true, 100, 0},
    {"P_CST_GRWTH_FCTR_KEY", Kind::Real, 0, true, 100, 0},
    {"H_CST_GRWTH_FCTR_KEY", Kind::Real, 0, true, 100, 0},
    {"AS_CST_GRWTH_FCTR_KEY", Kind::Real, 0, true, 100, 0},
    {"U_CST_GRWTH_FCTR_KEY", Kind::Real, 0, true, 100, 0},
    {"U_ORDR_CST_MUL_KEY", Kind::Real, 0, true, 1e6, 0},
    {"U_ORDR_VAL_MUL_KEY", Kind::Real, 0, true, 1e6, 0},
    {"BASE_U_CST_KEY", Kind::Real, 0, true, HUGE_COST, 0},
    {"BASE_PWR_COST_KEY", Kind::Real, 0, true, HUGE_COST, 0},
    {"BASE_HP_COST_KEY", Kind::Real, 0, true, HUGE_COST, 0},
    {"BASE_AS_COST_KEY", Kind::Real, 0, true, HUGE_COST, 0},
    {"WS2_CST_GRWTH_FCTR_KEY", Kind::Real, 0, true, HUGE_COST, 0},
    {"WS2_CST_EXP_KEY", Kind::Real, 0, true, 100, 0},
    {"WS2_CST_BASE_KEY", Kind::Real, 0, true, HUGE_COST, 0},
    {"EP_CR_GRWTH_FCTR_KEY", Kind::Real, 0, true, 100, 0},
    {"RW_OFFER_MUL_KEY", Kind::Real, 0, true, 1000, 0},
    {"RW_OFFER_INTRVL_KEY", Kind::Real, 1, false, 86400, 0},
    {"RW_OFFER_FRST_INTRVL_KEY", Kind::Real, 1, false, 86400, 0},
    {"RW_OFFER_SHW_DUR_KEY", Kind::Real, 1, false, 3600, 0},
    {"RW_GME_SPD_DUR_KEY", Kind::Real, 1, false, 86400, 0},
    {"WS_INIT_RWRD_KEY", Kind::Real, 0, false, 1e6, 0},
    {"ONBOARDING_KEY", Kind::Switch, 0, false, 0, 0},
    {"DAILY_TASK_KEY", Kind::Switch, 0, false, 0, 0},
    {"INTER_FILL_KEY", Kind::Switch, 0, false, 0, 0},
    {"RC_VERSION_KEY", Kind::Text, 0, false, 0, 64},
    {"DIFF_JSON_KEY", Kind::Text, 0, false, 0, 64 * 1024},
    {"RMV_ADS_KEY", Kind::Switch, 0, false, 0, 0},
}};

/// The difficulty table's per-episode factors: EGF the strength of an episode's first level, LGF the
/// growth from one level to the next.
inline constexpr Range EPISODE_GROWTH{"EGF", Kind::Real, 0, true, 1e6, 0};
inline constexpr Range LEVEL_GROWTH{"LGF", Kind::Real, 0, true, 100, 0};

inline const Range* Find(std::string_view key) {
    for (const Range& range : RANGES)
        if (key == range.Key) return &range;
    return nullptr;
}

/// A value as a log line writes it: "3", "0.8", "1e+09".
inline std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

/// What is wrong with `value` for `range` ("" when it is within it).
inline std::string RealProblem(const Range& range, double value) {
    if (!std::isfinite(value)) return "must be a finite number";
    if (range.MinExclusive ? value <= range.Min : value < range.Min)
        return std::string("must be ") + (range.MinExclusive ? "above " : "at least ") + Number(range.Min);
    if (value > range.Max) return "must be at most " + Number(range.Max);
    return {};
}

/// What is wrong with a value given as text, as the remote configuration carries it ("" when it is
/// fine, and for keys the table does not know).
inline std::string TextProblem(std::string_view key, const std::string& text) {
    const Range* range = Find(key);
    if (!range) return {};
    switch (range->Type) {
        case Kind::Real: {
            // Read exactly as the game reads it: a whole decimal number, nothing before or after.
            double value = 0.0;
            if (!CharConv::Parse(text, value)) return "must be a number";
            return RealProblem(*range, value);
        }
        case Kind::Switch:
            return text == "true" || text == "false" || text == "True" || text == "False" || text == "1" ||
                           text == "0"
                       ? std::string()
                       : std::string("must be true or false");
        case Kind::Text:
            return text.size() <= range->MaxLength
                       ? std::string()
                       : "must be at most " + std::to_string(range->MaxLength) + " bytes";
    }
    return {};
}
}  // namespace RemoteConfigRanges
