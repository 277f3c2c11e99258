// velmora-sim: plays runs of the real battle headless with a bot, for balance and speed figures.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/common/Flags.h"
#include "battle/LevelController.h"
#include "platform/core/Paths.h"
#include "platform/log/Log.h"
#include "shell/ControllerManager.h"
#include "sim/SimPlot.h"
#include "sim/SimReport.h"
#include "sim/SimRunner.h"
#include "sim/SimStrategy.h"
#include "sim/SimSweep.h"

namespace {
// Plays simulated runs of the battle from the command line and reports the results. The flags fill
// one options object, which is completed after parsing and then handed to the runner. Input files,
// the design data folder and the output paths are checked before the runner starts, so a bad path
// costs no playing time. After a successful run the requested CSV and SVG files are written, and a
// summary goes to standard output last.
bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open leaves the stream in a failed state and the insertion then does nothing, so
    // this one test covers a failed open as well as a failed insertion.
    return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::string out;
    std::string plot;
    std::string damagePlot;
    std::string assetDir;
    std::string difficultyFile;
    bool noWorkshop = false;
    bool noCards = false;
    bool noPotions = false;
    bool noEndAdverts = false;
    bool verbose = false;
    std::string seeds;
    int jobs = 1;

    // Every flag of the simulator, one statement each; its range or kind is checked before anything runs.
    Flags flags("velmora-sim", "velmora-sim: plays runs of the battle headless with a bot");
    auto* seedOpt = flags.Number("--seed", options.Seed, 0, UINT64_MAX, "Seed of the random source");
    flags.Text("--seeds", seeds,
               "A range A-B of seeds, each played with the same options on its own profiles; the CSV gets a "
               "seed column and the seeds' rows in seed order (default: the one --seed)");
    flags.Number("--jobs", jobs, 1, 256,
                 "With --seeds: worker processes that play seeds side by side; the output is the same for "
                 "any number");
    auto* runsOpt = flags.Number("--runs", options.Runs, 1, 100000,
                                 "Runs to play (default: 1, or --profile-runs when that is given)");
    flags.Choice("--strategy", options.Strategy, SimStrategy::Names(), "How the bot spends gold");
    flags.Choice("--event", options.Event, {"boss", "dungeon"},
                 "Play that event instead of default runs (default: none)");
    flags.Number("--event-after-episode", options.EventAfterEpisode, 0, LevelController::HIGHEST_EPISODE,
                 "With --event and --profile-runs: play default runs until the profile has completed this "
                 "episode, then the event (default 0: every run plays the event)");
    flags.Number("--episode", options.Episode, 1, LevelController::HIGHEST_EPISODE,
                 "Episode the profile starts in");
    auto* profileOpt = flags.Number("--profile-runs", options.ProfileRuns, 1, 100000,
                                    "Runs in sequence on one carried profile (default 1: every run fresh)");
    flags.OutputFile("--out", out, "CSV file of the levels played");
    flags.OutputFile("--plot", plot, "SVG file of the level reached and the crowns per run");
    flags.OutputFile("--damage-plot", damagePlot,
                     "SVG file of each kind's share of the army's damage per run");
    flags.Number("--levels", options.MaxLevels, 0, 1000,
                 "Stop each run after this many levels (default 0: play it out)");
    flags.Number("--max-level-seconds", options.MaxLevelSeconds, 1.0, 86400.0,
                 "Game seconds a level may take before the run counts as stalled");
    flags.Switch("--watch-speed-ads", options.WatchSpeedAds,
                 "Start the ad stand-in and watch a speed advert whenever the speed button is ready; it is "
                 "offered from a carried profile's second run on");
    flags.Switch("--no-end-adverts", noEndAdverts,
                 "In carried profiles, never watch the end screen's doubling advert (default: watch it "
                 "whenever the ad stand-in offers one)");
    flags.Switch("--no-workshop", noWorkshop, "Carry the crowns over without spending them in the workshop");
    flags.Switch("--no-cards", noCards,
                 "Carry the gems over without drawing, buying slots or equipping cards");
    flags.Switch("--no-potions", noPotions, "Carry the potions over without buying potion upgrades");
    flags.Number("--gems", options.StartGems, 0, 1000000000, "Gems the profile starts with (default 0)");
    flags.Number("--potions", options.StartPotions, 0, 1000000000,
                 "Potions the profile starts with (default 0)");
    flags.File("--difficulty", difficultyFile,
               "JSON file of a difficulty table, played as remote configuration would apply it in place of "
               "the built-in table (default: the built-in table)");
    flags.Folder("--assets", assetDir,
                 "Folder of the design data (default: found next to the executable, then in the installed "
                 "share folder, then in the source tree)");
    flags.Switch("--verbose", verbose, "Keep the game's diagnostic log on");
    if (int code = flags.Parse(argc, argv); code != Flags::RUN) return code;

