#include "economy/CardCollection.h"

void CardCollection::AddCopy(const std::string& card) {
    CardCountDictionary.Set(card, CopiesOf(card) + 1);
}

int CardCollection::SlotOf(const std::string& card) const {
    for (size_t i = 0; i < SelectedCardList.size(); ++i)
        if (SelectedCardList[i] == card) return static_cast<int>(i);
    return -1;
}

int CardCollection::FreeSlot() const {
    return SlotOf(EMPTY_SLOT);
}

int CardCollection::ActiveCount() const {
    int count = 0;
    for (const std::string& entry : SelectedCardList)
        if (entry != EMPTY_SLOT) ++count;
    return count;
}

void CardCollection::AddSlot() {
    SelectedCardList.emplace_back(EMPTY_SLOT);
    ++UnlockedSlotCount;
}
