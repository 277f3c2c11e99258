#pragma once
// The run's shop: the gold prices of a new kind, an extra unit and each upgrade, and whether a
// purchase may go through, and what one tap buys in x1, x10 or MAX mode. It decides; the world
// controller pays, spawns and saves.

#include <vector>

#include "economy/BigAmount.h"
#include "economy/UpgradeType.h"

class EconomyRules;
class WorldModel;

namespace RunShop {
/// What a purchase came to; only Success changed anything.
enum class PurchaseResult {
    Success,
    NotEnough,
    /// The kind is not in the army (upgrades) or already is (unlock), or the id is unknown.
    UnknownUnit,
    /// The army is at its size limit (extra units, and a new kind's first unit).
    ArmyFull,
    /// Every kind is in the army already (unlock).
    NothingToUnlock,
    /// The run is over.
    RunEnded,
    /// The run state or the economy is not there yet.
    NotReady,
};
const char* PurchaseResultName(PurchaseResult result);

/// Gold price of the next new kind: 250 x 10^(kinds in the army).
BigAmount NewUnitCost(const WorldModel& run);
/// Gold price of the next purchase of `upgradeType` for a kind (0 without an economy).
BigAmount UpgradeCost(const EconomyRules* economy, int unitId, UpgradeType upgradeType);
/// The army limit (the workshop's, truncated; 20 without an economy).
int ArmyLimit(const EconomyRules* economy);
/// The largest army any workshop level can buy room for.
inline constexpr int MAX_ARMY = 1000;
/// Kinds of the catalogue (`economy`'s) that could still be unlocked, in id order; none without one.
std::vector<int> LockedUnitIds(const WorldModel& run, const EconomyRules* economy);
/// Whether `unitId` may join the army now for `gold`; its first unit needs room in the army.
PurchaseResult CheckNewUnit(const WorldModel& run, const EconomyRules* economy, int unitId,
                            const BigAmount& gold);
/// Whether one level of `upgradeType` (an extra unit for Unit) may be bought now for `gold`.
PurchaseResult CheckUpgrade(const WorldModel& run, const EconomyRules* economy, int unitId,
                            UpgradeType upgradeType, const BigAmount& gold);

/// What one tap of an upgrade button comes to.
struct UpgradeQuote {
    /// Levels the tap buys now: 0 when the gold does not reach the next one or the army has no room.
    int Levels = 0;
    /// Their total price; with no level to buy, the next level's own price (what the gold must reach).
    BigAmount Cost;
    /// What the bought levels add to the kind's value (units for Unit, the stat otherwise); with no
    /// level to buy, what the next one would add.
    BigAmount Gain;
};
/// Up to `maxLevels` levels of `upgradeType` for a kind in the army, each at its own price, paid one
/// after the other from `gold` for as long as it lasts; extra units never past the army's room.
UpgradeQuote QuoteUpgrade(const WorldModel& run, const EconomyRules* economy, int unitId,
                          UpgradeType upgradeType, const BigAmount& gold, int maxLevels);
}  // namespace RunShop
