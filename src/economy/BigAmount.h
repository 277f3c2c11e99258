#pragma once
// The number type for gold, crowns, potions, prices, stat values and damage: a real mantissa scaled by a
// base-10 exponent, kept normalised (1 <= |mantissa| < 10, zero is 0 x 10^0). Value type, no allocation;
// the arithmetic is inline because battles run it for every hit.

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>

namespace BigAmountDetail {
/// Exactly rounded powers of ten 10^-323 .. 10^308, index = exponent + POW10_OFFSET.
inline constexpr int64_t POW10_MIN = -323;
inline constexpr int64_t POW10_MAX = 308;
inline constexpr int64_t POW10_OFFSET = 323;
extern const double POW10[POW10_MAX - POW10_MIN + 1];

/// 10^e as a double; 0 below the range, +inf above it.
inline double PowerOfTen(int64_t e) {
    if (e < POW10_MIN) return 0.0;
    if (e > POW10_MAX) return std::numeric_limits<double>::infinity();
    return POW10[e + POW10_OFFSET];
}

/// The nearest whole number, halves to even, as std::nearbyint gives it in the default rounding mode,
/// without its library call: adding 2^52 leaves no fraction bits, so the hardware rounds.
inline double NearestWhole(double x) {
    constexpr double TWO52 = 4503599627370496.0;
    if (!(std::fabs(x) < TWO52)) return x;  // already whole (or not finite)
    return x >= 0.0 ? (x + TWO52) - TWO52 : (x - TWO52) + TWO52;
}

/// floor(log10(size)) for a positive finite size, without calling log10 when the answer is certain:
/// the binary exponent gives the decade to within one, a table comparison settles it, and sizes
/// within 1e-12 of a power of ten (where log10's own rounding decides) take the library call, so
/// the result is always the one log10 would give.
inline int64_t DecimalExponent(double size) {
    uint64_t bits;
    __builtin_memcpy(&bits, &size, sizeof bits);
    const auto biased = static_cast<int64_t>((bits >> 52) & 0x7ff);
    // Sizes from about 1e-301 to 1e301, so both table entries looked at exist.
    if (biased >= 23 && biased <= 2023) {
        // floor((biased - 1023) * log10(2)), exact over this range.
        int64_t d = ((biased - 1023) * 78913) >> 18;
        if (size >= POW10[d + 1 + POW10_OFFSET]) ++d;
        if (size > POW10[d + POW10_OFFSET] * (1.0 + 1e-12) &&
            size < POW10[d + 1 + POW10_OFFSET] * (1.0 - 1e-12))
            return d;
    }
    return static_cast<int64_t>(std::floor(std::log10(size)));
}

inline int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}
}  // namespace BigAmountDetail

class BigAmount {
public:
    /// Beyond this many decimal digits of difference the smaller addend cannot change the sum.
    static constexpr int64_t MAX_SIGNIFICANT_DIGITS = 17;
    /// Exponents are clamped to +-this, so the difference, sum or negation of any two never overflows.
    static constexpr int64_t MAX_EXPONENT = 4'000'000'000'000'000'000;

    constexpr BigAmount() = default;
    BigAmount(int32_t value) { Assign(static_cast<double>(value)); }
    BigAmount(int64_t value) { Assign(static_cast<double>(value)); }
    BigAmount(float value) { Assign(static_cast<double>(value)); }
    BigAmount(double value) { Assign(value); }

    /// Builds mantissa x 10^exponent from any finite mantissa (normalised here); a non-finite mantissa gives
    /// zero.
    static BigAmount FromMantissaExponent(double mantissa, int64_t exponent) {
        BigAmount r;
        r.Normalise(mantissa, exponent);
        return r;
    }
    /// 10^exponent.
    static BigAmount PowerOfTen(int64_t exponent) {
        BigAmount r;
        r._mantissa = 1.0;
        r._exponent = std::clamp(exponent, -MAX_EXPONENT, MAX_EXPONENT);
        return r;
    }
    static BigAmount Zero() { return BigAmount(); }
    static BigAmount One() { return FromMantissaExponent(1.0, 0); }

    /// Normalised mantissa, 1 <= |m| < 10, or 0.
    double Mantissa() const { return _mantissa; }
    /// Base-10 exponent; 0 for zero.
    int64_t Exponent() const { return _exponent; }
    bool IsZero() const { return _mantissa == 0.0; }
    /// -1, 0 or 1.
    int Sign() const { return (_mantissa > 0.0) - (_mantissa < 0.0); }

