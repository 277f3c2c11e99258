#pragma once
// What the simulator plays: seed, number of runs, how many runs share one carried profile, the bot's
// strategy, the episode, and the limits that keep a broken battle from running forever.

#include <cstdint>
#include <string>

struct SimOptions {
    std::uint64_t Seed = 1;
    /// Runs in all.
    int Runs = 1;
    /// Consecutive runs that share one profile (crowns and workshop carried over); 1: every run fresh.
    int ProfileRuns = 1;
    std::string Strategy = "greedy";
    /// "" for default runs; "boss" or "dungeon" plays that event instead, entered with the free join of
    /// a new occurrence or a ticket (bought for the simulation when the profile has none).
    std::string Event;
    /// With an event: a carried profile first plays default runs until it has completed this episode,
    /// then each of its later runs plays the event (0: every run plays the event).
    int EventAfterEpisode = 0;
    /// The episode the profile starts in.
    int Episode = 1;
    /// Spend the crowns in the workshop between carried runs.
    bool Workshop = true;
    /// Spend the gems on cards and slots, and equip them, between carried runs.
    bool Cards = true;
    /// Spend the potions on potion upgrades between carried runs.
    bool Potions = true;
    /// Gems and potions the profile starts with.
    int StartGems = 0;
    int StartPotions = 0;
    /// Game seconds a level may take before the run is given up as stalled.
    double MaxLevelSeconds = 300;
    /// Stop each run after this many levels (0: play until it ends).
    int MaxLevels = 0;
    /// Game seconds between two turns of the bot.
    double BotInterval = 0.5;
    /// Start the ad stand-in and watch a speed advert whenever the battle's speed button is ready
    /// (from a carried profile's second run on: the first run never offers it).
    bool WatchSpeedAds = false;
    /// In a carried profile, start the ad stand-in and watch the end screen's doubling advert whenever
    /// it is offered (a loaded rewarded video), which pays the run's crowns or potions a second time.
    bool WatchEndAdverts = true;
    /// A difficulty table text, as remote configuration delivers it, played in place of the built-in
    /// table ("" keeps the built-in one).
    std::string DifficultyText;
};
