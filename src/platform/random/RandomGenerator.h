#pragma once
// A small, fast, portable random generator (xoshiro256**). The same seed gives the same draws
// on every platform and compiler, which the standard distributions do not promise.

#include <cstdint>

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t NextU64();
    /// Uniform in [0, 1).
    double NextDouble();
    /// Uniform in [min, max), or min when max <= min.
    int Range(int min, int maxExclusive);
    /// Uniform in [min, max] (both ends included, like the engine's float range).
    float Range(float min, float max);
    /// Uniform in [0, 1], both ends included.
    float Value();

private:
    std::uint64_t _s[4] = {};
};
