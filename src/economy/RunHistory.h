#pragma once
// The player's last runs for the statistics page: episode, level reached, crowns earned, the kinds
// fielded and each kind's share of the damage. Kept under a key of its own ("run_history"), outside the
// hashed profile, newest last and never more than MAX_RUNS; a damaged text reads as no history.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/BigAmount.h"

class KeyValueStore;

struct RunRecord {
    struct KindShare {
        std::int32_t UnitId = 0;
        /// Share of the run's damage, 0 to 1.
        double DamageShare = 0.0;
        bool operator==(const KindShare&) const = default;
    };
    std::int32_t Episode = 1;
    std::int32_t LevelReached = 1;
    BigAmount Crowns;
    /// Crowns the run paid in the end: its crowns, twice over after the end screen's doubling.
    BigAmount CrownsPaid;
    bool IsEpisodeCompleted = false;
    /// UTC seconds when the run ended.
    std::int64_t EndedAt = 0;
    /// Every kind fielded, in the order it joined the army.
    std::vector<KindShare> Kinds;
    bool operator==(const RunRecord&) const = default;
};

class RunHistory {
public:
    static constexpr const char* KEY = "run_history";
    static constexpr size_t MAX_RUNS = 20;

    std::vector<RunRecord> Runs;

    /// Shares from damage per kind (unit id, damage); kinds that dealt none get 0.
    static std::vector<RunRecord::KindShare> Shares(const std::vector<std::pair<int, BigAmount>>& damage);

    std::string ToJson() const;
    /// Nullopt when the text is not a history; single bad entries are skipped (with `skipped` counted).
    static std::optional<RunHistory> FromJson(const std::string& text, int* skipped = nullptr);

    /// The stored history; empty (with a log line) when the stored text is damaged.
    static RunHistory Load(const KeyValueStore& store);
    /// Appends a run, drops the oldest beyond MAX_RUNS, and writes (without flushing).
    static void Append(KeyValueStore& store, const RunRecord& run);
    /// The newest run paid `paid` in the end (the end screen's doubling); false with no runs.
    static bool SetNewestPaid(KeyValueStore& store, const BigAmount& paid);
};
