// velmora: the game, in a window or headless.

#include <CLI/CLI.hpp>

#include <iostream>

#include "core/ControllerManager.h"
#include "core/SceneNames.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlApp.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "shell/AutoplayBot.h"
#include "shell/GameScenes.h"

int main(int argc, char** argv) {
    CLI::App cli{"Velmora"};
    std::string dataDir;
    std::string assetDir;
    std::uint64_t seed = 0;
    bool headless = false;
    int frames = -1;
    std::string screenshot;
    bool autoplay = false;
    bool verbose = false;
    int width = 540;
    int height = 960;
    GameServiceOptions services;

    cli.add_option("--data-dir", dataDir, "Folder of the save store (default: the per-user data folder)");
    cli.add_option("--assets", assetDir, "Folder of the design data (default: found next to the executable)");
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random source, for reproducible runs");
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_option("--frames", frames, "Frames to run before quitting (headless: default 600)");
    cli.add_option("--screenshot", screenshot, "Write the last frame to this PNG file");
    cli.add_flag("--autoplay", autoplay, "Let a bot press what a player would");
    cli.add_option("--autoplay-gold", services.AutoplayGold,
                   "Gold the bot adds to each battle it plays, as the development key does (default 0)")
        ->check(CLI::Range(0.0, 1e15));
    cli.add_flag("--verbose", verbose, "Keep the diagnostic log on");
    cli.add_option("--width", width, "Window width in pixels")->check(CLI::Range(240, 4096));
    cli.add_option("--height", height, "Window height in pixels")->check(CLI::Range(320, 4096));
    cli.add_option("--analytics-ready-after", services.AnalyticsReadyAfter,
                   "Seconds until the analytics service answers (negative: never)");
    cli.add_flag("--analytics-unavailable", services.AnalyticsUnavailable,
                 "The analytics service reports unavailable");
    cli.add_option("--remote-config", services.RemoteConfigFile, "JSON file of remote configuration values")
        ->check(CLI::ExistingFile);
    cli.add_option("--remote-config-delay", services.RemoteConfigDelay,
                   "Seconds a remote configuration fetch takes");
    cli.add_flag("--remote-config-fails", services.RemoteConfigFails, "Remote configuration fetches fail");
    CLI11_PARSE(cli, argc, argv);

    if (seedOpt->count() > 0) {
        Random::Seed(seed);
        Random::SetSeeded(true);
    }
    ControllerManager::KeepLogOn = verbose;
    if (!assetDir.empty()) Paths::SetDataDir(assetDir);
    if (dataDir.empty()) dataDir = Paths::DefaultSaveDir();

    std::string error;
    auto store = SqliteKeyValueStore::Open(dataDir + "/" + Paths::STORE_FILE, &error);
    if (!store) {
        std::cerr << "velmora: cannot open the save store in " << dataDir << ": " << error << "\n";
        return 1;
    }
    KeyValueStore::SetInstance(store);

    services.Autoplay = autoplay;
    if (!RegisterGameScenes(services, &error)) {
        std::cerr << "velmora: " << error << "\n";
        return 1;
    }

    AppOptions options;
    options.Headless = headless;
    options.Frames = headless && frames < 0 ? 600 : frames;
    options.Screenshot = screenshot;
    options.Width = width;
    options.Height = height;
    if (!headless && !SdlApp::HasDisplay()) {
        std::cerr << "velmora: there is no display to open a window on.\n"
                     "Run headless instead, for example:\n"
                     "  velmora --headless --frames 600 --screenshot menu.png\n";
        return 2;
    }
    Screen::SetSize(width, height);
    SceneManager::LoadScene(SceneNames::Starter);
    SceneManager::CommitPendingLoad();
    options.BeforeFrame = [] { AutoplayBot::BeforeFrame(); };
    int rc = SdlApp::Run(options);
    Engine::Reset();  // every scene goes, with what it saves on the way out
    if (!KeyValueStore::Instance().Flush()) std::cerr << "velmora: the last save could not be written\n";
    return rc;
}
