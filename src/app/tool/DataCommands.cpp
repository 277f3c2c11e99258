#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "battle/LevelLibrary.h"
#include "economy/GameResources.h"
#include "economy/PersistenceSettings.h"
#include "platform/core/Paths.h"
#include "platform/services/ProductCatalogue.h"
#include "services/PurchaseController.h"

namespace {
struct DataCheckOptions {
    std::string Assets;
};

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
    if (!errors.empty()) {
        std::cerr << "velmora-tool: the design data in " << dir << " has " << errors.size()
                  << (errors.size() == 1 ? " error" : " errors") << ":\n";
        for (const std::string& error : errors) std::cerr << "  " << error << "\n";
        if (!catalogue) std::cerr << "  (the levels are checked once the catalogue above is valid)\n";
        throw CLI::RuntimeError(1);
    }
    if (levels) std::cout << "Levels: " << LevelLibrary::ResourcePaths().size() << " level files are valid\n";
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
    check.Deprecated("--data-dir", options->Assets, "--assets", "Design data folder");
    check.App().callback([options] { RunDataCheck(*options); });
}
