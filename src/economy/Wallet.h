#pragma once
// The profile's balances, one per currency, as a plain record: read and changed through the
// currency, so a shop or a screen needs no code of its own per currency. Whole currencies (gold,
// gems, tickets) are 32-bit counts in the stored profile, the others big amounts.

#include <cstdint>

#include "economy/BigAmount.h"
#include "economy/Currency.h"

struct Wallet {
    // Stored fields; the profile writes them in its own field order.
    std::int32_t Gold = 0;
    std::int32_t Gem = 0;
    BigAmount Crown;
    std::int32_t Ticket = 0;
    BigAmount Potion;

    /// The balance of `currency`.
    BigAmount Balance(Currency currency) const;
    /// Sets a balance. A whole currency takes the amount rounded to the nearest whole number and
    /// held inside the 32-bit range.
    void SetBalance(Currency currency, const BigAmount& value);
    /// Whether the balance pays `price`. Whole currencies compare exactly; big amounts accept a
    /// balance within a hair of the price, as the player reads it (see CurrencyCheck).
    bool CanAfford(Currency currency, const BigAmount& price) const;
    /// Takes `price` from the balance; `NotEnough` (and no change) when the balance does not pay it.
    /// A big-amount balance never goes below zero.
    PaymentResult Pay(Currency currency, const BigAmount& price);

    bool operator==(const Wallet&) const = default;

private:
    /// A price of a whole currency in whole units: a fractional price is rounded up, a whole one
    /// read back a hair off its value is that value.
    static std::int64_t WholePrice(const BigAmount& price);
};
