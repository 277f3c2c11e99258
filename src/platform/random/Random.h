#pragma once
// The engine's one random source. Every random draw of the game goes through it (or through a
// generator seeded from it with `DeriveSeed`), so a seeded headless run replays exactly.

#include <cstdint>

class RandomGenerator;

class Random {
public:
    static void Seed(std::uint64_t seed);
    /// Whether an explicit seed was given (command line or test), as opposed to the time seed.
    static bool IsSeeded();
    static void SetSeeded(bool seeded);
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float Value();
    static double NextDouble();
    /// A seed for a freshly made generator, drawn from the engine's source.
    static std::uint64_t DeriveSeed();
    static RandomGenerator& Generator();
};
