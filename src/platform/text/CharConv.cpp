#include "platform/text/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#ifdef __EMSCRIPTEN__
#define VELMORA_NO_FLOAT_CHARCONV 1
#endif

namespace {
// Adds `step` (+1 or -1) to the last digit of a digit string, carrying; false when it would lose or
// gain a digit (the neighbour then has another exponent and is found at another precision).
bool StepLastDigit(std::string& digits, int step) {
    for (size_t i = digits.size(); i-- > 0;) {
        const int d = digits[i] - '0' + step;
        if (d >= 0 && d <= 9) {
            digits[i] = static_cast<char>('0' + d);
            return digits[0] != '0';
        }
        digits[i] = step > 0 ? '0' : '9';
    }
    return false;
}

// The shortest decimal digits d1..dn and exponent X with value = d1.d2...dn x 10^X that read back as
// the value (`reads` tells). At each length the correctly rounded digits come first; when they miss,
// a neighbour one unit away in the last digit may still read back (the value sits near the edge of
// its rounding interval), as the standard library's shortest form finds.
template <class Reads>
void ShortestDigits(double value, int maxDigits, Reads reads, std::string& digits, int& exponent) {
    char buffer[64];
    const bool negative = value < 0;
    const double magnitude = negative ? -value : value;
    for (int precision = 0; precision < maxDigits; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
        std::string d;
        const char* at = buffer;
        for (; *at && *at != 'e'; ++at)
            if (*at != '.') d += *at;
        const int e = *at == 'e' ? std::atoi(at + 1) : 0;
        auto readsBack = [&](const std::string& candidate) {
            std::string text = negative ? "-" : "";
            text += candidate[0];
            text += '.';
            text.append(candidate, 1);
            text += 'e' + std::to_string(e);
            return reads(text.c_str());
        };
        bool found = readsBack(d);
        if (!found && precision + 1 < maxDigits) {
            // At most one neighbour can read back: the interval around the value would otherwise
            // hold the correctly rounded digits between them too.
            std::string up = d, down = d;
            if (StepLastDigit(up, +1) && readsBack(up)) {
                d = up;
                found = true;
            } else if (StepLastDigit(down, -1) && readsBack(down)) {
                d = down;
                found = true;
            }
        }
        if (found || precision + 1 == maxDigits) {
            digits = d;
            exponent = e;
            break;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string Scientific(bool negative, const std::string& digits, int exponent) {
    std::string out = negative ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1);
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return out + tail;
}

std::string Fixed(bool negative, const std::string& digits, int exponent, double exact) {
    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    } else if (exponent >= n - 1) {
        // A whole number is written with all its own digits, not the shortest ones padded with zeros.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", exact);
        out += whole;
    } else {
        out.append(digits, 0, static_cast<size_t>(exponent + 1));
        out += '.';
        out.append(digits, static_cast<size_t>(exponent + 1));
    }
    return out;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

template <class Real>
std::string PortableText(Real value, bool scientific, int maxDigits) {
    if (!std::isfinite(value)) return NonFinite(static_cast<double>(value));
    const bool negative = std::signbit(value);
    if (value == 0) return scientific ? (negative ? "-0e+00" : "0e+00") : (negative ? "-0" : "0");
    std::string digits;
    int exponent = 0;
    ShortestDigits(
        static_cast<double>(value), maxDigits,
        [value](const char* text) {
            if constexpr (sizeof(Real) == sizeof(float))
                return std::strtof(text, nullptr) == value;
            else
                return std::strtod(text, nullptr) == value;
        },
        digits, exponent);
    std::string sci = Scientific(negative, digits, exponent);
    if (scientific) return sci;
    std::string fixed = Fixed(negative, digits, exponent, std::fabs(static_cast<double>(value)));
    return fixed.size() <= sci.size() ? fixed : sci;
}

#ifndef VELMORA_NO_FLOAT_CHARCONV
template <class Real>
std::string StandardText(Real value, bool scientific) {
    char buffer[64];
    auto [end, ec] = scientific
                         ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                         : std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}
#endif
}  // namespace

std::string CharConv::PortableShortest(double value, bool scientific) {
    return PortableText(value, scientific, 17);
}

std::string CharConv::PortableShortest(float value) {
    return PortableText(value, false, 9);
}

bool CharConv::PortableParse(std::string_view text, double& out) {
    // from_chars' grammar: an optional '-', then digits with an optional point and exponent, or
    // inf / nan; strtod alone would also take spaces, '+' and hexadecimal.
    if (text.empty() || text.size() > 400) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i >= text.size()) return false;
    const char first = text[i];
    const bool digitOrPoint = (first >= '0' && first <= '9') || first == '.';
    const bool word = first == 'i' || first == 'I' || first == 'n' || first == 'N';
    if (!digitOrPoint && !word) return false;
    if (digitOrPoint && text.size() > i + 1 && first == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        // "0x..." reads as 0 with "x..." left over.
        return false;
    }
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // Out of range is a result too large, or too small to be anything but zero; a tiny value that
    // still has a subnormal form is read as it is.
    if (errno == ERANGE && (std::isinf(value) || value == 0.0)) return false;
    out = value;
    return true;
}

#ifdef VELMORA_NO_FLOAT_CHARCONV
std::string CharConv::Shortest(double value) {
    return PortableShortest(value, false);
}
std::string CharConv::Shortest(float value) {
    return PortableShortest(value);
}
std::string CharConv::ShortestScientific(double value) {
    return PortableShortest(value, true);
}
bool CharConv::Parse(std::string_view text, double& out) {
    return PortableParse(text, out);
}
#else
std::string CharConv::Shortest(double value) {
    return StandardText(value, false);
}
std::string CharConv::Shortest(float value) {
    return StandardText(value, false);
}
std::string CharConv::ShortestScientific(double value) {
    return StandardText(value, true);
}
bool CharConv::Parse(std::string_view text, double& out) {
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}
#endif
