#pragma once
// The player's currencies: the four the menu spends and shows (crowns, gems, potions, tickets) and
// the profile's gold counter, whose type the run's gold also uses for its price checks. Each one has
// a row in the table of Currency.cpp: its stored field name, its label and whether it is whole.

#include <array>
#include <optional>
#include <string_view>

enum class Currency {
    Gold,
    Gem,
    Crown,
    Potion,
    Ticket,
};

/// Number of currencies: the last enumerator's value + 1.
inline constexpr int CURRENCY_COUNT = static_cast<int>(Currency::Ticket) + 1;

/// What a payment came to: `NotEnough` leaves every balance as it was.
enum class PaymentResult {
    Paid,
    NotEnough,
};

namespace Currencies {
/// Every currency in enum order.
std::array<Currency, CURRENCY_COUNT> All();
/// The profile field that stores the balance ("Gem", "Crown", ...), also the UI's object name stem.
const char* Name(Currency currency);
/// The currency by its field name; none for any other text.
std::optional<Currency> FromName(std::string_view name);
/// The plural shown to the player ("Gems", "Crowns", ...).
const char* Label(Currency currency);
/// Stored as a 32-bit whole number (gold, gems, tickets) rather than a big amount.
bool IsWhole(Currency currency);
}  // namespace Currencies
