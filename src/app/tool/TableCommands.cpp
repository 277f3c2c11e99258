#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/tool/DataDirectory.h"
#include "app/tool/ToolCommands.h"
#include "core/GameType.h"
#include "economy/CardData.h"
#include "economy/CardEnum.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/Methods.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/PotionUpgrade.h"
#include "economy/UnitData.h"
#include "economy/UpgradeType.h"
#include "economy/WorkshopUpgrade.h"
#include "economy/WorkshopUpgradeData.h"

namespace {
// Prices and stats as a fresh profile with built-in tuning values sees them: no workshop levels, cards or
// potions, so every modifier is neutral and no price decrease applies.
struct TableContext {
    GameResources Resources;
    EconomyController Economy;
};

struct TableOptions {
    std::string DataDir;
    // unit
    int UnitId = 0;
    std::string Type = "Power";
    int Order = 0;
    int From = 0;
    int To = 20;
    // enemy
    int Episode = 1;
    std::string Event = "default";
    int Tier = 1;
    int Stage = 0;
    int Wave = 0;
    // workshop, potion, card
    std::string Name;
};

[[noreturn]] void Fail(const std::string& message, int code) {
    std::cerr << message << "\n";
    throw CLI::RuntimeError(code);
}

std::unique_ptr<TableContext> LoadContext(const TableOptions& options) {
    const std::string dir = options.DataDir.empty() ? DataDirectory::FindDefault() : options.DataDir;
    if (dir.empty()) Fail("No data folder found; pass --data-dir", 2);
    auto context = std::make_unique<TableContext>();
    if (DataLoadResult result = context->Resources.Load(dir); !result) Fail(result.Error, 1);
    context->Economy.SetCollaborators(&context->Resources, nullptr, nullptr);
    return context;
}

void CheckRange(const TableOptions& options) {
    if (options.From < 0 || options.To < options.From) Fail("Levels must satisfy 0 <= --from <= --to", 2);
    if (options.To - options.From > 100000) Fail("At most 100000 rows", 2);
}

UpgradeType ParseType(const std::string& text) {
    UpgradeType type;
    if (!TryParseUpgradeType(text, type))
        Fail("Unknown upgrade type \"" + text + "\" (Unit, Power, Health, AttackSpeed)", 2);
    return type;
}

void RunUnitTable(const TableOptions& options) {
    CheckRange(options);
    UpgradeType type = ParseType(options.Type);
    auto context = LoadContext(options);
    if (!context->Resources.HasUnitData(options.UnitId))
        Fail("Unknown unit id " + std::to_string(options.UnitId), 2);
    const UnitData& unit = context->Resources.GetUnitData(options.UnitId);
    std::cout << "level\tcost\tvalue\n";
    for (int level = options.From; level <= options.To; ++level) {
        BigAmount cost = context->Economy.GetUpgradeCostAt(level, options.Order, type);
        BigAmount value = context->Economy.GetUpgradeValueAt(unit, level, options.Order, type);
        std::cout << level << "\t" << Methods::Notate(cost, 2) << "\t" << Methods::NotateFloat(value, 2)
                  << "\n";
    }
}

void RunEnemyTable(const TableOptions& options) {
    CheckRange(options);
    if (options.Episode < 1) Fail("Episodes count from 1", 2);
    auto context = LoadContext(options);
    if (!context->Resources.HasUnitData(options.UnitId))
        Fail("Unknown unit id " + std::to_string(options.UnitId), 2);
    const UnitData& unit = context->Resources.GetUnitData(options.UnitId);
    BigAmount eventMultiplier(1);
    if (options.Event == "dungeon") {
        if (options.Stage < 0 ||
            options.Stage >= static_cast<int>(context->Resources.DungeonEventDatas().size()))
            Fail("No dungeon stage " + std::to_string(options.Stage), 2);
        eventMultiplier = context->Economy.GetDungeonMultiplierAt(options.Tier, options.Stage, options.Wave);
    } else if (options.Event == "boss") {
        eventMultiplier = EconomyController::GetBossMultiplierAt(options.Tier, options.Stage);
    } else if (options.Event != "default") {
        Fail("Unknown event \"" + options.Event + "\" (default, dungeon, boss)", 2);
    }
    std::cout << "level\thealth\tpower\tattack_speed\n";
    for (int level = std::max(options.From, 1); level <= options.To; ++level) {
        auto stat = [&](UpgradeType type) {
            return context->Economy.GetMobUnitValueAt(unit, level, options.Episode, type, eventMultiplier);
        };
        std::cout << level << "\t" << Methods::Notate(stat(UpgradeType::Health), 0) << "\t"
                  << Methods::NotateFloat(stat(UpgradeType::Power), 2) << "\t"
                  << Methods::NotateFloat(stat(UpgradeType::AttackSpeed), 2) << "\n";
    }
}

void RunWorkshopTable(const TableOptions& options) {
    auto context = LoadContext(options);
    bool found = false;
    std::cout << "upgrade\tlevel\tcost\tvalue\n";
    for (const WorkshopUpgradeData& data : context->Resources.WorkshopUpgradeDatas()) {
        const char* name = WorkshopUpgradeName(data.WorkshopUpgrade);
        if (!options.Name.empty() && options.Name != name) continue;
        found = true;
        for (int level = 0; level <= data.MaxLevel; ++level) {
            // At the highest level there is nothing left to buy.
            std::string cost = level < data.MaxLevel
                                   ? Methods::Notate(context->Economy.GetWorkshopUpgradeCost(level, data), 2)
                                   : "MAXED";
            std::cout << name << "\t" << level << "\t" << cost << "\t"
                      << Methods::NotateFloat(EconomyController::GetWorkshopUpgradeValue(level, data), 2)
                      << "\n";
        }
    }
    if (!found) Fail("Unknown workshop upgrade \"" + options.Name + "\"", 2);
}

void RunPotionTable(const TableOptions& options) {
    auto context = LoadContext(options);
    static const char* KINDS[] = {"Warrior", "Archer", "Blade", "Wizard", "Healer"};
    bool found = false;
    std::cout << "upgrade\torder\tlevel\tcost\tvalue\n";
    for (const char* kind : KINDS) {
        int order = 0;
        for (const PotionUnitUpgradeData& data : context->Resources.PotionUnitUpgradeDatas()) {
            std::string name = PotionUpgradeName(data.Upgrade);
            if (name.rfind(kind, 0) != 0) continue;
            if (options.Name.empty() || options.Name == name) {
                found = true;
                for (int level = 0; level <= data.MaxLevel; ++level) {
                    std::string cost =
                        level < data.MaxLevel
                            ? Methods::Notate(EconomyController::GetPotionUpgradeCost(level, order), 2)
                            : "MAXED";
                    std::cout << name << "\t" << order << "\t" << level << "\t" << cost << "\t"
                              << Methods::NotateFloat(EconomyController::GetPotionUpgradeValue(level, data),
                                                      2)
                              << "\n";
                }
            }
            ++order;
        }
    }
    if (!found) Fail("Unknown potion upgrade \"" + options.Name + "\"", 2);
}

void RunCardTable(const TableOptions& options) {
    auto context = LoadContext(options);
    bool found = false;
    std::cout << "card\tstars\tcopies\tvalue\n";
    for (const CardData& card : context->Resources.CardDatas()) {
        const char* name = CardEnumName(card.Card);
        if (!options.Name.empty() && options.Name != name) continue;
        found = true;
        // The copies at which each star count begins: 0, then each entry of the star table.
        std::vector<int> firstCopies = {0};
        for (int entry : GameUtilities::CardLevelCounts) firstCopies.push_back(entry);
        for (size_t i = 0; i < firstCopies.size(); ++i) {
            int stars = GameUtilities::GetCardStarCount(firstCopies[i]);
            std::cout << name << "\t" << stars << "\t" << firstCopies[i] << "\t"
                      << Methods::NotateFloat(EconomyController::GetCardValue(stars - 1, card),
                                              card.ValueFraction)
                      << "\n";
        }
    }
    if (!found) Fail("Unknown card \"" + options.Name + "\"", 2);
}

void RunCardSlotTable() {
    std::cout << "unlocked_slots\tgem_cost\n";
    for (int count = 0; count <= static_cast<int>(GameUtilities::NewCardSlotCosts.size()); ++count)
        std::cout << count << "\t" << GameUtilities::GetNewCardSlotCost(count) << "\n";
}
}  // namespace

