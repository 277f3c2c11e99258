#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "battle/LevelController.h"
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
#include "platform/core/Paths.h"

namespace {
// Prices and stats as a fresh profile with built-in tuning values sees them: no workshop levels, cards or
// potions, so every modifier is neutral and no price decrease applies.
struct TableContext {
    // Economy is given a pointer to Resources, so the two are kept in one object with Resources
    // declared first: members are destroyed in reverse order, and Economy goes before the data it
    // was given.
    GameResources Resources;
    EconomyController Economy;
};

struct TableOptions {
    std::string Assets;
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

constexpr int MAX_LEVEL = 100000;
/// Unit ids the flags take before the design data is read (as units.json may hold them).
constexpr int MAX_UNIT_ID = 1000000;

// Throwing instead of calling exit lets destructors run on the way out; [[noreturn]] tells the
// compiler that code after a failed check is not reached.
[[noreturn]] void Fail(const std::string& message, int code) {
    std::cerr << "velmora-tool: " << message << "\n";
    throw CLI::RuntimeError(code);
}

/// A value that passed its own range but not the rule that ties it to another flag or to the data.
[[noreturn]] void Refuse(const std::string& message) {
    Fail(message, Flags::EXIT_USAGE);
}

/// The names of an enumeration's values from 0 up to `last`.
template <class E>
std::vector<std::string> EnumNames(const char* (*name)(E), E first, E last) {
    // Both ends are included, and the values between them must have no gaps because the loop steps
    // by one. The start is first, which need not be 0.
    std::vector<std::string> names;
    for (int v = static_cast<int>(first); v <= static_cast<int>(last); ++v)
        names.emplace_back(name(static_cast<E>(v)));
    return names;
}

std::unique_ptr<TableContext> LoadContext(const TableOptions& options) {
    std::string dir = options.Assets;
    if (dir.empty()) dir = Paths::FindDataDir();
    if (dir.empty()) Fail(Paths::NoDataDirMessage(), 1);
    // Held on the heap so that the address of Resources handed to Economy stays the same when the
    // context is returned.
    auto context = std::make_unique<TableContext>();
    if (DataLoadResult result = context->Resources.Load(dir); !result) Fail(result.Error, 1);
    context->Economy.SetCollaborators(&context->Resources, nullptr, nullptr);
    return context;
}

void CheckRange(const TableOptions& options) {
    // The flags bound From and To separately, so their order is checked here. Equal values give
    // one row; --from 10 --to 5 is refused with "allowed: 10 to 100000".
    if (options.To < options.From)
        Refuse("--to: " + std::to_string(options.To) + " is below --from " + std::to_string(options.From) +
               " (allowed: " + std::to_string(options.From) + " to " + std::to_string(MAX_LEVEL) + ")");
}

void RunUnitTable(const TableOptions& options) {
    CheckRange(options);
    UpgradeType type = UpgradeType::Power;
    if (!TryParseUpgradeType(options.Type, type))
        Refuse("--type: \"" + options.Type + "\" is not an upgrade type");
    auto context = LoadContext(options);
    const int kinds = context->Resources.TotalUnit();
    const std::string kindRange =
        "0 to " + std::to_string(kinds - 1) + " (the player kinds of the design data)";
    if (!context->Resources.IsPlayerUnit(options.UnitId))
        Refuse("UNIT_ID: " + std::to_string(options.UnitId) + " is out of range " + kindRange);
    if (options.Order >= kinds)
        Refuse("--order: " + std::to_string(options.Order) + " is out of range " + kindRange);
    if (!context->Resources.HasUnitData(options.UnitId))
        Fail("the design data has no unit kind " + std::to_string(options.UnitId), 1);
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
    // BOSS_LEVELS is a constant, so this is tested before loading; the dungeon limit comes from
    // the data and has to wait until after.
    if (options.Event == "boss" && options.Stage >= LevelController::BOSS_LEVELS)
        Refuse("--stage: " + std::to_string(options.Stage) +
               " is out of range for the boss event (allowed: 0 to " +
               std::to_string(LevelController::BOSS_LEVELS - 1) + ")");
    auto context = LoadContext(options);
    if (!context->Resources.HasUnitData(options.UnitId)) {
        std::string ids;
        // The separator goes before each id except the first, so ids 3 and 7 read "3, 7" in the
        // message.
        for (const UnitData& data : context->Resources.UnitDatas())
            ids += (ids.empty() ? "" : ", ") + std::to_string(data.UnitId);
        Refuse("UNIT_ID: " + std::to_string(options.UnitId) +
               " is not a unit id of the design data (allowed: " + ids + ")");
    }
    const UnitData& unit = context->Resources.GetUnitData(options.UnitId);
    // A default run keeps the multiplier 1 and ignores tier, stage and wave; a boss run uses tier
    // and stage, a dungeon run all three.
    BigAmount eventMultiplier(1);
    if (options.Event == "dungeon") {
        const int stages = static_cast<int>(context->Resources.DungeonEventDatas().size());
        if (options.Stage >= stages)
            Refuse("--stage: " + std::to_string(options.Stage) +
                   " is out of range for the dungeon event (allowed: 0 to " + std::to_string(stages - 1) +
                   ")");
        eventMultiplier = context->Economy.GetDungeonMultiplierAt(options.Tier, options.Stage, options.Wave);
    } else if (options.Event == "boss") {
        eventMultiplier = EconomyController::GetBossMultiplierAt(options.Tier, options.Stage);
    }
    std::cout << "level\thealth\tpower\tattack_speed\n";
    for (int level = std::max(options.From, 1); level <= options.To; ++level) {
        // Takes the current level by reference and applies the same episode and multiplier to the
        // three stats, so the columns of a row describe one enemy.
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
    std::cout << "upgrade\tlevel\tcost\tvalue\n";
    for (const WorkshopUpgradeData& data : context->Resources.WorkshopUpgradeDatas()) {
        const char* name = WorkshopUpgradeName(data.WorkshopUpgrade);
        if (!options.Name.empty() && options.Name != name) continue;
        // Cost is the price of leaving the row's level for the next one, so MaxLevel 3 gives four
        // rows, 0 to 3, the last with MAXED.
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
}

void RunPotionTable(const TableOptions& options) {
    auto context = LoadContext(options);
    std::cout << "upgrade\torder\tlevel\tcost\tvalue\n";
    for (int id = 0; id < context->Resources.TotalUnit(); ++id) {
        const std::string& kind = context->Resources.GetUnitData(id).Name;
        int order = 0;
        for (const PotionUnitUpgradeData& data : context->Resources.PotionUnitUpgradeDatas()) {
            std::string name = PotionUpgradeName(data.Upgrade);
            if (name.rfind(kind, 0) != 0) continue;
            if (options.Name.empty() || options.Name == name) {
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
}

void RunCardTable(const TableOptions& options) {
    auto context = LoadContext(options);
    std::cout << "card\tstars\tcopies\tvalue\n";
    for (const CardData& card : context->Resources.CardDatas()) {
        const char* name = CardEnumName(card.Card);
        if (!options.Name.empty() && options.Name != name) continue;
        // The copies at which each star count begins: 0, then each entry of the star table.
        std::vector<int> firstCopies = {0};
        // With star table entries 2 and 5, for example, the rows stand for 0, 2 and 5 copies.
        for (int entry : GameUtilities::CardLevelCounts) firstCopies.push_back(entry);
        for (size_t i = 0; i < firstCopies.size(); ++i) {
            // Stars are looked up, not taken from i, so the table shows what the game's own
            // function gives at these thresholds; GetCardValue is passed the star count less one.
            int stars = GameUtilities::GetCardStarCount(firstCopies[i]);
            std::cout << name << "\t" << stars << "\t" << firstCopies[i] << "\t"
                      << Methods::NotateFloat(EconomyController::GetCardValue(stars - 1, card),
                                              card.ValueFraction)
                      << "\n";
        }
    }
}

void RunCardSlotTable() {
    std::cout << "unlocked_slots\tgem_cost\n";
    // The upper end is included: three costs would give four rows, the last for a player who has
    // bought them all, so GetNewCardSlotCost must accept a count equal to the table size.
    for (int count = 0; count <= static_cast<int>(GameUtilities::NewCardSlotCosts.size()); ++count)
        std::cout << count << "\t" << GameUtilities::GetNewCardSlotCost(count) << "\n";
}
}  // namespace

void RegisterTableCommands(Flags& tool) {
    Flags table = tool.Sub("table", "Price and stat tables from the game's formulas");
    table.App().require_subcommand(1);
    // Each table keeps its own options so that defaults (such as the last level) differ per table.
    auto command = [&table](const char* name, const char* description, int firstLevel, int lastLevel) {
        auto options = std::make_shared<TableOptions>();
        options->From = firstLevel;
        options->To = lastLevel;
        Flags sub = table.Sub(name, description);
        sub.Folder("--assets", options->Assets,
                   "Design data folder (default: found next to the tool, then in the installed share folder, "
                   "then in the source tree)");
        sub.Deprecated("--data-dir", options->Assets, "--assets", "Design data folder");
        return std::pair{std::move(sub), options};
    };
    auto levels = [](Flags& sub, TableOptions& options, int firstLevel) {
        sub.Number("--from", options.From, firstLevel, MAX_LEVEL, "First level");
        sub.Number("--to", options.To, firstLevel, MAX_LEVEL, "Last level, at least --from");
    };

    auto [unit, unitOptions] =
        command("unit", "Gold price and stat of a player unit kind by upgrade level", 0, 20);
    // The player kinds come from the design data: the ids are checked against it once it is read.
    unit.Number("UNIT_ID", unitOptions->UnitId, 0, MAX_UNIT_ID,
                "Unit id of a player unit kind, as in units.json")
        ->required();
    unit.Choice("--type", unitOptions->Type,
                EnumNames(UpgradeTypeName, UpgradeType::Unit, UpgradeType::AttackSpeed),
                "What the upgrade buys");
    unit.Number("--order", unitOptions->Order, 0, MAX_UNIT_ID,
                "Position in the army's joining order (0 first, below the number of player kinds)");
    levels(unit, *unitOptions, 0);
    unit.App().callback([o = unitOptions] { RunUnitTable(*o); });

    auto [enemy, enemyOptions] = command("enemy", "Enemy stats by level for an episode and event", 1, 30);
    enemy.Number("UNIT_ID", enemyOptions->UnitId, 0, 1000000, "Unit id of the enemy kind, as in units.json")
        ->required();
    enemy.Number("--episode", enemyOptions->Episode, 1, LevelController::HIGHEST_EPISODE, "Episode");
    enemy.Choice("--event", enemyOptions->Event, {"default", "dungeon", "boss"}, "Kind of run");
    enemy.Number("--tier", enemyOptions->Tier, 1, 1000, "Highest event tier (dungeon and boss)");
    enemy.Number("--stage", enemyOptions->Stage, 0,
                 std::max(LevelController::BOSS_LEVELS, LevelController::DUNGEON_LEVELS) - 1,
                 "Event stage: dungeon stage index, or boss stage up to 6");
    enemy.Number("--wave", enemyOptions->Wave, 0, 1000, "Dungeon spawn waves started");
    levels(enemy, *enemyOptions, 1);
    enemy.App().callback([o = enemyOptions] { RunEnemyTable(*o); });

    auto [workshop, workshopOptions] =
        command("workshop", "Crown price and value of workshop upgrades by level", 0, 0);
    workshop.Choice("NAME", workshopOptions->Name,
                    EnumNames(WorkshopUpgradeName, WorkshopUpgrade::Power, WorkshopUpgrade::StartCash),
                    "One upgrade (default: all)");
    workshop.App().callback([o = workshopOptions] { RunWorkshopTable(*o); });

    auto [potion, potionOptions] =
        command("potion", "Potion price and value of potion upgrades by level", 0, 0);
    potion.Choice(
        "NAME", potionOptions->Name,
        EnumNames(PotionUpgradeName, PotionUpgrade::WarriorPower, PotionUpgrade::HealerTeamHealPower),
        "One upgrade (default: all)");
    potion.App().callback([o = potionOptions] { RunPotionTable(*o); });

    auto [card, cardOptions] = command("card", "Card values by star count", 0, 0);
    card.Choice("NAME", cardOptions->Name,
                EnumNames(CardEnumName, CardEnum::Power,
                          static_cast<CardEnum>(static_cast<int>(CardEnum::MaxCardCount) - 1)),
                "One card (default: all)");
    card.App().callback([o = cardOptions] { RunCardTable(*o); });

    Flags slots = table.Sub("card-slots", "Gem price of the next card slot");
    slots.App().callback([] { RunCardSlotTable(); });
}
