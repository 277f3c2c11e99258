#include "economy/Methods.h"

#include "economy/NotationStyle.h"
#include "platform/text/CharConv.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

int Methods::Notation = 0;
bool Methods::LocalisedNotation = false;

// Format reads this table up to index 100 (exponents 300 to 302, "NNn"). From 303 on it calls
// GetAbbreviation, which yields the same "Ce" for 303 as the last entry here.
const std::array<const char*, 102> Methods::StandardNotation = {
    "",     "K",    "M",    "B",    "T",    "q",    "Q",    "s",    "S",    "O",    "N",    "D",    "aa",
    "ab",   "ac",   "ad",   "ae",   "af",   "ag",   "ah",   "ai",   "aj",   "ak",   "al",   "am",   "an",
    "ao",   "ap",   "aq",   "ar",   "as",   "at",   "au",   "av",   "ay",   "az",   "ba",   "bb",   "bc",
    "bd",   "be",   "bf",   "bg",   "bh",   "bi",   "bj",   "bk",   "bl",   "bm",   "OQd",  "NQd",  "Qi",
    "UQi",  "DQi",  "TQi",  "QaQi", "QtQi", "SxQi", "SpQi", "OQi",  "NQi",  "Se",   "USe",  "DSe",  "TSe",
    "QaSe", "QtSe", "SxSe", "SpSe", "OSe",  "NSe",  "St",   "USt",  "DSt",  "TSt",  "QaSt", "QtSt", "SxSt",
    "SpSt", "OSt",  "NSt",  "Og",   "UOg",  "DOg",  "TOg",  "QaOg", "QtOg", "SxOg", "SpOg", "OOg",  "NOg",
    "Nn",   "UNn",  "DNn",  "TNn",  "QaNn", "QtNn", "SxNn", "SpNn", "ONn",  "NNn",  "Ce",
};

const std::array<std::array<const char*, 10>, 3> Methods::StandardPrefixes = {{
    {"", "U", "D", "T", "Qa", "Qt", "Sx", "Sp", "O", "N"},
    {"", "Dc", "Vg", "Tg", "Qd", "Qi", "Se", "St", "Og", "Nn"},
    {"", "Ce", "Dn", "Tc", "Qe", "Qu", "Sc", "Si", "Oe", "Ne"},
}};

const std::array<const char*, 10> Methods::StandardPrefixes2 = {"",    "MI-", "MC-", "NA-", "PC-",
                                                                "FM-", "Sx",  "Sp",  "O",   "N"};

namespace {
// Decimals beyond this say nothing about a 64-bit real below 1000, and the cache stays small.
constexpr int MAX_FRACTIONS = 20;
// Keeps Format's index inside StandardNotation: the largest exponent below it, 302, gives 302 / 3
// = 100.
constexpr int64_t FIRST_GENERATED_EXPONENT = 303;

struct FormatterCache {
    unsigned Generation = 0;
    std::optional<icu::Locale> DeviceLocale;
    /// The locale's decimal mark, once asked for.
    std::optional<std::string> DecimalMark;
    std::array<std::optional<icu::number::LocalizedNumberFormatter>, MAX_FRACTIONS + 1> Device;
    std::array<std::optional<icu::number::LocalizedNumberFormatter>, MAX_FRACTIONS + 1> Plain;
};

// Starts one above a new cache's 0, so the first use on a thread takes the reset path once.
unsigned g_localeGeneration = 1;
std::string g_localeOverride;

// The override from SetLocale wins over the environment, where the first variable that is set and
// not empty counts. "C.UTF-8" is cut to "C" and so ends as en_US.
icu::Locale LocaleFromEnvironment() {
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) {
            name = value;
            break;
        }
    }
    std::string text = name ? name : "";
    if (!g_localeOverride.empty()) text = g_localeOverride;
    // "de_DE.UTF-8@euro" -> "de_DE"
    text = text.substr(0, text.find_first_of(".@"));
    if (text.empty() || text == "C" || text == "POSIX") return icu::Locale("en", "US");
    icu::Locale locale(text.c_str());
    if (locale.isBogus() || std::string_view(locale.getLanguage()).empty()) return icu::Locale("en", "US");
    // A language ICU has no data for would silently fall back to the root format; say en-US instead.
    int32_t count = 0;
    // The array belongs to ICU and must not be freed. Only the language is compared, so a known
    // language with an unusual region is still accepted.
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i)
        if (std::string_view(available[i].getLanguage()) == locale.getLanguage()) return locale;
    return icu::Locale("en", "US");
}