    if (profileOpt->count() > 0 && runsOpt->count() == 0) options.Runs = options.ProfileRuns;
    options.Workshop = !noWorkshop;
    options.Cards = !noCards;
    options.Potions = !noPotions;
    options.WatchEndAdverts = !noEndAdverts;
    if (!difficultyFile.empty()) {
        std::ifstream in(difficultyFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        options.DifficultyText = text.str();
        if (!in || options.DifficultyText.empty()) {
            std::cerr << "velmora-sim: cannot read " << difficultyFile << "\n";
            return 1;
        }
    }
    if (assetDir.empty()) assetDir = flags.FindAssets();
    if (assetDir.empty()) return 1;
    Paths::SetDataDir(assetDir);
    ControllerManager::KeepLogOn = verbose;
    if (!verbose) Log::SetConsole(false);

    // A file that cannot be written is reported before minutes of play, not after.
    for (const std::string& path : {out, plot, damagePlot}) {
        if (path.empty()) continue;
        std::ofstream probe(path, std::ios::app);
        if (!probe) {
            std::cerr << "velmora-sim: cannot write " << path << "\n";
            return 1;
        }
    }

    if (!seeds.empty()) {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        std::string error;
        if (seedOpt->count() > 0 || !plot.empty() || !damagePlot.empty()) {
            std::cerr << "velmora-sim: --seeds: plays its own seeds and draws no plot (drop --seed, --plot "
                         "and --damage-plot)\n";
            return Flags::EXIT_USAGE;
        }
        if (!SimSweep::ParseRange(seeds, first, last, &error)) {
            std::cerr << "velmora-sim: --seeds: " << error << "\n";
            return Flags::EXIT_USAGE;
        }
        std::vector<SimSweep::SeedOutput> outputs;
        const auto started = std::chrono::steady_clock::now();
        if (!SimSweep::Run(options, first, last, jobs, outputs, &error)) {
            std::cerr << "velmora-sim: " << error << "\n";
            return 1;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!out.empty() && !WriteFile(out, SimSweep::MergeCsv(outputs))) {
            std::cerr << "velmora-sim: cannot write " << out << "\n";
            return 1;
        }
        for (const SimSweep::SeedOutput& output : outputs) std::cout << output.Summary << "\n";
        std::cout << "seeds " << first << " to " << last << ": " << outputs.size() << " seed(s) in "
                  << std::min<std::uint64_t>(static_cast<std::uint64_t>(jobs), outputs.size())
                  << " worker process(es), wall seconds: " << SimReport::Number(wall, 2) << "\n";
        return 0;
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
    if (!damagePlot.empty()) {
        std::ostringstream svg;
        SimPlot::WriteDamageSvg(
            svg, runner.Runs(),
            "velmora-sim: " + options.Strategy + ", seed " + std::to_string(options.Seed));
        if (!WriteFile(damagePlot, svg.str())) {
            std::cerr << "velmora-sim: cannot write " << damagePlot << "\n";
            return 1;
        }
    }
    SimReport::WriteSummary(std::cout, runner.Runs(), options.Strategy, options.Seed, wall);
    std::cout << "frames: " << runner.Frames() << "\n";
    return 0;
}