    /// The nearest 64-bit real: +-inf above its range, 0 below it.
    double ToDouble() const {
        using namespace BigAmountDetail;
        if (_mantissa == 0.0) return 0.0;
        if (_exponent > POW10_MAX)
            return _mantissa > 0 ? std::numeric_limits<double>::infinity()
                                 : -std::numeric_limits<double>::infinity();
        if (_exponent < 0) {
            // Dividing by an exact power keeps 1.5e-1 at 0.15 where multiplying by 1e-1 would not.
            if (_exponent >= -POW10_MAX) return _mantissa / POW10[-_exponent + POW10_OFFSET];
            return _mantissa * BigAmountDetail::PowerOfTen(_exponent);
        }
        double result = _mantissa * POW10[_exponent + POW10_OFFSET];
        if (!std::isfinite(result)) return result;
        // 1.23 x 10^2 multiplies out to 122.99999999999999; amounts that were whole stay whole.
        double rounded = BigAmountDetail::NearestWhole(result);
        if (std::fabs(rounded - result) < 1e-10) return rounded;
        return result;
    }

    BigAmount operator-() const {
        BigAmount r = *this;
        r._mantissa = -r._mantissa;
        return r;
    }

    friend BigAmount operator+(const BigAmount& a, const BigAmount& b) {
        const bool aIsBig = a._exponent >= b._exponent;
        const BigAmount& big = aIsBig ? a : b;
        const BigAmount& small = aIsBig ? b : a;
        const int64_t gap = big._exponent - small._exponent;
        // Most sums of unrelated amounts are this one: the smaller addend is too small to count.
        // (A zero has exponent 0, so a zero "big" addend means the other is tiny, and is the sum.)
        if (gap > MAX_SIGNIFICANT_DIGITS) return big._mantissa != 0.0 ? big : small;
        if (a._mantissa == 0.0) return b;
        if (b._mantissa == 0.0) return a;
        // Summing as 14-digit integers and rounding keeps sums of whole amounts whole (299 + 18 = 317).
        const double scaledSmall = 1e14 * small._mantissa;
        const double sum = BigAmountDetail::NearestWhole(
            1e14 * big._mantissa +
            (gap == 0 ? scaledSmall
                      : scaledSmall / BigAmountDetail::POW10[gap + BigAmountDetail::POW10_OFFSET]));
        // The sum has 15 or 16 digits unless the addends cancelled, so its decade is settled by one
        // comparison. Within 1e-12 of a power of ten the general search decides, exactly as it
        // would for any amount (the same bands as DecimalExponent's).
        const double size = std::fabs(sum);
        const bool carry = size >= 1e15;
        const double low = carry ? 1e15 : 1e14, high = carry ? 1e16 : 1e15;
        if (size > low * (1.0 + 1e-12) && size < high * (1.0 - 1e-12)) {
            BigAmount r;
            r._mantissa = sum / low;
            r._exponent = ClampExponent(big._exponent + carry);
            return r;
        }
        return FromMantissaExponent(sum, big._exponent - 14);
    }
    friend BigAmount operator-(const BigAmount& a, const BigAmount& b) { return a + (-b); }
    // A product of normalised mantissas is below 100 and a quotient above 0.1, so each is at most one
    // decade off and is renormalised by one comparison instead of the general decade search. The
    // result is the one the general search gives, bit for bit.
    friend BigAmount operator*(const BigAmount& a, const BigAmount& b) {
        const double product = a._mantissa * b._mantissa;  // [1, 100) in size, or 0
        const bool carry = std::fabs(product) >= 10.0;
        const int64_t exponent = ClampExponent(a._exponent + b._exponent + carry);
        const double scaled = product / (carry ? 10.0 : 1.0);
        BigAmount r;
        r._mantissa = scaled + 0.0;  // -0 (a negative times zero) becomes 0
        r._exponent = product == 0.0 ? 0 : exponent;
        return r;
    }
    /// Division by zero gives zero: a bad data value must not poison every amount derived from it.
    friend BigAmount operator/(const BigAmount& a, const BigAmount& b) {
        const double quotient = a._mantissa / b._mantissa;  // (0.1, 10) in size when both are non-zero
        const bool borrow = std::fabs(quotient) < 1.0;
        const int64_t exponent = ClampExponent(a._exponent - b._exponent - borrow);
        const bool zero = a._mantissa == 0.0 || b._mantissa == 0.0;
        BigAmount r;
        r._mantissa = zero ? 0.0 : quotient * (borrow ? 10.0 : 1.0);
        r._exponent = zero ? 0 : exponent;
        return r;
    }
    BigAmount& operator+=(const BigAmount& o) { return *this = *this + o; }
    BigAmount& operator-=(const BigAmount& o) { return *this = *this - o; }
    BigAmount& operator*=(const BigAmount& o) { return *this = *this * o; }
    BigAmount& operator/=(const BigAmount& o) { return *this = *this / o; }

