// velmora-sim: plays runs of the real battle headless with a bot, for balance and speed figures.

#include <CLI/CLI.hpp>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/ControllerManager.h"
#include "platform/core/Paths.h"
#include "platform/log/Log.h"
#include "sim/SimPlot.h"
#include "sim/SimReport.h"
#include "sim/SimRunner.h"
#include "sim/SimStrategy.h"

namespace {
bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"velmora-sim: plays runs of the battle headless with a bot"};
    SimOptions options;
    std::string out;
    std::string plot;
    std::string assetDir;
    bool noWorkshop = false;
    bool noCards = false;
    bool noPotions = false;
    bool verbose = false;

    std::string strategies;
    for (const std::string& name : SimStrategy::Names())
        strategies += (strategies.empty() ? "" : ", ") + name;

    cli.add_option("--seed", options.Seed, "Seed of the random source (default 1)");
    auto* runsOpt =
        cli.add_option("--runs", options.Runs, "Runs to play (default 1)")->check(CLI::Range(1, 100000));
    cli.add_option("--strategy", options.Strategy, "How the bot spends gold: " + strategies);
    cli.add_option("--episode", options.Episode, "Episode the profile starts in (default 1)")
        ->check(CLI::Range(1, 10));
    auto* profileOpt = cli.add_option("--profile-runs", options.ProfileRuns,
                                      "Runs in sequence on one carried profile (default 1: every run fresh)")
                           ->check(CLI::Range(1, 100000));
    cli.add_option("--out", out, "CSV file of the levels played");
    cli.add_option("--plot", plot, "SVG file of the level reached and the crowns per run");
    cli.add_option("--levels", options.MaxLevels,
                   "Stop each run after this many levels (default: play it out)")
        ->check(CLI::Range(0, 1000));
    cli.add_option("--max-level-seconds", options.MaxLevelSeconds,
                   "Game seconds a level may take before the run counts as stalled (default 300)")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--watch-speed-ads", options.WatchSpeedAds,
                 "Start the ad stand-in and watch a speed advert whenever the speed button is ready; it is "
                 "offered from a carried profile's second run on (default off)");
    cli.add_flag("--no-workshop", noWorkshop, "Carry the crowns over without spending them in the workshop");
    cli.add_flag("--no-cards", noCards,
                 "Carry the gems over without drawing, buying slots or equipping cards");
    cli.add_flag("--no-potions", noPotions, "Carry the potions over without buying potion upgrades");
    cli.add_option("--gems", options.StartGems, "Gems the profile starts with (default 0)")
        ->check(CLI::Range(0, 1000000000));
    cli.add_option("--potions", options.StartPotions, "Potions the profile starts with (default 0)")
        ->check(CLI::Range(0, 1000000000));
    cli.add_option("--assets", assetDir, "Folder of the design data (default: found next to the executable)");
    cli.add_flag("--verbose", verbose, "Keep the game's diagnostic log on");
    CLI11_PARSE(cli, argc, argv);

    if (profileOpt->count() > 0 && runsOpt->count() == 0) options.Runs = options.ProfileRuns;
    options.Workshop = !noWorkshop;
    options.Cards = !noCards;
    options.Potions = !noPotions;
    if (!assetDir.empty()) Paths::SetDataDir(assetDir);
    ControllerManager::KeepLogOn = verbose;
    if (!verbose) Log::SetConsole(false);

    // A file that cannot be written is reported before minutes of play, not after.
    for (const std::string& path : {out, plot}) {
        if (path.empty()) continue;
        std::ofstream probe(path, std::ios::app);
        if (!probe) {
            std::cerr << "velmora-sim: cannot write " << path << "\n";
            return 1;
        }
    }

    SimRunner runner(options);
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    if (!runner.Run(&error)) {
        std::cerr << "velmora-sim: " << error << "\n";
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (!out.empty()) {
        std::ostringstream csv;
        SimReport::WriteCsv(csv, runner.Levels());
        if (!WriteFile(out, csv.str())) {
            std::cerr << "velmora-sim: cannot write " << out << "\n";
            return 1;
        }
    }
    if (!plot.empty()) {
        std::ostringstream svg;
        SimPlot::WriteSvg(svg, runner.Runs(),
                          "velmora-sim: " + options.Strategy + ", seed " + std::to_string(options.Seed));
        if (!WriteFile(plot, svg.str())) {
            std::cerr << "velmora-sim: cannot write " << plot << "\n";
            return 1;
        }
    }
    SimReport::WriteSummary(std::cout, runner.Runs(), options.Strategy, options.Seed, wall);
    std::cout << "frames: " << runner.Frames() << "\n";
    return 0;
}
