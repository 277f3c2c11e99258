// velmora: the game, in a window or headless.

#include <CLI/CLI.hpp>

#include <iostream>
#include <type_traits>

#include "core/ControllerManager.h"
#include "core/SceneNames.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/net/UrlText.h"
#include "platform/random/Random.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlApp.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "shell/AutoplayBot.h"
#include "shell/GameScenes.h"
#include "shell/MenuSceneController.h"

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
    cli.add_flag("--verbose", verbose, "Keep the diagnostic log on");
    bool devCurrency = false;
    cli.add_flag("--dev-currency", devCurrency,
                 "The first menu adds the development keys' crowns, gems and potions once (default off)");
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
    // The ad stand-in: data/settings/services.json ("Ads") unless these say otherwise.
    auto adsOption = [&cli](const char* name, auto& target, const char* help, double low, double high) {
        using T = typename std::decay_t<decltype(target)>::value_type;
        auto* option = cli.add_option_function<T>(
            name, [&target](const T& v) { target = v; }, help);
        option->check(CLI::Range(low, high));
    };
    adsOption("--ads-start-after", services.AdsStartAfter,
              "Seconds until the ad SDK starts, after the game's 2 s wait (negative: never; default 1)", -1.0,
              3600.0);
    adsOption("--ads-fill", services.AdsFill,
              "Chance 0..1 that an ad load finds an ad, every kind (default 0.9)", 0.0, 1.0);
    adsOption("--ads-rewarded-fill", services.AdsRewardedFill, "Fill of rewarded videos only (default 0.9)",
              0.0, 1.0);
    adsOption("--ads-interstitial-fill", services.AdsInterstitialFill,
              "Fill of interstitials only (default 0.95)", 0.0, 1.0);
    adsOption("--ads-latency", services.AdsLatency,
              "Seconds an ad load takes, every kind (default 2 rewarded, 1.5 interstitial, 1 banner)", 0.0,
              3600.0);
    adsOption("--ads-fail-display", services.AdsFailDisplay,
              "Chance 0..1 that showing a loaded ad fails (default 0.02)", 0.0, 1.0);
    adsOption("--ads-revenue", services.AdsRevenue,
              "US dollars paid per impression, every kind (default 0.012 rewarded, 0.006 interstitial)", 0.0,
              1000.0);
    cli.add_flag("--interstitial-fill", services.InterstitialFillDefault,
                 "Ship the interstitial fill switch on in this build's configuration defaults (default off)");
    cli.add_option("--backend", services.BackendUrl,
                   "Backend address, http://host:port (default: the host of data/settings/services.json, "
                   "none there)")
        ->check(CLI::Validator(
            [](std::string& url) {
                return UrlText::IsHttpHost(url) ? std::string()
                                                : std::string("must start with http:// or https://");
            },
            "URL"));
    cli.add_flag("--offline", services.Offline,
                 "No network: offline, and every backend request fails at once");
    CLI11_PARSE(cli, argc, argv);

    if (seedOpt->count() > 0) {
        Random::Seed(seed);
        Random::SetSeeded(true);
    }
    ControllerManager::KeepLogOn = verbose;
    MenuSceneController::GrantDeveloperCurrencyOnStart = devCurrency;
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
    // In the window the player closes the advert; headless it closes itself when its time is up.
    services.AdsAutoClose = headless;
    services.JournalFolder = dataDir;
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
