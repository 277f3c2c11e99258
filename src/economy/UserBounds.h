#pragma once
// Keeps a profile read from the store within what the game can hold: texts of bounded length,
// lists no longer than the catalogue has entries, levels no higher than the data's maximum,
// currencies and counters never negative, amounts of sane size, counters that cannot wrap. A
// profile written by the game is never changed by it.

#include <cstdint>
#include <string>
#include <vector>

class GameResources;
struct User;

class UserBounds {
public:
    static constexpr std::size_t NICKNAME_MAX_BYTES = 64;
    static constexpr std::size_t TEXT_MAX_BYTES = 128;
    /// Far beyond any player's reach (30 levels each), small enough for every per-episode list.
    static constexpr int MAX_EPISODE = 1000;
    static constexpr int MAX_EVENT_TIER = 1000;
    /// A level of a run or an event stage: far beyond the data's (30 per episode).
    static constexpr int MAX_LEVEL = 100000;
    /// Crowns, potions and task progress: 10^1000 is far beyond any episode's pay.
    static constexpr std::int64_t MAX_AMOUNT_EXPONENT = 1000;

    /// Brings every field of `user` within bounds; with `resources` also drops names the
    /// catalogue does not know and clamps levels to each upgrade's MaxLevel. Answers one line per
    /// field it changed (empty when the profile was within bounds).
    static std::vector<std::string> Apply(User& user, const GameResources* resources);
    /// `text` cut to at most `maxBytes` bytes on a character boundary.
    static std::string Truncate(const std::string& text, std::size_t maxBytes);
    /// value + 1, or value when that would pass INT32_MAX.
    static int SaturatingIncrement(int value);
};
