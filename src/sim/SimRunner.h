#pragma once
// Plays runs of the real game headless: builds the registry and the gameplay scene as the app does,
// steps the engine with a fixed 1/60 s frame as fast as it can, lets the bot buy through the run's
// purchase methods, notes each level from the battle's own events, and between runs carries the
// profile forward and spends its crowns in the workshop, its gems on cards and its potions.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimLevelRecord.h"
#include "sim/SimOptions.h"
#include "sim/SimRunRecord.h"

struct RunOutcome;

class ControllerManager;
class GameController;
class SimRunner {
public:
    static constexpr float FRAME = 1.0f / 60.0f;
    /// The scene the simulator stands in between runs, in place of the menu.
    static constexpr const char* IDLE_SCENE = "SimIdleScene";
    /// The fixed UTC moment every profile starts at, so that runs replay.
    static constexpr std::int64_t START_UTC = 1'700'000'000;
    /// Gems of the cards' introduction, given when the profile first reaches the second episode.
    static constexpr int CARD_INTRODUCTION_GEMS = 40;
    /// Game seconds the player waits for a watched end advert to close before giving it up.
    static constexpr double MAX_END_ADVERT_SECONDS = 60.0;

    explicit SimRunner(SimOptions options) : _options(std::move(options)) {}
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    /// Plays every run; false with a message for options or data that cannot be played.
    bool Run(std::string* error);

    const std::vector<SimLevelRecord>& Levels() const { return _levels; }
    const std::vector<SimRunRecord>& Runs() const { return _runs; }
    /// Frames stepped in all.
    std::int64_t Frames() const { return _frames; }

    /// The seed of run `run` (1-based) for the options' seed.
    static std::uint64_t RunSeed(std::uint64_t seed, int run);

    /// A fresh engine, in-memory store, registry and profile (in the options' episode), standing in
    /// the idle scene; the benchmarks build their battles on it.
    bool StartProfile(std::string* error);
    /// Plays one run on the current profile (after StartProfile) and records it; with carried runs
    /// the workshop is visited afterwards.
    const SimRunRecord& PlayRun(int run, int sequence);

private:
    /// Whether the profile's end adverts are watched (carried profiles, unless switched off).
    bool WatchesEndAdverts() const { return _options.WatchEndAdverts && _options.ProfileRuns > 1; }
    RunOutcome EndRun(const SimRunRecord& record, const GameController* game);
    /// What the end screen's doubling button does for a player who taps it once it is ready: the
    /// advert is watched to its end and, when it grants its reward, the double is paid.
    void WatchEndAdvert(const RunOutcome& outcome, SimRunRecord& record);
    void VisitWorkshop(SimRunRecord& record);

    SimOptions _options;
    /// The profile's registry, as StartProfile built it.
    ControllerManager* _registry = nullptr;
    std::vector<SimLevelRecord> _levels;
    std::vector<SimRunRecord> _runs;
    std::int64_t _frames = 0;
};
