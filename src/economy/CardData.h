#pragma once
// Design data of one card: its texts, rarity and the value curve by card level (stars - 1).

#include <string>

#include "economy/CardEnum.h"
#include "economy/CardRarity.h"
#include "economy/PolynomialData.h"

struct CardData {
    CardEnum Card = CardEnum::None;
    std::string Title;
    /// "(v)" is replaced by the card's value.
    std::string Description;
    CardRarity Rarity = CardRarity::Common;
    PolynomialData ValuePolynomialData;
    /// Decimals shown for the value.
    int ValueFraction = 0;
    std::string Sprite;
};
