/*
 * Recomputes every readable dumped case with BigAmount and compares the results with the peer's.
 * CheckPeerCases parses one case a line, passes each arithmetic result to Agree, which updates
 * that operation's Tally, and handles comparisons itself because they have no mantissa. The
 * tallies are then printed and summed into the exit code. An unreadable line counts as a
 * disagreement, so a damaged dump cannot pass.
 */
#include "PeerAgreement.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "economy/BigAmount.h"

namespace {
// Mantissas agree to this relative difference; exponents and comparisons exactly.
constexpr double MANTISSA_TOLERANCE = 1e-12;

struct Tally {
    const char* Name;
    int64_t Checked = 0;
    int64_t Disagreed = 0;
    // Largest difference among the cases that agreed; those beyond the tolerance are counted but
    // leave it unchanged.
    double WorstRelative = 0.0;
    std::string FirstDisagreement;
};

void Agree(Tally& t, const BigAmount& ours, double peerMantissa, int64_t peerExponent,
           const std::string& line) {
    ++t.Checked;
    // A peer mantissa of zero would divide by zero, so there our own magnitude is taken as the
    // difference. Otherwise 2.5 against 2.0 gives 0.25.
    const double relative = peerMantissa == 0.0
                                ? std::fabs(ours.Mantissa())
                                : std::fabs(ours.Mantissa() - peerMantissa) / std::fabs(peerMantissa);
    // A NaN difference fails this test and so counts as a disagreement.
    if (ours.Exponent() == peerExponent && relative <= MANTISSA_TOLERANCE) {
        if (relative > t.WorstRelative) t.WorstRelative = relative;
        return;
    }
    // Counts every disagreement but keeps the text of the first, which is enough to reproduce it.
    if (t.Disagreed++ == 0) {
        char ourText[64];
        std::snprintf(ourText, sizeof ourText, "%.17g %lld", ours.Mantissa(),
                      static_cast<long long>(ours.Exponent()));
        t.FirstDisagreement = line + "  (ours " + ourText + ")";
    }
}
}  // namespace

int CheckPeerCases(const char* path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read peer cases from %s\n", path);
        return 2;
    }
    Tally add{"add"}, mul{"mul"}, div{"div"}, cmp{"cmp"}, pow{"pow(1.5)"};
    std::string line;
    int64_t cases = 0, unreadable = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        double am, bm, addM, mulM, divM, powM;
        int64_t ae, be, addE, mulE, divE, powE;
        int order;
        if (!(fields >> am >> ae >> bm >> be >> addM >> addE >> mulM >> mulE >> divM >> divE >> order >>
              powM >> powE)) {
            ++unreadable;
            continue;
        }
        ++cases;
        const BigAmount a = BigAmount::FromMantissaExponent(am, ae);
        const BigAmount b = BigAmount::FromMantissaExponent(bm, be);
        Agree(add, a + b, addM, addE, line);
        Agree(mul, a * b, mulM, mulE, line);
        Agree(div, a / b, divM, divE, line);
        Agree(pow, a.Pow(1.5), powM, powE, line);
        ++cmp.Checked;
        // The count sits behind the && and so rises just when the orders differ.
        if (BigAmount::Compare(a, b) != order && cmp.Disagreed++ == 0) cmp.FirstDisagreement = line;
    }
    std::printf(
        "Agreement with the peer on %lld dumped cases (mantissas within %.0e relative, exponents and "
        "comparisons equal)%s\n",
        static_cast<long long>(cases), MANTISSA_TOLERANCE,
        unreadable ? (" - " + std::to_string(unreadable) + " unreadable lines").c_str() : "");
    // Starts from the unreadable lines, so one of them is enough for a result of 1.
    int64_t disagreed = unreadable;
    for (const Tally* t : {&add, &mul, &div, &cmp, &pow}) {
        std::printf("  %-9s %lld of %lld agree, worst mantissa difference %.1e\n", t->Name,
                    static_cast<long long>(t->Checked - t->Disagreed), static_cast<long long>(t->Checked),
                    t->WorstRelative);
        if (t->Disagreed) std::printf("            first disagreement: %s\n", t->FirstDisagreement.c_str());
        disagreed += t->Disagreed;
    }
    // A file without a single case also gives 1, since nothing was compared.
    return cases > 0 && disagreed == 0 ? 0 : 1;
}
