#pragma once
// Turns amounts into the short texts every screen shows: amounts below 1000 in the device's number
// format, larger ones scaled by a power of 1000 with a suffix ("K", "M", ... letter codes, then generated
// names past 10^303). No other formatting of amounts exists.

#include <array>
#include <cstdint>
#include <string>

#include "economy/BigAmount.h"

class Methods {
public:
    /// The notation mode (a `NotationStyle`): 0 the standard suffixes, 1 scientific, 2 engineering.
    /// The settings controller sets it from the player's choice; every amount on screen follows it.
    static int Notation;
    /// Whether scaled amounts take the locale's decimal mark ("1,23K" in German) instead of ".". The
    /// game turns it on with the player's language; tools and the simulator keep ".".
    static bool LocalisedNotation;

    /// Suffix per power of 1000, index k covering base-10 exponents 3k to 3k + 2.
    static const std::array<const char*, 102> StandardNotation;
    /// Units, tens and hundreds name parts, each indexed by a decimal digit.
    static const std::array<std::array<const char*, 10>, 3> StandardPrefixes;
    /// Marker of each group of three digits.
    static const std::array<const char*, 10> StandardPrefixes2;

    /// Text for an amount counted in whole units; below 1000 in size it is written out with no decimals.
    static std::string Notate(const BigAmount& number, int fractions);
    /// Text for a value that may have a fractional part; below 1000 in size it keeps `fractions` decimals.
    static std::string NotateFloat(const BigAmount& number, int fractions);
    /// A gold amount as the battle shows it: "$" and the notation.
    static std::string NotateGold(const BigAmount& number, int fractions = 2);
    /// Generated suffix for a base-10 exponent of 303 or more.
    static std::string GetAbbreviation(const BigAmount& exp);
    /// The same for an exponent held as a whole number, chosen from its digits exactly (a real
    /// number of six digits or more can land a hair below a multiple of three and take the
    /// previous name).
    static std::string GetAbbreviation(std::int64_t exponent);
    /// Characters [start, end) of `source`; a negative index counts from the end; out-of-range indexes are
    /// clamped.
    static std::string Slice(const std::string& source, int start, int end);

    /// The locale of the device number format, e.g. "de_DE"; empty takes it from the environment
    /// (LC_ALL, LC_NUMERIC, LANG), en_US when that names none.
    static void SetLocale(const std::string& localeName);
    /// The locale in use, as ICU names it.
    static std::string CurrentLocale();

private:
    static std::string Format(const BigAmount& number, int fractions, bool keepFractions);
};
