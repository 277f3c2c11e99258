#include "economy/CardPurchase.h"

#include <vector>

#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/UserController.h"

int CardPurchase::GetCopies(CardEnum card) const {
    return _user.GetCurrentUser().CopiesOf(CardEnumName(card));
}

bool CardPurchase::IsOwned(CardEnum card) const {
    return card != CardEnum::None && _user.GetCurrentUser().Owns(CardEnumName(card));
}

int CardPurchase::GetSlotOf(CardEnum card) const {
    if (card == CardEnum::None) return -1;
    return _user.GetCurrentUser().SlotOf(CardEnumName(card));
}

int CardPurchase::GetFreeSlot() const {
    return _user.GetCurrentUser().FreeSlot();
}

int CardPurchase::GetActiveCount() const {
    return _user.GetCurrentUser().ActiveCount();
}

int CardPurchase::GetSlotCount() const {
    return _user.GetUnlockedSlotCount();
}

CardEnum CardPurchase::GetSlotCard(int slotIndex) const {
    const std::vector<std::string>& slots = _user.GetCurrentUser().SelectedCardList;
    if (slotIndex < 0 || slotIndex >= static_cast<int>(slots.size())) return CardEnum::None;
    return _resources.GetCardEnum(slots[static_cast<size_t>(slotIndex)]);
}

bool CardPurchase::HasDrawableCard() const {
    // The bound is inclusive, so MaxUnit itself is drawable. One card at 79 of 80 copies is enough
    // to return true.
    for (int value = 0; value <= static_cast<int>(CardEnum::MaxUnit); ++value)
        if (GetCopies(static_cast<CardEnum>(value)) < GameUtilities::MAX_CARD_COPIES) return true;
    return false;
}

bool CardPurchase::CanDraw() const {
    return _user.CanAfford(CURRENCY, NEW_CARD_GEM_COST) && HasDrawableCard();
}

CardPurchase::Result CardPurchase::DrawCard(CardEnum* drawn) {
    if (!_user.CanAfford(CURRENCY, NEW_CARD_GEM_COST)) return Result::NotEnough;
    // Checked before paying: a complete collection must not swallow the gems.
    if (!HasDrawableCard()) return Result::NoCardLeft;
    _user.Pay(CURRENCY, NEW_CARD_GEM_COST);
    const CardEnum card = GameUtilities::GetRandomNewCard(_user.GetCurrentUser().CardCountDictionary);
    CardCollection cards = _user.GetCurrentUser();
    cards.AddCopy(CardEnumName(card));
    _user.SetCardCounts(cards.CardCountDictionary);
    if (drawn) *drawn = card;
    return Result::Success;
}

int CardPurchase::GetSlotCost() const {
    return GameUtilities::GetNewCardSlotCost(GetSlotCount());
}

bool CardPurchase::CanBuySlot() const {
    return HasSlotOffer() && _user.CanAfford(CURRENCY, GetSlotCost());
}

CardPurchase::Result CardPurchase::BuySlot() {
    if (!HasSlotOffer()) return Result::NoSlotLeft;
    const int price = GetSlotCost();
    if (_user.Pay(CURRENCY, price) == PaymentResult::NotEnough) return Result::NotEnough;
    CardCollection cards = _user.GetCurrentUser();
    cards.AddSlot();
    _user.SetSelectedCards(cards.SelectedCardList);
    _user.SetUnlockedSlotCount(cards.UnlockedSlotCount);
    return Result::Success;
}

int CardPurchase::Select(CardEnum card) {
    // IsOwned also turns away None, and the second test keeps a card from filling two slots.
    if (!IsOwned(card) || IsSelected(card)) return -1;
    const int index = GetFreeSlot();
    if (index < 0) return -1;
    std::vector<std::string> slots = _user.GetSelectedCardList();
    slots[static_cast<size_t>(index)] = CardEnumName(card);
    _user.SetSelectedCards(slots);
    return index;
}

bool CardPurchase::TakeOut(int slotIndex) {
    std::vector<std::string> slots = _user.GetSelectedCardList();
    if (slotIndex < 0 || slotIndex >= static_cast<int>(slots.size())) return false;
    if (slots[static_cast<size_t>(slotIndex)] == EMPTY_SLOT) return false;
    slots[static_cast<size_t>(slotIndex)] = EMPTY_SLOT;
    _user.SetSelectedCards(slots);
    return true;
}
