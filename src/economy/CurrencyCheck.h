#pragma once
// How the menu's shops compare a balance with a price: as the player reads them. Prices built from
// real powers can land a hair above the whole amount on screen (102400.00000000002 potions for a
// price shown as 102.4K), so a balance within a relative hair of the price pays it, and pays it off.

#include "economy/BigAmount.h"

class CurrencyCheck {
public:
    /// Relative gap between a balance and a price that still counts as "exactly the price".
    static constexpr double RELATIVE_TOLERANCE = 1e-9;

    /// The balance pays the price.
    static bool CanAfford(const BigAmount& balance, const BigAmount& price);
    /// The balance after paying; never below zero, so an exact balance leaves exactly nothing.
    static BigAmount Pay(const BigAmount& balance, const BigAmount& price);
};
