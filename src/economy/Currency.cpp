#include "economy/Currency.h"

#include <cassert>

namespace {
struct CurrencyRow {
    Currency Kind;
    const char* Name;
    const char* Label;
    bool IsWhole;
};

// One line per currency, in enum order.
constexpr CurrencyRow ROWS[] = {
    {Currency::Gold, "Gold", "Gold", true},        {Currency::Gem, "Gem", "Gems", true},
    {Currency::Crown, "Crown", "Crowns", false},   {Currency::Potion, "Potion", "Potions", false},
    {Currency::Ticket, "Ticket", "Tickets", true},
};
static_assert(std::size(ROWS) == CURRENCY_COUNT, "one row per currency");

constexpr bool RowsInEnumOrder() {
    for (int i = 0; i < CURRENCY_COUNT; ++i)
        if (static_cast<int>(ROWS[i].Kind) != i) return false;
    return true;
}
static_assert(RowsInEnumOrder(), "rows follow the enum");

const CurrencyRow& Row(Currency currency) {
    const int index = static_cast<int>(currency);
    assert(index >= 0 && index < CURRENCY_COUNT);
    return ROWS[index >= 0 && index < CURRENCY_COUNT ? index : 0];
}
}  // namespace

namespace Currencies {
std::array<Currency, CURRENCY_COUNT> All() {
    std::array<Currency, CURRENCY_COUNT> all{};
    for (int i = 0; i < CURRENCY_COUNT; ++i) all[static_cast<size_t>(i)] = ROWS[i].Kind;
    return all;
}

const char* Name(Currency currency) {
    return Row(currency).Name;
}

std::optional<Currency> FromName(std::string_view name) {
    for (const CurrencyRow& row : ROWS)
        if (name == row.Name) return row.Kind;
    return std::nullopt;
}

const char* Label(Currency currency) {
    return Row(currency).Label;
}

bool IsWhole(Currency currency) {
    return Row(currency).IsWhole;
}
}  // namespace Currencies