FormatterCache& Cache() {
    thread_local FormatterCache cache;
    // Replacing the whole cache drops the old locale together with the formatters built from it;
    // clearing only the locale would leave the old number format in use.
    if (cache.Generation != g_localeGeneration) {
        cache = FormatterCache();
        cache.Generation = g_localeGeneration;
    }
    if (!cache.DeviceLocale) cache.DeviceLocale = LocaleFromEnvironment();
    return cache;
}

// Half-up rounding replaces ICU's half-even default, so 2.5 becomes 3 and not 2. Aligned grouping
// separates four-digit results in locales that would otherwise leave them whole, which matters
// when 999.6 rounds to 1,000. The sign setting keeps a small negative that rounds to zero from
// showing as "-0".
icu::number::LocalizedNumberFormatter MakeFormatter(const icu::Locale& locale, int fractions, bool grouping) {
    using namespace icu::number;
    return NumberFormatter::with()
        .precision(Precision::fixedFraction(fractions))
        .roundingMode(UNUM_ROUND_HALFUP)
        .grouping(grouping ? UNUM_GROUPING_ON_ALIGNED : UNUM_GROUPING_OFF)
        .sign(UNUM_SIGN_NEGATIVE)
        .locale(locale);
}

// Both ICU calls share one status, so a failure in either ends in the text "0".
std::string Run(const icu::number::LocalizedNumberFormatter& formatter, double value) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
    if (U_FAILURE(status)) return "0";
    std::string out;
    text.toUTF8String(out);
    return out;
}

/// Device format (group separators, local decimal mark).
std::string FormatDevice(double value, int fractions) {
    FormatterCache& cache = Cache();
    // `fractions` must lie in 0 to MAX_FRACTIONS, as it indexes the array directly; the clamp in
    // Format ensures this.
    auto& slot = cache.Device[static_cast<size_t>(fractions)];
    if (!slot) slot = MakeFormatter(*cache.DeviceLocale, fractions, true);
    return Run(*slot, value);
}

/// Scaled amounts: "." and no separators whatever the device says. Written here rather than by the
/// number formatter (a tenth of its cost; every price label on screen is one): the formatter rounds
/// the shortest decimal that reads back as the same double, half away from zero, and so does this.
std::string FormatPlain(double value, int fractions) {
    if (!std::isfinite(value)) return "0";
    const std::string scientific = CharConv::ShortestScientific(value);
    const char* at = scientific.data();
    const char* end = at + scientific.size();
    const bool negative = *at == '-';
    if (negative) ++at;
    // The digits d1 d2 ... dn of d1.d2...dn e X, so value = 0.d1...dn x 10^(X + 1).
    char digits[40];
    int count = 0;
    for (; at < end && *at != 'e'; ++at)
        if (*at != '.') digits[count++] = *at;
    int exponent = 0;
    if (at < end) {
        const char* from = at + 1;
        if (from < end && *from == '+') ++from;  // from_chars takes a minus sign only
        std::from_chars(from, end, exponent);
    }
    int wholeDigits = exponent + 1;
    // Keep wholeDigits + fractions digits; when that is fewer than zero digits the value rounds to 0.
    const int keep = wholeDigits + fractions;
    std::string kept;
    if (keep > 0) {
        kept.assign(static_cast<size_t>(keep), '0');
        for (int i = 0; i < count && i < keep; ++i) kept[static_cast<size_t>(i)] = digits[i];
        if (keep < count && digits[keep] >= '5') {
            int i = keep - 1;
            for (; i >= 0 && kept[static_cast<size_t>(i)] == '9'; --i) kept[static_cast<size_t>(i)] = '0';
            if (i >= 0) {
                ++kept[static_cast<size_t>(i)];
            } else {
                kept.insert(kept.begin(), '1');
                ++wholeDigits;
            }
        }
    } else if (keep == 0 && count > 0 && digits[0] >= '5') {
        // 0.5 x 10^-fractions and up rounds to one unit of the last decimal.
        kept = "1";
        wholeDigits = 1 - fractions;
    }
    // Lay the kept digits out around the point, padding with zeros on either side.
    std::string text;
    const auto digitAt = [&](int position) {  // position 0 = first digit of kept, at 10^(wholeDigits - 1)
        return position >= 0 && position < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(position)]
                                                                         : '0';
    };
    if (wholeDigits <= 0) {
        text += '0';
    } else {
        for (int i = 0; i < wholeDigits; ++i) text += digitAt(i);
    }
    if (fractions > 0) {
        text += '.';
        for (int i = 0; i < fractions; ++i) text += digitAt(wholeDigits + i);
    }
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    if (negative && !zero) text.insert(text.begin(), '-');
    return text;
}