    /// this^power for a whole power.
    BigAmount Pow(int64_t power) const;
    /// this^power for a real power; a negative base with a non-whole power gives zero.
    BigAmount Pow(double power) const;
    BigAmount Pow(int32_t power) const { return Pow(static_cast<int64_t>(power)); }
    BigAmount Pow(float power) const { return Pow(static_cast<double>(power)); }

    /// Largest whole amount not above this one.
    BigAmount Floor() const {
        if (_mantissa == 0.0) return *this;
        if (_exponent < -1) return _mantissa > 0 ? BigAmount() : BigAmount(-1);
        if (_exponent < MAX_SIGNIFICANT_DIGITS) return BigAmount(std::floor(ToDouble()));
        return *this;
    }
    /// Nearest whole amount, halves to even; below 0.1 in size that is 0, from 10^17 up it is whole already.
    BigAmount Round() const {
        if (_exponent < -1) return BigAmount();
        if (_exponent < MAX_SIGNIFICANT_DIGITS) return BigAmount(BigAmountDetail::NearestWhole(ToDouble()));
        return *this;
    }

    static BigAmount Max(const BigAmount& a, const BigAmount& b) { return a < b ? b : a; }
    static BigAmount Min(const BigAmount& a, const BigAmount& b) { return b < a ? b : a; }

    friend bool operator==(const BigAmount& a, const BigAmount& b) {
        return a._mantissa == b._mantissa && a._exponent == b._exponent;
    }
    /// -1, 0 or 1 as a is below, equal to or above b. Two amounts on the same side of zero order by
    /// exponent first (reversed below zero); everything else (equal exponents, opposite signs, a zero)
    /// orders by mantissa alone, since a mantissa carries its amount's sign.
    static int Compare(const BigAmount& a, const BigAmount& b) {
        const int byMantissa = (a._mantissa > b._mantissa) - (a._mantissa < b._mantissa);
        const int byExponent = (a._exponent > b._exponent) - (a._exponent < b._exponent);
        const bool bothPositive = a._mantissa > 0.0 && b._mantissa > 0.0;
        const bool bothNegative = a._mantissa < 0.0 && b._mantissa < 0.0;
        const int signedByExponent = bothNegative ? -byExponent : byExponent;
        return (bothPositive || bothNegative) && byExponent != 0 ? signedByExponent : byMantissa;
    }
    friend std::strong_ordering operator<=>(const BigAmount& a, const BigAmount& b) {
        return Compare(a, b) <=> 0;
    }

private:
    void Assign(double value) { Normalise(value, 0); }

    /// +-1 x 10^+-MAX_EXPONENT, for powers beyond the range of the exponent.
    static BigAmount Saturated(bool grows, bool negative);

    /// Exponents of two amounts add or subtract (plus a carry) without overflow, since each is
    /// within +-MAX_EXPONENT; the result is clamped back into that range.
    static int64_t ClampExponent(int64_t exponent) {
        return std::clamp(exponent, -MAX_EXPONENT, MAX_EXPONENT);
    }

    void Normalise(double mantissa, int64_t exponent) {
        if (mantissa == 0.0 || !std::isfinite(mantissa)) {
            _mantissa = 0.0;
            _exponent = 0;
            return;
        }
        int64_t shift = BigAmountDetail::DecimalExponent(std::fabs(mantissa));
        double m;
        // Always scale by an exact power where one exists (up to 10^22): 0.3 x 10 is 3, 0.3 / 0.1 is not.
        if (shift == 0) {
            m = mantissa;
        } else if (shift > 0) {
            m = mantissa / BigAmountDetail::POW10[shift + BigAmountDetail::POW10_OFFSET];
        } else if (shift >= -BigAmountDetail::POW10_MAX) {
            m = mantissa * BigAmountDetail::POW10[-shift + BigAmountDetail::POW10_OFFSET];
        } else {
            // Subnormal inputs: lift them first so the divisor stays in range.
            m = (mantissa * 1e300) / BigAmountDetail::POW10[shift + 300 + BigAmountDetail::POW10_OFFSET];
        }
        // log10 can land one off next to a power of ten.
        if (std::fabs(m) >= 10.0) {
            m /= 10.0;
            ++shift;
        } else if (std::fabs(m) < 1.0) {
            m *= 10.0;
            --shift;
        }
        _mantissa = m;
        _exponent = std::clamp(BigAmountDetail::SaturatingAdd(exponent, shift), -MAX_EXPONENT, MAX_EXPONENT);
    }

    double _mantissa = 0.0;
    int64_t _exponent = 0;
};