void RegisterTableCommands(CLI::App& app) {
    auto* table = app.add_subcommand("table", "Price and stat tables from the game's formulas");
    table->require_subcommand(1);
    // Each table keeps its own options so that defaults (such as the last level) differ per table.
    auto command = [table](const char* name, const char* description, int lastLevel) {
        auto options = std::make_shared<TableOptions>();
        options->To = lastLevel;
        CLI::App* sub = table->add_subcommand(name, description);
        sub->add_option("--data-dir", options->DataDir,
                        "Design data folder (default: found next to the tool)");
        return std::pair{sub, options};
    };
    auto levels = [](CLI::App* sub, TableOptions& options) {
        sub->add_option("--from", options.From, "First level");
        sub->add_option("--to", options.To, "Last level");
    };

    auto [unit, unitOptions] =
        command("unit", "Gold price and stat of a player unit kind by upgrade level", 20);
    unit->add_option("UNIT_ID", unitOptions->UnitId, "Unit id (0 Warrior .. 4 Healer)")->required();
    unit->add_option("--type", unitOptions->Type, "Unit, Power, Health or AttackSpeed");
    unit->add_option("--order", unitOptions->Order, "Position in the army's joining order (0 first)");
    levels(unit, *unitOptions);
    unit->callback([o = unitOptions] { RunUnitTable(*o); });

    auto [enemy, enemyOptions] = command("enemy", "Enemy stats by level for an episode and event", 30);
    enemyOptions->From = 1;
    enemy->add_option("UNIT_ID", enemyOptions->UnitId, "Unit id of the enemy kind")->required();
    enemy->add_option("--episode", enemyOptions->Episode, "Episode, from 1");
    enemy->add_option("--event", enemyOptions->Event, "default, dungeon or boss");
    enemy->add_option("--tier", enemyOptions->Tier, "Highest event tier (dungeon and boss)");
    enemy->add_option("--stage", enemyOptions->Stage, "Event stage (dungeon stage index or boss stage)");
    enemy->add_option("--wave", enemyOptions->Wave, "Dungeon spawn waves started");
    levels(enemy, *enemyOptions);
    enemy->callback([o = enemyOptions] { RunEnemyTable(*o); });

    auto [workshop, workshopOptions] =
        command("workshop", "Crown price and value of workshop upgrades by level", 0);
    workshop->add_option("NAME", workshopOptions->Name, "One upgrade (default: all)");
    workshop->callback([o = workshopOptions] { RunWorkshopTable(*o); });

    auto [potion, potionOptions] = command("potion", "Potion price and value of potion upgrades by level", 0);
    potion->add_option("NAME", potionOptions->Name, "One upgrade (default: all)");
    potion->callback([o = potionOptions] { RunPotionTable(*o); });

    auto [card, cardOptions] = command("card", "Card values by star count", 0);
    card->add_option("NAME", cardOptions->Name, "One card (default: all)");
    card->callback([o = cardOptions] { RunCardTable(*o); });

    auto* slots = table->add_subcommand("card-slots", "Gem price of the next card slot");
    slots->callback([] { RunCardSlotTable(); });
}
