#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "app/tool/DataDirectory.h"
#include "app/tool/ToolCommands.h"
#include "battle/LevelLibrary.h"
#include "economy/GameResources.h"
#include "economy/PersistenceSettings.h"

namespace {
struct DataCheckOptions {
    std::string DataDir;
};

void RunDataCheck(const DataCheckOptions& options) {
    const std::string dir = options.DataDir.empty() ? DataDirectory::FindDefault() : options.DataDir;
    if (dir.empty()) {
        std::cerr << "No data folder found; pass --data-dir\n";
        throw CLI::RuntimeError(2);
    }
    GameResources resources;
    if (DataLoadResult result = resources.Load(dir); !result) {
        std::cerr << result.Error << "\n";
        throw CLI::RuntimeError(1);
    }
    if (DataLoadResult result = PersistenceSettings::Load(dir); !result) {
        std::cerr << result.Error << "\n";
        throw CLI::RuntimeError(1);
    }
    if (DataLoadResult result = LevelLibrary::Load(dir, resources); !result) {
        std::cerr << result.Error << "\n";
        throw CLI::RuntimeError(1);
    }
    std::cout << "Levels: " << LevelLibrary::ResourcePaths().size() << " level files are valid\n";
    std::cout << "Design data in " << dir << " is valid: " << resources.UnitDatas().size() << " unit kinds, "
              << resources.CardDatas().size() << " cards, " << resources.WorkshopUpgradeDatas().size()
              << " workshop upgrades in " << resources.WorkshopUpgradeGroups().size() << " groups, "
              << resources.PotionUnitUpgradeDatas().size() << " potion upgrades, "
              << resources.EventDatas().size() << " events, " << resources.EpisodeDatas().size()
              << " episodes, " << resources.DungeonEventDatas().size() << " dungeon stages, "
              << resources.DailyTaskDatas().size() << " daily tasks\n";
}
}  // namespace

void RegisterDataCommands(CLI::App& app) {
    auto* data = app.add_subcommand("data", "Design data checks");
    data->require_subcommand(1);
    auto options = std::make_shared<DataCheckOptions>();
    auto* check = data->add_subcommand("check", "Validate the design data catalogue");
    check->add_option("--data-dir", options->DataDir, "Design data folder (default: found next to the tool)");
    check->callback([options] { RunDataCheck(*options); });
}
