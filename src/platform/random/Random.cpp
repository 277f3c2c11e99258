/*
 * Forwards each draw to one shared generator, built on first use with its default seed, so the
 * order of calls across the program decides what each caller gets.
 */
#include "platform/random/Random.h"

#include "platform/random/RandomGenerator.h"

namespace {
RandomGenerator& Engine() {
    static RandomGenerator g;
    return g;
}
bool g_seeded = false;
}  // namespace

void Random::Seed(std::uint64_t seed) {
    Engine().Seed(seed);
}
bool Random::IsSeeded() {
    return g_seeded;
}
void Random::SetSeeded(bool seeded) {
    // Only records the flag; the generator's state changes through Seed.
    g_seeded = seeded;
}
int Random::Range(int min, int maxExclusive) {
    return Engine().Range(min, maxExclusive);
}
float Random::Range(float min, float max) {
    return Engine().Range(min, max);
}
float Random::Value() {
    return Engine().Value();
}
double Random::NextDouble() {
    return Engine().NextDouble();
}
std::uint64_t Random::DeriveSeed() {
    // Takes one draw from the shared sequence, so later draws shift.
    return Engine().NextU64();
}
RandomGenerator& Random::Generator() {
    return Engine();
}
