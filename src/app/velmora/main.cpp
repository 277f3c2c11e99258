// velmora: the game, in a window or headless.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/common/Flags.h"

#include "battle/CreativeSettings.h"
#include "battle/LevelController.h"
#include "battle/LevelLibrary.h"

#include "core/SceneNames.h"
#include "economy/SettingsController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/net/UrlText.h"
#include "platform/random/Random.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlMixerAudioDevice.h"
#include "platform/sdl/SdlRumble.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/text/Texts.h"
#include "platform/time/LocalDateTime.h"
#include "platform/time/WallClock.h"
#include "services/GameAudioClips.h"
#include "shell/AutoplayBot.h"
#include "shell/CaptureDirector.h"
#include "shell/ControllerManager.h"
#include "shell/GameScenes.h"
#include "shell/MenuSceneController.h"

int main(int argc, char** argv) {
    std::string dataDir;
    std::string assetDir;
    std::uint64_t seed = 0;
    bool headless = false;
    int frames = 0;
    std::string screenshot;
    bool autoplay = false;
    bool verbose = false;
    int width = 540;
    int height = 960;
    GameServiceOptions services;
    std::string language;

    // Every flag of the game, one statement each; its range or kind is checked before anything runs.
    Flags flags("velmora", "Velmora: the game, in a window or headless");
    flags.Text("--data-dir", dataDir,
               "Folder of the save store (default: $XDG_DATA_HOME/velmora or ~/.local/share/velmora)");
    flags.Folder("--assets", assetDir,
                 "Folder of the design data (default: found next to the executable, then in the installed "
                 "share folder, then in the source tree)");
    auto* seedOpt =
        flags.Number("--seed", seed, 0, UINT64_MAX,
                     "Seed of the random source, for reproducible runs (default: a new seed each start)");
    flags.Switch("--headless", headless, "Run without a window");
    auto* framesOpt =
        flags.Number("--frames", frames, 1, 10000000,
                     "Frames to run before quitting (default: 600 headless, no limit in a window)");
    flags.OutputFile("--screenshot", screenshot, "Write the last frame to this PNG file");
    flags.Switch("--autoplay", autoplay, "Let a bot press what a player would");
    flags.Number("--autoplay-gold", services.AutoplayGold, 0.0, 1e15,
                 "Gold the bot adds to each battle it plays, as the development key does (default 0)");
    flags.Switch("--verbose", verbose, "Keep the diagnostic log on");
    bool reportFirstFrame = false;
    flags.Switch("--report-first-frame", reportFirstFrame,
                 "Print the wall-clock moment (Unix seconds) the first frame was shown, for start-up timing");
    bool devCurrency = false;
    flags.Switch("--dev-currency", devCurrency,
                 "The first menu adds the development keys' crowns, gems and potions once");
    std::string now;
    flags.LocalTime("--now", now,
                    "The device's local date and time at start; it runs on from there (default: the clock)");
    std::string timeZone;
    flags.TimeZone("--time-zone", timeZone,
                   "The device's time zone: a zone name, UTC or +HH:MM (default: the system's)");
    flags.Number("--width", width, 240, 4096, "Window width in pixels");
    flags.Number("--height", height, 320, 4096, "Window height in pixels");
    std::string renderer = "auto";
    flags.Choice("--renderer", renderer, {"auto", "gpu", "software"},
                 "How the window draws: gpu (OpenGL), software (on the CPU, into the window), or auto: the "
                 "GPU where the display has hardware GL, software elsewhere (default auto)");
    flags.Choice(
        "--language", language, Texts::KnownLanguages(),
        "The language of the game's texts (default: the device's, or the one chosen in the settings)");
    flags.Number("--analytics-ready-after", services.AnalyticsReadyAfter, -1.0f, 3600.0f,
                 "Seconds until the analytics service answers; -1: never");
    flags.Switch("--analytics-unavailable", services.AnalyticsUnavailable,
                 "The analytics service reports unavailable");
    flags.File("--remote-config", services.RemoteConfigFile, "JSON file of remote configuration values");
    flags.Number("--remote-config-delay", services.RemoteConfigDelay, 0.0f, 3600.0f,
                 "Seconds a remote configuration fetch takes");
    flags.Switch("--remote-config-fails", services.RemoteConfigFails, "Remote configuration fetches fail");
    // The ad stand-in: data/settings/services.json ("Ads") unless these say otherwise; a flag only
    // overrides the file when it is given.
    std::vector<std::pair<CLI::Option*, std::function<void()>>> givenOnly;
    auto adsNumber = [&](const char* name, auto& target, double low, double high, const char* help) {
        using T = typename std::decay_t<decltype(target)>::value_type;
        auto value = std::make_shared<T>();
        CLI::Option* option = flags.Number(name, *value, static_cast<T>(low), static_cast<T>(high), help);
        givenOnly.emplace_back(option, [&target, value] { target = *value; });
    };
    adsNumber("--ads-start-after", services.AdsStartAfter, -1.0, 3600.0,
              "Seconds until the ad SDK starts, after the game's 2 s wait; -1: never (default 1)");
    adsNumber("--ads-fill", services.AdsFill, 0.0, 1.0,
              "Chance 0..1 that an ad load finds an ad, every kind (default 0.9)");
    adsNumber("--ads-rewarded-fill", services.AdsRewardedFill, 0.0, 1.0,
              "Fill of rewarded videos only (default 0.9)");
    adsNumber("--ads-interstitial-fill", services.AdsInterstitialFill, 0.0, 1.0,
              "Fill of interstitials only (default 0.95)");
    adsNumber("--ads-latency", services.AdsLatency, 0.0, 3600.0,
              "Seconds an ad load takes, every kind (default 2 rewarded, 1.5 interstitial, 1 banner)");
    adsNumber("--ads-fail-display", services.AdsFailDisplay, 0.0, 1.0,
              "Chance 0..1 that showing a loaded ad fails (default 0.02)");
    adsNumber("--ads-revenue", services.AdsRevenue, 0.0, 1000.0,
              "US dollars paid per impression, every kind (default 0.012 rewarded, 0.006 interstitial)");
    // The store stand-in: data/settings/services.json ("Store") unless these say otherwise.
    auto storeAnswer = std::make_shared<std::string>();
    CLI::Option* storeAnswerOpt = flags.Choice("--store-answer", *storeAnswer, {"ask", "approve", "cancel"},
                                               "Who answers the store's confirmation sheet: ask (the player "
                                               "taps), approve or cancel (default: ask in a "
                                               "window, the settings' answer, approve, headless)");
    givenOnly.emplace_back(storeAnswerOpt, [&services, storeAnswer] { services.StoreAnswer = *storeAnswer; });
    auto storeNext = std::make_shared<std::string>();
    CLI::Option* storeNextOpt = flags.Choice(
        "--store-next", *storeNext, {"normal", "decline", "deferred", "twice"},
        "What happens to the next approved purchase: normal, decline (payment declined), deferred (payment "
        "pending until it completes) or twice (delivered twice) (default normal)");
    givenOnly.emplace_back(storeNextOpt, [&services, storeNext] { services.StoreNext = *storeNext; });
    adsNumber("--store-init-after", services.StoreInitSeconds, -1.0, 3600.0,
              "Seconds the store takes to initialise; -1: it never answers (default 0.5)");
    flags.Text("--autoplay-buy", services.AutoplayBuy,
               "With --autoplay: a product id of the catalogue (products.json) the bot buys once in the "
               "store first (default none)");
    flags.Switch("--store-init-fails", services.StoreInitFails, "The store's initialisation fails");
    flags.Switch("--interstitial-fill", services.InterstitialFillDefault,
                 "Ship the interstitial fill switch on in this build's configuration defaults");
    bool notificationsDenied = false;
    flags.Switch(
        "--notifications-denied", notificationsDenied,
        "The notification permission request is refused (default: from data/settings/services.json)");
    flags
        .Text("--backend", services.BackendUrl,
              "Backend address, http://host:port (default: the host of data/settings/services.json, none "
              "there: no backend)")
        ->check(CLI::Validator([](std::string& url) { return UrlText::HttpHostProblem(url); }, "URL"));
    flags.Switch("--offline", services.Offline,
                 "No network: offline, and every backend request fails at once");
#ifdef VELMORA_CAPTURE_MODE
    // The capture build's own flags: its settings, and recording a scripted sequence to frames.
    std::string captureSettings;
    std::string recordFrames;
    int recordEvery = 2;
    flags.File("--capture-settings", captureSettings,
               "Capture mode settings, JSON (default: settings/capture.json of the design data)");
    flags.Folder("--record-frames", recordFrames,
                 "Record a scripted capture sequence headless into this existing folder as numbered PNGs "
                 "(frame_000001.png ...)");
    flags.Number("--record-every", recordEvery, 1, 600,
                 "Keep every Nth frame of a recording (default 2: 30 frames per second of game time)");
#endif
    if (int code = flags.Parse(argc, argv); code != Flags::RUN) return code;
    for (auto& [option, apply] : givenOnly)
        if (option->count() > 0) apply();
    // The sounds are made while the window opens and the profile loads.
    GameAudioClips::MakeInBackground();

    // The calendar first: everything after this reads the moment and the zone from the wall clock.
    if (!timeZone.empty()) WallClock::SetTimeZone(timeZone);
    if (!now.empty()) {
        std::string error;
        if (!WallClock::SetLocalNow(*LocalDateTime::Parse(now), &error)) {
            std::cerr << "velmora: --now: " << error << "\n";
            return Flags::EXIT_USAGE;
        }
    }

    if (seedOpt->count() > 0) {
        Random::Seed(seed);
        Random::SetSeeded(true);
    }
    ControllerManager::KeepLogOn = verbose;
    SettingsController::LanguageOverride = language;
    MenuSceneController::GrantDeveloperCurrencyOnStart = devCurrency;
    if (assetDir.empty()) assetDir = flags.FindAssets();
    if (assetDir.empty()) return 1;
    Paths::SetDataDir(assetDir);
    // The loading screen comes before the stored settings are read: it speaks the flag's or the device's
    // language, and the settings controller applies the player's own choice once it has read it.
    Texts::SetLanguage(language.empty() ? Texts::DeviceLanguage() : language);
    if (dataDir.empty()) dataDir = Paths::DefaultSaveDir();
    Paths::SetSaveDir(dataDir);
    if (notificationsDenied) services.NotificationsGranted = 0;
#ifdef VELMORA_CAPTURE_MODE
    {
        const bool given = !captureSettings.empty();
        const std::string path = given ? captureSettings : Paths::DataDir() + "/settings/capture.json";
        CreativeSettings capture;
        if (!given && !std::filesystem::exists(path)) {
            std::cerr << "velmora: no capture settings at " << path << "; capture mode off\n";
        } else if (auto loaded = CreativeSettings::Load(path, capture); !loaded.Ok) {
            std::cerr << "velmora: " << loaded.Error << "\n";
            return Flags::EXIT_USAGE;
        }
        services.Capture = capture;
    }
    if (!recordFrames.empty()) {
        headless = true;
        services.CaptureDirector = true;
    }
#endif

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
    services.StoreAutoAnswer = headless;
    services.StoreFolder = dataDir;

    // Headless runs have no one to listen: SDL's dummy driver, unless a driver was asked for
    // (the "disk" driver records what would be heard).
    if (headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto openSound = [] {
        std::string audioError;
        if (auto device = SdlMixerAudioDevice::Open(&audioError))
            Audio::SetDevice(std::move(device));
        else
            Log::Warning("No sound: the audio device could not be opened (" + audioError + ")");
    };
    // In a window the sound device (which can take a tenth of a second to open) waits until the first
    // frame is on screen; until then sounds go to the silent stand-in.
    if (headless) openSound();
    services.Rumble = SdlRumble::Open();
    services.JournalFolder = dataDir;
    if (!RegisterGameScenes(services, &error)) {
        std::cerr << "velmora: " << error << "\n";
        return 1;
    }
    if (services.Capture && services.Capture->CustomLevelEnabled &&
        !LevelLibrary::Find(services.Capture->CustomLevelPrefab)) {
        std::cerr << "velmora: capture settings: \"CustomLevelPrefab\" names no level: \""
                  << services.Capture->CustomLevelPrefab << "\"\n";
        return Flags::EXIT_USAGE;
    }

    AppOptions options;
    options.Headless = headless;
    options.Frames = framesOpt->count() > 0 ? frames : headless ? 600 : -1;
    options.Screenshot = screenshot;
#ifdef VELMORA_CAPTURE_MODE
    options.RecordFramesDir = recordFrames;
    options.RecordEvery = recordEvery;
#endif
    options.Width = width;
    options.Height = height;
    options.Renderer = renderer == "gpu"        ? WindowRenderer::Gpu
                       : renderer == "software" ? WindowRenderer::Software
                                                : WindowRenderer::Auto;
    if (!headless && !SdlApp::HasDisplay()) {
        std::cerr << "velmora: there is no display to open a window on.\n"
                     "Run headless instead, for example:\n"
                     "  velmora --headless --frames 600 --screenshot menu.png\n";
        return 2;
    }
    Screen::SetSize(width, height);
    // A played game pauses between levels for the cleared banner; the simulator does not.
    LevelController::NextFormationDelay = LevelController::GAME_NEXT_FORMATION_DELAY;
    SceneManager::LoadScene(SceneNames::Starter);
    SceneManager::CommitPendingLoad();
    options.BeforeFrame = [] {
        AutoplayBot::BeforeFrame();
        CaptureDirector::BeforeFrame();
    };
    options.FirstFrameShown = [reportFirstFrame, headless, openSound] {
        if (reportFirstFrame) {
            const auto shown = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first frame shown at %.6f\n", std::chrono::duration<double>(shown).count());
            std::fflush(stdout);
        }
        if (!headless) openSound();
    };
    int rc = SdlApp::Run(options);
    Engine::Reset();  // every scene goes, with what it saves on the way out; the sound stops
    SdlRumble::Close();
    // Leaving never waits long on another process holding the file.
    store->SetBusyTimeout(SqliteKeyValueStore::EXIT_BUSY_TIMEOUT_MS);
    if (!KeyValueStore::Instance().Flush()) std::cerr << "velmora: the last save could not be written\n";
    return rc;
}
