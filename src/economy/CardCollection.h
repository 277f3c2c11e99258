#pragma once
// The cards' part of the profile: copies owned per card (by `CardEnum` name), the card slots with
// what each holds, and how many slots are unlocked.

#include <cstdint>
#include <string>
#include <vector>

#include "economy/OrderedMap.h"

struct CardCollection {
    /// The marker of an empty slot.
    static constexpr const char* EMPTY_SLOT = "None";

    /// CardEnum name to copies owned.
    OrderedMap<std::string, std::int32_t> CardCountDictionary;
    /// One entry per unlocked slot: a card name or "None".
    std::vector<std::string> SelectedCardList = {EMPTY_SLOT};
    std::int32_t UnlockedSlotCount = 1;

    /// Copies owned of the card; 0 when it has no entry.
    std::int32_t CopiesOf(const std::string& card) const { return CardCountDictionary.GetOr(card, 0); }
    bool Owns(const std::string& card) const { return CardCountDictionary.Contains(card); }
    /// One more copy of the card (its entry made at 1).
    void AddCopy(const std::string& card);
    /// The slot holding the card, or -1.
    int SlotOf(const std::string& card) const;
    /// The first empty slot, or -1.
    int FreeSlot() const;
    /// Slots holding a card.
    int ActiveCount() const;
    /// One more slot, empty.
    void AddSlot();

    bool operator==(const CardCollection&) const = default;
};
