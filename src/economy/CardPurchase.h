#pragma once
// The card collection's rules, shared by the menu's card page, the autoplay bot and the simulator:
// drawing a random card for gems, buying card slots, and putting owned cards into slots and taking
// them out. Everything is read from and stored in the profile at once.

#include <string>

#include "economy/CardCollection.h"
#include "economy/CardEnum.h"
#include "economy/Currency.h"

class GameResources;
class UserController;

class CardPurchase {
public:
    /// What cards and slots are paid with.
    static constexpr Currency CURRENCY = Currency::Gem;
    /// Gem price of one drawn card.
    static constexpr int NEW_CARD_GEM_COST = 20;
    /// Slots a player can own at most; the slot offer shows while fewer than this are unlocked.
    static constexpr int MAX_SLOT_COUNT = 17;
    /// The marker of an empty slot in the selected-card list.
    static constexpr const char* EMPTY_SLOT = CardCollection::EMPTY_SLOT;

    enum class Result {
        Success,
        NotEnough,
        /// Every drawable card is complete (80 copies): nothing is drawn and nothing is paid.
        NoCardLeft,
        /// Every slot is unlocked already.
        NoSlotLeft,
    };

    CardPurchase(UserController& user, const GameResources& resources) : _user(user), _resources(resources) {}

    /// Copies owned of the card (0 when it has no entry).
    int GetCopies(CardEnum card) const;
    /// The card has an entry in the collection.
    bool IsOwned(CardEnum card) const;
    /// Index of the slot holding the card, or -1.
    int GetSlotOf(CardEnum card) const;
    bool IsSelected(CardEnum card) const { return GetSlotOf(card) >= 0; }
    /// Index of the first empty slot, or -1.
    int GetFreeSlot() const;
    /// Slots holding a card.
    int GetActiveCount() const;
    int GetSlotCount() const;
    /// The card in a slot; None for an empty slot or an index outside the slots.
    CardEnum GetSlotCard(int slotIndex) const;

    /// Whether a draw would succeed now (gems enough and a card left to draw).
    bool CanDraw() const;
    /// Some card 0..10 has fewer than 80 copies.
    bool HasDrawableCard() const;
    /// Takes 20 gems and adds one copy of a uniformly drawn card (engine random source); `drawn`
    /// gets the card on success.
    Result DrawCard(CardEnum* drawn = nullptr);

    /// Whether another slot can be unlocked at all.
    bool HasSlotOffer() const { return GetSlotCount() < MAX_SLOT_COUNT; }
    /// Gem price of the next slot.
    int GetSlotCost() const;
    bool CanBuySlot() const;
    /// Takes the slot price and adds an empty slot.
    Result BuySlot();

    /// Puts an owned card that is in no slot into the first empty slot; its index, or -1 when the card is
    /// not owned, already in a slot, or no slot is free.
    int Select(CardEnum card);
    /// Empties a slot; false for an empty slot or an index outside the slots.
    bool TakeOut(int slotIndex);

private:
    UserController& _user;
    const GameResources& _resources;
};
