#include "economy/Wallet.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "economy/CurrencyCheck.h"

namespace {
constexpr double INT32_LOW = static_cast<double>(std::numeric_limits<std::int32_t>::min());
constexpr double INT32_HIGH = static_cast<double>(std::numeric_limits<std::int32_t>::max());

std::int32_t ToWhole(const BigAmount& value) {
    const double d = std::nearbyint(value.ToDouble());
    if (std::isnan(d)) return 0;
    return static_cast<std::int32_t>(std::clamp(d, INT32_LOW, INT32_HIGH));
}

// Where each currency's balance is stored: a whole count or a big amount. One line per currency.
struct BalanceField {
    Currency Kind;
    std::int32_t Wallet::*Whole;
    BigAmount Wallet::*Big;
};
constexpr BalanceField FIELDS[] = {
    {Currency::Gold, &Wallet::Gold, nullptr},     {Currency::Gem, &Wallet::Gem, nullptr},
    {Currency::Crown, nullptr, &Wallet::Crown},   {Currency::Potion, nullptr, &Wallet::Potion},
    {Currency::Ticket, &Wallet::Ticket, nullptr},
};
static_assert(std::size(FIELDS) == CURRENCY_COUNT, "one stored balance per currency");

const BalanceField* FieldOf(Currency currency) {
    for (const BalanceField& field : FIELDS)
        if (field.Kind == currency) return &field;
    return nullptr;
}

// The stored count of a whole currency; null for big amounts.
template <class W>
auto WholeField(W& wallet, Currency currency) -> decltype(&wallet.Gold) {
    const BalanceField* field = FieldOf(currency);
    return field && field->Whole ? &(wallet.*(field->Whole)) : nullptr;
}

template <class W>
auto BigField(W& wallet, Currency currency) -> decltype(&wallet.Crown) {
    const BalanceField* field = FieldOf(currency);
    return field && field->Big ? &(wallet.*(field->Big)) : nullptr;
}
}  // namespace

BigAmount Wallet::Balance(Currency currency) const {
    if (const std::int32_t* whole = WholeField(*this, currency)) return BigAmount(*whole);
    if (const BigAmount* big = BigField(*this, currency)) return *big;
    assert(false && "unknown currency");
    return BigAmount(0);
}

void Wallet::SetBalance(Currency currency, const BigAmount& value) {
    if (std::int32_t* whole = WholeField(*this, currency))
        *whole = ToWhole(value);
    else if (BigAmount* big = BigField(*this, currency))
        *big = value;
}

std::int64_t Wallet::WholePrice(const BigAmount& price) {
    const double exact = price.ToDouble();
    // A whole price can come back from its mantissa a hair off (99999 as 99999.00000000001).
    const double nearest = std::nearbyint(exact);
    const bool whole = std::fabs(exact - nearest) <= CurrencyCheck::RELATIVE_TOLERANCE * std::fabs(nearest);
    const double d = whole ? nearest : std::ceil(exact);
    if (std::isnan(d) || d <= 0.0) return 0;
    // Above any 32-bit balance: never affordable.
    if (d > INT32_HIGH) return static_cast<std::int64_t>(INT32_HIGH) + 1;
    return static_cast<std::int64_t>(d);
}

bool Wallet::CanAfford(Currency currency, const BigAmount& price) const {
    if (const std::int32_t* whole = WholeField(*this, currency)) return *whole >= WholePrice(price);
    if (const BigAmount* big = BigField(*this, currency)) return CurrencyCheck::CanAfford(*big, price);
    return false;
}

PaymentResult Wallet::Pay(Currency currency, const BigAmount& price) {
    if (!CanAfford(currency, price)) return PaymentResult::NotEnough;
    if (std::int32_t* whole = WholeField(*this, currency))
        *whole = static_cast<std::int32_t>(*whole - WholePrice(price));
    else if (BigAmount* big = BigField(*this, currency))
        *big = CurrencyCheck::Pay(*big, price);
    return PaymentResult::Paid;
}
