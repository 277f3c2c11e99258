#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/RemoteConfigRanges.h"
#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "battle/CreativeSettings.h"
#include "battle/FirstBattleTutorial.h"
#include "battle/LevelLibrary.h"
#include "economy/CatalogueTexts.h"
#include "economy/ConfigController.h"
#include "economy/DifficultyJSON.h"
#include "economy/GameResources.h"
#include "economy/PersistenceSettings.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/core/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/UrlText.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/LocalStorePurchasingService.h"
#include "platform/services/ProductCatalogue.h"
#include "platform/text/TextTableCheck.h"
#include "platform/text/Texts.h"
#include "services/AppLinks.h"
#include "services/OnlineServicesSettings.h"
#include "services/PurchaseController.h"

namespace {
struct DataCheckOptions {
    std::string Assets;
    std::string RemoteConfig;
};

/// Runs `read` with the log captured; every line it logged (a value missing or of the wrong kind,
/// an entry skipped: the game would go on with a default) is an error of the file.
template <class Read>
void Captured(std::vector<std::string>& errors, Read read) {
    Log::SetConsole(false);
    Log::SetCapture(true);
    Log::ClearCaptured();
    read();
    for (const std::string& line : Log::Captured()) errors.push_back(line);
    Log::ClearCaptured();
    Log::SetCapture(false);
}

/// The files under settings/ and anim/ the game reads: each reader as the game runs it.
void CheckSettingsAndAnimations(const std::string& dir, std::vector<std::string>& errors) {
    const std::string services = dir + "/" + OnlineServicesSettings::FILE;
    Captured(errors, [&] {
        OnlineServicesSettings online = OnlineServicesSettings::Load(dir);
        for (const auto& [name, host] : {std::pair{"backend.host", online.BackendHost},
                                         std::pair{"backend.conversionHost", online.ConversionHost}})
            if (!host.empty())
                if (std::string problem = UrlText::HttpHostProblem(host); !problem.empty())
                    Log::Error(services + ": " + name + " \"" + host + "\" " + problem);
        LocalNotificationService::LoadSettings(services);
        std::vector<std::string> problems;
        LocalAdSettings ads;
        LocalAdMediationService::LoadSettings(services, ads, &problems);
        LocalStoreSettings store;
        LocalStorePurchasingService::LoadSettings(services, store, &problems);
        for (const std::string& problem : problems) Log::Error(services + ": " + problem);
    });
    Captured(errors, [&] { AppLinks::Load(dir); });
    const std::string capturePath = dir + "/settings/capture.json";
    if (std::filesystem::exists(capturePath)) {
        CreativeSettings capture;
        if (auto loaded = CreativeSettings::Load(capturePath, capture); !loaded.Ok)
            errors.push_back(loaded.Error);
    }
    Captured(errors, [&] {
        AnimationLibrary::Clear();
        if (AnimationLibrary::LoadDirectory(dir + "/anim") == 0)
            Log::Error(dir + "/anim: no clip or controller");
        AnimationLibrary::Clear();
    });
}

/// A remote configuration file (as --remote-config reads it) against the game's ranges.
void CheckRemoteConfig(const std::string& path, std::vector<std::string>& errors) {
    std::map<std::string, std::string> values;
    std::string error;
    if (!LocalAnalyticsService::LoadRemoteValues(path, values, &error)) {
        errors.push_back(error);
        return;
    }
    for (const auto& [key, text] : values) {
        if (!RemoteConfigRanges::Find(key)) {
            errors.push_back(path + ": " + key + " is not a key of the game's configuration");
            continue;
        }
        if (std::string problem = RemoteConfigRanges::TextProblem(key, text); !problem.empty())
            errors.push_back(path + ": " + key + " = " + text + " " + problem);
    }
    if (auto it = values.find(ConfigController::DIFFICULTY_JSON_KEY);
        it != values.end() && !it->second.empty()) {
        DifficultyJSON table;
        if (!DifficultyJSON::TryParse(it->second, table))
            errors.push_back(path + ": " + it->first + " is not a difficulty table");
        else if (std::string problem = ConfigController::DifficultyProblem(table); !problem.empty())
            errors.push_back(path + ": " + it->first + ": " + problem);
    }
}

void RunDataCheck(const DataCheckOptions& options) {
    const std::string dir = options.Assets.empty() ? Paths::FindDataDir() : options.Assets;
    if (dir.empty()) {
        std::cerr << "velmora-tool: " << Paths::NoDataDirMessage() << "\n";
        throw CLI::RuntimeError(1);
    }
    // Every part is checked even when an earlier one failed, so one run lists all the errors.
    std::vector<std::string> errors;
    auto collect = [&errors](const DataLoadResult& result) {
        errors.insert(errors.end(), result.Errors.begin(), result.Errors.end());
        return result.Ok;
    };
    GameResources resources;
    const bool catalogue = collect(resources.Load(dir));
    collect(PersistenceSettings::Load(dir));
    ProductCatalogue products;
    {
        std::vector<std::string> problems;
        const std::string path = dir + "/" + ProductCatalogue::FILE_NAME;
        if (ProductCatalogue::Load(path, products, problems))
            for (const std::string& problem : PurchaseController::CatalogueProblems(products))
                problems.push_back(path + ": " + problem);
        errors.insert(errors.end(), problems.begin(), problems.end());
    }
    // The levels name unit kinds of the catalogue: without it every level would only repeat its errors.
    const bool levels = catalogue && collect(LevelLibrary::Load(dir, resources));
    CheckSettingsAndAnimations(dir, errors);
    {
        // The first battle's gift offers kinds of the player's army.
        const FirstBattleTutorial::Settings lesson = FirstBattleTutorial::LoadSettings(dir, &errors);
        if (catalogue)
            for (int kind : lesson.GiftKinds)
                if (kind >= resources.TotalUnit())
                    errors.push_back(dir + "/tutorial.json: FirstBattle.GiftKinds: " + std::to_string(kind) +
                                     " is not a player unit kind (0 to " +
                                     std::to_string(resources.TotalUnit() - 1) + ")");
    }
    const std::vector<std::string> texts = TextTableCheck::Run(dir + "/texts", Texts::KnownLanguages());
    errors.insert(errors.end(), texts.begin(), texts.end());
    // The design data's texts: English in the records, every other language in its table.
    if (catalogue) {
        const std::vector<std::string> data = TextTableCheck::RunCatalogue(
            dir + "/texts", Texts::KnownLanguages(), CatalogueTexts::Keys(resources));
        errors.insert(errors.end(), data.begin(), data.end());
    }
    if (!options.RemoteConfig.empty()) CheckRemoteConfig(options.RemoteConfig, errors);
    if (!errors.empty()) {
        std::cerr << "velmora-tool: the design data in " << dir << " has " << errors.size()
                  << (errors.size() == 1 ? " error" : " errors") << ":\n";
        for (const std::string& error : errors) std::cerr << "  " << error << "\n";
        if (!catalogue) std::cerr << "  (the levels are checked once the catalogue above is valid)\n";
        throw CLI::RuntimeError(1);
    }
    if (levels) std::cout << "Levels: " << LevelLibrary::ResourcePaths().size() << " level files are valid\n";
    std::cout << "Settings and animations in " << dir << " are valid\n";
    std::cout << "Text tables: " << Texts::KnownLanguages().size()
              << " languages, each with every key of English and the same arguments\n";
    if (!options.RemoteConfig.empty())
        std::cout << "Remote configuration " << options.RemoteConfig << " is within the game's ranges\n";
    std::cout << "Design data in " << dir << " is valid: " << resources.UnitDatas().size() << " unit kinds, "
              << resources.CardDatas().size() << " cards, " << resources.WorkshopUpgradeDatas().size()
              << " workshop upgrades in " << resources.WorkshopUpgradeGroups().size() << " groups, "
              << resources.PotionUnitUpgradeDatas().size() << " potion upgrades, "
              << resources.EventDatas().size() << " events, " << resources.EpisodeDatas().size()
              << " episodes, " << resources.DungeonEventDatas().size() << " dungeon stages, "
              << resources.DailyTaskDatas().size() << " daily tasks, " << products.Products.size()
              << " products\n";
}
}  // namespace

void RegisterDataCommands(Flags& tool) {
    Flags data = tool.Sub("data", "Design data checks");
    data.App().require_subcommand(1);
    auto options = std::make_shared<DataCheckOptions>();
    Flags check = data.Sub("check", "Validate the design data: every error of every file, then exit code 1");
    check.Folder(
        "--assets", options->Assets,
        "Design data folder (default: found next to the tool, then in the installed share folder, then "
        "in the source tree)");
    check.File("--remote-config", options->RemoteConfig,
               "Also check a remote configuration file (as the game's --remote-config reads it) against the "
               "range of every key");
    check.Deprecated("--data-dir", options->Assets, "--assets", "Design data folder");
    check.App().callback([options] { RunDataCheck(*options); });
}
