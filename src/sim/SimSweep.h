#pragma once
// A sweep over a range of seeds: each seed plays the same options (its own fresh or carried profiles)
// in a worker process of its own, up to N at a time, and the outputs are merged in seed order, so the
// merged file is the same whatever the number of workers.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimOptions.h"

class SimSweep {
public:
    /// The most seeds one sweep plays.
    static constexpr std::uint64_t MAX_SEEDS = 10'000;

    /// What one seed's worker produced: its CSV (header included) and its printed summary.
    struct SeedOutput {
        std::uint64_t Seed = 0;
        std::string Csv;
        std::string Summary;
    };

    /// Reads "A-B" (A <= B) or a single seed "A" into [first, last]; false with a message otherwise.
    static bool ParseRange(const std::string& text, std::uint64_t& first, std::uint64_t& last,
                           std::string* error);
    /// One CSV of every seed, in the order given: a "seed" column before each seed's own columns,
    /// one header line.
    static std::string MergeCsv(const std::vector<SeedOutput>& outputs);

    /// Plays seeds [first, last] with `options` in up to `jobs` worker processes. The outputs come
    /// back in seed order; false with a message when a worker failed or could not be started.
    static bool Run(const SimOptions& options, std::uint64_t first, std::uint64_t last, int jobs,
                    std::vector<SeedOutput>& outputs, std::string* error);

    /// What a worker does for one seed: plays it in this process and fills `output`.
    static bool PlaySeed(SimOptions options, std::uint64_t seed, SeedOutput& output, std::string* error);
};
