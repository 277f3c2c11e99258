// Stored amounts: any text either fails to parse or gives a normalised amount whose arithmetic stays
// defined (no overflow in normalising, adding, negating, dividing) and which writes back to itself.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "economy/BigAmountJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    BigAmount a;
    if (!TryParseBigAmountJson(FuzzSupport::Text(data, size), a)) return 0;
    const double m = std::fabs(a.Mantissa());
    if (a.Mantissa() != 0.0 && (m < 1.0 || m >= 10.0)) std::abort();
    const BigAmount values[] = {a,        -a,        a + a,    a - a, a * a, a / a, a + BigAmount(1),
                                a.Pow(3), a.Floor(), a.Round()};
    for (const BigAmount& v : values)
        if (!std::isfinite(v.Mantissa()) || std::llabs(v.Exponent()) > BigAmount::MAX_EXPONENT) std::abort();
    BigAmount back;
    if (!TryParseBigAmountJson(ToJsonText(a), back) || !(back == a)) std::abort();
    return 0;
}
