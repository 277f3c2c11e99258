#pragma once
// Unpredictable bytes from the operating system's generator, for secrets and ids that must not be
// guessable. Never the engine's seeded source: a seeded run must not replay someone's secret.

#include <cstddef>
#include <optional>
#include <string>

class SecureRandom {
public:
    /// `count` random bytes as 2*count lower-case hexadecimal digits; nullopt when the generator fails.
    [[nodiscard]] static std::optional<std::string> Hex(std::size_t count);
    /// A uniform value below `bound` (bound > 0); nullopt when the generator fails.
    [[nodiscard]] static std::optional<unsigned> Below(unsigned bound);
};
