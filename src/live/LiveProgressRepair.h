#pragma once
// Puts a loaded profile's daily task and event fields back within what the design data allows, each
// fix logged with the field it touched: task kinds the catalogue does not know are drawn again, lists
// of the wrong length are dropped (a fresh draw follows at the next battle), negative counts become 0,
// a draw dated more than a day ahead is counted from now, occurrence ids that name no occurrence of
// their event are cleared, and tiers, levels and per-tier best levels are brought into range.
// A sound profile is left exactly as it is.

#include <cstdint>

class GameResources;
class UserController;

class LiveProgressRepair {
public:
    /// Seconds a draw may lie ahead of the clock before it counts as damaged (a clock turned back a
    /// little keeps today's tasks until their day is over).
    static constexpr std::int64_t MAX_DRAW_AHEAD = 86400;

    /// Fixes the profile in place (storing it when anything changed); the number of fixes.
    static int Repair(UserController& user, const GameResources& resources, std::int64_t now);
};
