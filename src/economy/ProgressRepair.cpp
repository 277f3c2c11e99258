/*
 * Checks a profile's card counts, workshop levels, potion levels, unlocked workshop groups and
 * card slots, in that order, against the loaded design data. The three maps share RepairMap, which
 * asks a callback for each map whether a name is known and what range its value may have. Each
 * section works on a copy and calls its setter only when something was corrected. The slot count
 * is settled before the slot list, because the list is resized to that count.
 */
#include "economy/ProgressRepair.h"

#include <algorithm>
#include <string>
#include <vector>

#include "economy/CardPurchase.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/PotionUpgrade.h"
#include "economy/UserController.h"
#include "economy/WorkshopUpgradeData.h"
#include "platform/log/Log.h"

namespace {
using IntMap = UserController::IntMap;

/// Rebuilds `map` keeping known entries and clamping their values; `limits` answers whether the name is
/// known and gives its value range.
template <class Limits>
int RepairMap(IntMap& map, const char* what, Limits limits) {
    // Drops and clamps both count as fixes, and zero tells the caller that the map still holds the
    // same entries. The callback must leave low no greater than high, as std::clamp requires.
    int fixes = 0;
    IntMap kept;
    for (const auto& [name, value] : map) {
        int low = 0;
        int high = 0;
        if (!limits(name, low, high)) {
            Log::Warning(std::string("Dropped ") + what + " entry \"" + name + "\": no such " + what);
            ++fixes;
            continue;
        }
        // The first entry of a name wins, even if its value had to be clamped; a later one is
        // dropped whatever its value.
        if (kept.Contains(name)) {
            Log::Warning(std::string("Dropped a second ") + what + " entry \"" + name + "\"");
            ++fixes;
            continue;
        }
        // For cards, with a range of 1 to 80, a stored 0 becomes 1 and a stored 95 becomes 80, one
        // fix each.
        const int clamped = std::clamp(value, low, high);
        if (clamped != value) {
            Log::Warning(std::string("Clamped ") + what + " entry \"" + name + "\" from " +
                         std::to_string(value) + " to " + std::to_string(clamped));
            ++fixes;
        }
        kept.Set(name, clamped);
    }
    map = kept;
    return fixes;
}
}  // namespace

