/*
 * Parses an amount and prints it in the game's notation. ParseAmount accepts plain decimals or a
 * mantissa with an exponent, using ParseReal and ParseExponent, which return nullopt for malformed
 * text. RunNotate turns such a failure into a usage error, then sets the locale and notation of
 * Methods before formatting, because these are global settings rather than arguments of the Notate
 * calls.
 */
#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "economy/BigAmount.h"
#include "economy/Methods.h"
#include "economy/NotationStyle.h"

namespace {
/// The most decimals the notation writes.
constexpr int MAX_DECIMALS = 20;

struct NotateOptions {
    std::string Value;
    int Decimals = 2;
    bool Float = false;
    std::string Locale;
    std::string Style = "standard";
};

// The whole text must be consumed, so "12abc" and an empty text give nullopt. from_chars takes no
// leading plus sign, hence the removal, and it does not depend on the locale, so the decimal
// separator is a point. It does read "inf" and "nan"; ParseAmount filters those with isfinite.
std::optional<double> ParseReal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Follows ParseReal's rules for whole numbers: "2.5" fails because parsing stops at the point, and
// an exponent beyond int64_t fails as out of range.
std::optional<int64_t> ParseExponent(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

/// "999.9", "-1000", or a mantissa and a base-10 exponent ("5.5e13", "1e303") that may lie far beyond
/// the range of a double.
std::optional<BigAmount> ParseAmount(const std::string& text) {
    // The first e splits the text: "5.5e13" becomes 5.5 and 13, while "1e2e3" leaves the exponent
    // "2e3", which is refused. The parts are parsed separately, so 1e400 does not have to fit a
    // double.
    size_t e = text.find_first_of("eE");
    if (e == std::string::npos) {
        auto value = ParseReal(text);
        if (!value || !std::isfinite(*value)) return std::nullopt;
        return BigAmount(*value);
    }
    auto mantissa = ParseReal(std::string_view(text).substr(0, e));
    auto exponent = ParseExponent(std::string_view(text).substr(e + 1));
    if (!mantissa || !exponent || !std::isfinite(*mantissa)) return std::nullopt;
    return BigAmount::FromMantissaExponent(*mantissa, *exponent);
}

void RunNotate(const NotateOptions& options) {
    std::optional<BigAmount> amount = ParseAmount(options.Value);
    if (!amount) {
        std::cerr << "velmora-tool: VALUE: \"" << options.Value
                  << "\" is not an amount (allowed: decimal text such as 999.9 or -1000, or a mantissa and "
                     "exponent "
                     "such as 5.5e13)\n";
        throw CLI::RuntimeError(Flags::EXIT_USAGE);
    }
    if (!options.Locale.empty()) Methods::SetLocale(options.Locale);
    // A style that does not parse falls back to the standard notation.
    Methods::Notation =
        static_cast<int>(NotationStyles::Parse(options.Style).value_or(NotationStyle::Standard));
    std::cout << (options.Float ? Methods::NotateFloat(*amount, options.Decimals)
                                : Methods::Notate(*amount, options.Decimals))
              << "\n";
}
}  // namespace

void RegisterNotateCommands(Flags& tool) {
    auto options = std::make_shared<NotateOptions>();
    Flags notate = tool.Sub("notate", "Show an amount as the game writes it");
    notate.Text("VALUE", options->Value, "Amount: decimal text (999.9) or mantissa and exponent (5.5e13)")
        ->required();
    notate
        .Number("DECIMALS", options->Decimals, 0, MAX_DECIMALS,
                "Decimals after scaling (and below 1000 with --float)")
        ->required();
    notate.Switch("--float", options->Float, "Format as a value with a fractional part (NotateFloat)");
    notate.Text("--locale", options->Locale,
                "Device locale for amounts below 1000, such as de_DE (default: from LANG)");
    notate.Choice(
        "--style", options->Style, {"standard", "scientific", "engineering"},
        "Notation for amounts of 1000 and more: the game's suffixes (1.23K), scientific (1.23e15) or "
        "engineering (12.30e15)");
    notate.App().callback([options] { RunNotate(*options); });
}