/// Whole amounts below 1000 (every health label) are one of 2001 texts per locale: each made once by
/// the formatter and kept. Negative values that round to zero keep their own slot, in case a locale
/// writes them apart.
std::string FormatDeviceWhole(double value) {
    constexpr int LIMIT = 1000;
    struct WholeCache {
        unsigned Generation = 0;
        std::vector<std::string> Texts = std::vector<std::string>(2 * LIMIT + 2);
        std::vector<bool> Made = std::vector<bool>(2 * LIMIT + 2);
    };
    thread_local WholeCache cache;
    if (cache.Generation != g_localeGeneration) {
        cache = WholeCache();
        cache.Generation = g_localeGeneration;
    }
    // The formatter's own rounding: half away from zero from the shortest decimal form.
    const std::string rounded = FormatPlain(value, 0);
    int whole = 0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), whole);
    if (whole < -LIMIT || whole > LIMIT) return FormatDevice(value, 0);
    const size_t slot =
        whole == 0 && std::signbit(value) ? 2 * LIMIT + 1 : static_cast<size_t>(whole + LIMIT);
    if (!cache.Made[slot]) {
        cache.Texts[slot] = FormatDevice(value, 0);
        cache.Made[slot] = true;
    }
    return cache.Texts[slot];
}

/// The scaled amount's text with the locale's decimal mark in place of ".", when the game asks for it.
std::string WithDecimalMark(std::string text) {
    if (!Methods::LocalisedNotation) return text;
    FormatterCache& cache = Cache();
    if (!cache.DecimalMark) {
        UErrorCode status = U_ZERO_ERROR;
        icu::DecimalFormatSymbols symbols(*cache.DeviceLocale, status);
        std::string mark = ".";
        if (U_SUCCESS(status)) {
            mark.clear();
            symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(mark);
            if (mark.empty()) mark = ".";
        }
        cache.DecimalMark = mark;
    }
    if (*cache.DecimalMark == ".") return text;
    const size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, *cache.DecimalMark);
    return text;
}

/// Scientific ("1.23e15") or engineering ("12.30e15", exponents in steps of 3) for amounts of 1000 and
/// more; a mantissa that rounds up to the next step carries into the exponent (9.999e15 -> 1.00e16).
std::string FormatWithExponent(const BigAmount& number, int fractions, bool engineering) {
    int64_t e = number.Exponent();
    int64_t step = engineering ? e - ((e % 3) + 3) % 3 : e;
    double scaled = number.Mantissa() * BigAmountDetail::PowerOfTen(e - step);
    const double limit = engineering ? 1000.0 : 10.0;
    const double unit = BigAmountDetail::PowerOfTen(fractions);
    if (std::fabs(std::round(scaled * unit) / unit) >= limit) {
        scaled /= limit;
        step += engineering ? 3 : 1;
    }
    std::string text = WithDecimalMark(FormatPlain(scaled, fractions));
    text += 'e';
    text += std::to_string(step);
    return text;
}
}  // namespace

// Only records the name and marks the caches stale; the locale is worked out when a cache is next
// used.
void Methods::SetLocale(const std::string& localeName) {
    g_localeOverride = localeName;
    ++g_localeGeneration;
}

