/*
 * Buys cards and slots for one profile. Spend first fills the free slots from cards already owned,
 * then repeats one purchase and one more filling until nothing can be bought, a purchase fails or
 * MAX_PURCHASES is reached. The filling after each purchase matters, because the choice between a
 * slot and a draw depends on which slots are free and which cards still wait.
 */
#include "sim/SimCardSpender.h"

#include "economy/CardEnum.h"
#include "economy/CardPurchase.h"
#include "economy/UserController.h"

namespace {
/// Owned cards that sit in no slot.
int Waiting(const CardPurchase& cards) {
    int count = 0;
    for (int value = 0; value <= static_cast<int>(CardEnum::MaxUnit); ++value) {
        const auto card = static_cast<CardEnum>(value);
        if (cards.IsOwned(card) && !cards.IsSelected(card)) ++count;
    }
    return count;
}

/// Fills every free slot with the owned card of most copies that is in no slot yet.
int EquipBest(CardPurchase& cards) {
    int equipped = 0;
    while (cards.GetFreeSlot() >= 0) {
        CardEnum best = CardEnum::None;
        for (int value = 0; value <= static_cast<int>(CardEnum::MaxUnit); ++value) {
            const auto card = static_cast<CardEnum>(value);
            if (!cards.IsOwned(card) || cards.IsSelected(card)) continue;
            // Strictly more copies are needed to replace the best so far, so on a tie the lower
            // enum value wins.
            if (best == CardEnum::None || cards.GetCopies(card) > cards.GetCopies(best)) best = card;
        }
        // A refused Select must end the loop: the slot would still be free and the same card would
        // be picked forever.
        if (best == CardEnum::None || cards.Select(best) < 0) break;
        ++equipped;
    }
    return equipped;
}

}  // namespace

SimCardSpender::Spent SimCardSpender::Spend(UserController& user, const GameResources& resources) {
    CardPurchase cards(user, resources);
    Spent spent;
    spent.Equipped += EquipBest(cards);
    for (int i = 0; i < MAX_PURCHASES; ++i) {
        // Wanting a slot does not save up for it: when it cannot be bought, the branch below still
        // draws.
        const bool wantSlot = cards.GetFreeSlot() < 0 && Waiting(cards) > 0;
        if (wantSlot && cards.CanBuySlot()) {
            if (cards.BuySlot() != CardPurchase::Result::Success) break;
            ++spent.Slots;
        } else if (cards.CanDraw()) {
            if (cards.DrawCard() != CardPurchase::Result::Success) break;
            ++spent.Draws;
        } else {
            break;
        }
        spent.Equipped += EquipBest(cards);
    }
    return spent;
}