int ProgressRepair::Repair(UserController& user, const GameResources& resources) {
    // Without design data the lookups below could find nothing, and valid entries would be dropped
    // as unknown, so the profile is left alone.
    if (!resources.IsLoaded()) return 0;
    const User& current = user.GetCurrentUser();
    int fixes = 0;

    IntMap cards = current.CardCountDictionary;
    const int cardFixes = RepairMap(cards, "card", [&](const std::string& name, int& low, int& high) {
        // A successful parse is not enough: None and MaxCardCount are enum values too, and entries
        // under those names are dropped.
        CardEnum card = CardEnum::None;
        if (!TryParseCardEnum(name, card) || card == CardEnum::None || card == CardEnum::MaxCardCount)
            return false;
        // An entry means the card is owned, so at least one copy; drawing stops at 80.
        low = 1;
        high = GameUtilities::MAX_CARD_COPIES;
        return true;
    });
    if (cardFixes) user.SetCardCounts(cards);
    fixes += cardFixes;

    IntMap workshop = current.WorkshopLevelDictionary;
    const int workshopFixes =
        RepairMap(workshop, "workshop upgrade", [&](const std::string& name, int& low, int& high) {
            // The ceiling comes from the upgrade's own data: with a MaxLevel of 5, a stored 9
            // becomes 5 and a stored -1 becomes 0. Unlike a card count, 0 is a valid level.
            const WorkshopUpgradeData* data = resources.GetWorkshopUpgradeData(name);
            if (!data) return false;
            low = 0;
            high = data->MaxLevel;
            return true;
        });
    if (workshopFixes) user.SetWorkshopUpgradeDataLevels(workshop);
    fixes += workshopFixes;

    IntMap potions = current.PotionUpgradeLevelsDictionary;
    const int potionFixes =
        RepairMap(potions, "potion upgrade", [&](const std::string& name, int& low, int& high) {
            // Starts uninitialised, so it may be read only after the parse succeeds. A name that
            // parses but has no upgrade data is dropped as well.
            PotionUpgrade upgrade;
            if (!TryParsePotionUpgrade(name, upgrade)) return false;
            const PotionUnitUpgradeData* data = resources.GetPotionUnitUpgradeData(upgrade);
            if (!data) return false;
            low = 0;
            high = data->MaxLevel;
            return true;
        });
    if (potionFixes) user.SetPotionUpgradeLevelsDictionary(potions);
    fixes += potionFixes;

    // Rebuilt in stored order. The loop does not count its drops; they are worked out from the two
    // sizes afterwards.
    std::vector<std::string> groups;
    for (const std::string& title : current.UnlockedWorkshopGroups) {
        if (!resources.GetWorkshopUpgradeGroupData(title)) {
            Log::Warning("Dropped unlocked workshop group \"" + title + "\": no such group");
            continue;
        }
        if (std::find(groups.begin(), groups.end(), title) != groups.end()) {
            Log::Warning("Dropped a second unlocked workshop group \"" + title + "\"");
            continue;
        }
        groups.push_back(title);
    }
    // Entries can only be dropped here, so the size difference is the number of fixes: 5 stored
    // groups with one unknown and one repeated leave 3 and add 2. It is taken before the setter
    // replaces the stored list.
    if (groups.size() != current.UnlockedWorkshopGroups.size()) {
        fixes += static_cast<int>(current.UnlockedWorkshopGroups.size() - groups.size());
        user.SetUnlockedWorkshopUpgradeGroups(groups);
    }

    // Slots: between 1 and 17, one list entry per slot, each an owned card in no other slot, or empty.
    const int slotCount = std::clamp(current.UnlockedSlotCount, 1, CardPurchase::MAX_SLOT_COUNT);
    if (slotCount != current.UnlockedSlotCount) {
        Log::Warning("Clamped the card slot count from " + std::to_string(current.UnlockedSlotCount) +
                     " to " + std::to_string(slotCount));
        ++fixes;
        user.SetUnlockedSlotCount(slotCount);
    }
    std::vector<std::string> slots = current.SelectedCardList;
    bool slotsChanged = false;
    if (static_cast<int>(slots.size()) != slotCount) {
        Log::Warning("The card slot list had " + std::to_string(slots.size()) + " entries for " +
                     std::to_string(slotCount) + " slots");
        // Cuts from the end or pads with empty slots: 6 entries for 4 slots lose the last two,
        // while 2 entries gain two empty ones.
        slots.resize(static_cast<size_t>(slotCount), CardPurchase::EMPTY_SLOT);
        slotsChanged = true;
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        // Must come before the repeat test, or a second empty slot would be treated as a repeated
        // card.
        if (slots[i] == CardPurchase::EMPTY_SLOT) continue;
        const bool known = resources.GetCardEnum(slots[i]) != CardEnum::None;
        const bool owned = current.CardCountDictionary.Contains(slots[i]);
        // Only the slots before this one are searched, so the first slot holding a card keeps it:
        // A, B, A becomes A, B, empty.
        const bool repeated = std::find(slots.begin(), slots.begin() + static_cast<long>(i), slots[i]) !=
                              slots.begin() + static_cast<long>(i);
        if (known && owned && !repeated) continue;
        Log::Warning("Emptied card slot " + std::to_string(i) + " holding \"" + slots[i] +
                     "\": " + (!known ? "no such card" : (!owned ? "not owned" : "already in another slot")));
        slots[i] = CardPurchase::EMPTY_SLOT;
        slotsChanged = true;
    }
    // All corrections to the slot list, the resize included, count as a single fix, unlike the
    // per-entry counts of the maps.
    if (slotsChanged) {
        ++fixes;
        user.SetSelectedCards(slots);
    }
    return fixes;
}
