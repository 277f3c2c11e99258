#include "economy/CurrencyCheck.h"

bool CurrencyCheck::CanAfford(const BigAmount& balance, const BigAmount& price) {
    if (balance >= price) return true;
    if (price <= BigAmount(0)) return false;
    return price - balance <= price * BigAmount(RELATIVE_TOLERANCE);
}

BigAmount CurrencyCheck::Pay(const BigAmount& balance, const BigAmount& price) {
    const BigAmount left = balance - price;
    if (left <= BigAmount(0)) return BigAmount(0);
    // A remainder that is only the price's rounding noise is nothing.
    if (left <= price * BigAmount(RELATIVE_TOLERANCE)) return BigAmount(0);
    return left;
}