std::string Methods::CurrentLocale() {
    return Cache().DeviceLocale->getName();
}

std::string Methods::Notate(const BigAmount& number, int fractions) {
    return Format(number, fractions, false);
}

std::string Methods::NotateFloat(const BigAmount& number, int fractions) {
    return Format(number, fractions, true);
}

std::string Methods::Format(const BigAmount& number, int fractions, bool keepFractions) {
    fractions = std::clamp(fractions, 0, MAX_FRACTIONS);
    static const BigAmount THOUSAND(1000);
    static const BigAmount MINUS_THOUSAND(-1000);
    if (MINUS_THOUSAND < number && number < THOUSAND) {
        if (!keepFractions) return FormatDeviceWhole(number.ToDouble());
        return FormatDevice(number.ToDouble(), fractions);
    }
    if (Notation == static_cast<int>(NotationStyle::Scientific) ||
        Notation == static_cast<int>(NotationStyle::Engineering))
        return FormatWithExponent(number, fractions,
                                  Notation == static_cast<int>(NotationStyle::Engineering));

    int64_t e = number.Exponent();
    int64_t k = e / 3;
    // number / 10^(3k) leaves the mantissa scaled by 10^(e mod 3), so 1 <= |s| < 1000.
    double scaled = number.Mantissa() * BigAmountDetail::PowerOfTen(e - 3 * k);
    std::string text = WithDecimalMark(FormatPlain(scaled, fractions));
    if (e < FIRST_GENERATED_EXPONENT)
        text += StandardNotation[static_cast<size_t>(k)];
    else
        text += GetAbbreviation(e);
    return text;
}

std::string Methods::GetAbbreviation(const BigAmount& exp) {
    // An exponent is a whole number: the nearest one, not the floor of a value a hair below it.
    const double value = exp.ToDouble();
    if (!(value >= 0.0)) return GetAbbreviation(std::int64_t{0});
    if (value >= 9.0e18) return GetAbbreviation(std::numeric_limits<std::int64_t>::max());
    return GetAbbreviation(static_cast<std::int64_t>(std::llround(value)));
}

std::string Methods::GetAbbreviation(std::int64_t exponent) {
    // Names exist for whole numbers of thirds.
    auto n = static_cast<uint64_t>(exponent >= 3 ? exponent / 3 - 1 : 0);

    std::vector<const char*> parts;
    parts.reserve(24);
    parts.push_back(StandardPrefixes[0][n % 10]);
    size_t count = 0;
    while (n >= 10) {
        n /= 10;
        ++count;
        parts.push_back(StandardPrefixes[count % 3][n % 10]);
    }
    size_t groups = count / 3;
    while (parts.size() % 3 != 0) parts.push_back("");

    std::string text;
    for (size_t g = groups + 1; g-- > 0;) {
        text += parts[3 * g];
        text += parts[3 * g + 1];
        text += parts[3 * g + 2];
        if (g < StandardPrefixes2.size()) text += StandardPrefixes2[g];
    }
    if (!text.empty() && text.back() == '-') text.pop_back();

    auto replaceAll = [&text](std::string_view from, std::string_view to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replaceAll("UM", "M");
    replaceAll("UNA", "NA");
    replaceAll("UPC", "PC");
    replaceAll("UFM", "FM");
    return text;
}

// Indexes count bytes, so a non-ASCII UTF-8 letter takes up several. Slice("abcdef", -3, -1)
// resolves to 3 and 5 and returns "de"; a start at or past the end gives an empty string.
std::string Methods::Slice(const std::string& source, int start, int end) {
    auto size = static_cast<int64_t>(source.size());
    auto resolve = [size](int64_t index) {
        if (index < 0) index += size;
        return std::clamp<int64_t>(index, 0, size);
    };
    int64_t from = resolve(start);
    int64_t to = resolve(end);
    if (from >= to) return "";
    return source.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// The sign comes from Notate, so a negative amount reads "$-5".
std::string Methods::NotateGold(const BigAmount& number, int fractions) {
    std::string text(1, '$');
    text += Notate(number, fractions);
    return text;
}
