#pragma once
// The design data catalogue: every unit kind, card, workshop upgrade and group, potion upgrade,
// event, episode, dungeon stage and daily task, read once from the data folder at start-up and
// shared read-only by every screen and controller for the life of the app.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "economy/CardData.h"
#include "economy/DailyTaskData.h"
#include "economy/DataLoadResult.h"
#include "economy/DungeonEventData.h"
#include "economy/EpisodeData.h"
#include "economy/EventData.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/UnitData.h"
#include "economy/WorkshopUpgradeData.h"
#include "economy/WorkshopUpgradeGroupData.h"
#include "platform/core/Component.h"

struct CatalogueLoad;

class GameResources : public Component {
public:
    /// Enemies one dungeon stage may send: what a battle frame carries comfortably.
    static constexpr int MAX_STAGE_ENEMIES = 300;

    /// Reads a data file by its path relative to the data folder; nullopt when it cannot be read.
    using FileReader = std::function<std::optional<std::string>(const std::string& relativePath)>;

    /// Data files, relative to the data folder.
    static constexpr const char* UNITS_FILE = "units.json";
    static constexpr const char* CARDS_FILE = "cards.json";
    static constexpr const char* WORKSHOP_UPGRADES_FILE = "workshop_upgrades.json";
    static constexpr const char* WORKSHOP_GROUPS_FILE = "workshop_groups.json";
    static constexpr const char* POTION_UPGRADES_FILE = "potion_upgrades.json";
    static constexpr const char* EVENTS_FILE = "events.json";
    static constexpr const char* EPISODES_FILE = "episodes.json";
    /// Levels of an episode (a milestone names one of them).
    static constexpr int EPISODE_LEVELS = 30;
    static constexpr const char* DUNGEON_FILE = "dungeon_stages.json";
    static constexpr const char* DAILY_TASKS_FILE = "daily_tasks.json";
    static constexpr const char* UI_FILE = "ui.json";

    /// Reads the catalogue from `dataDir`. On data errors the catalogue is left empty and the
    /// result lists every error, each naming the file, the record and the field. Needs no scene.
    DataLoadResult Load(const std::string& dataDir);
    /// The same through `read`; `where` names the source in "cannot be read" errors.
    DataLoadResult Load(const FileReader& read, const std::string& where = {});
    bool IsLoaded() const { return _loaded; }

    const std::vector<UnitData>& UnitDatas() const { return _unitDatas; }
    /// Number of the player's unit kinds: the records of units.json whose `UnitType` is `Player`,
    /// which hold the ids 0 to TotalUnit() - 1 (the data check refuses gaps). 0 before a load.
    int TotalUnit() const { return _totalUnit; }
    /// A player kind's id: 0 <= unitId < TotalUnit().
    bool IsPlayerUnit(int unitId) const { return unitId >= 0 && unitId < _totalUnit; }
    /// The player kind whose name begins the potion upgrade's name ("Warrior" for `WarriorPower`):
    /// the kind the upgrade strengthens; -1 when no kind's name does.
    int GetPotionUnitId(PotionUpgrade potionUpgrade) const;
    const std::vector<DailyTaskData>& DailyTaskDatas() const { return _dailyTaskDatas; }
    const std::vector<WorkshopUpgradeData>& WorkshopUpgradeDatas() const { return _workshopUpgradeDatas; }
    const std::vector<WorkshopUpgradeGroupData>& WorkshopUpgradeGroups() const {
        return _workshopUpgradeGroups;
    }
    const std::vector<CardData>& CardDatas() const { return _cardDatas; }
    const std::vector<EventData>& EventDatas() const { return _eventDatas; }
    const std::vector<PotionUnitUpgradeData>& PotionUnitUpgradeDatas() const {
        return _potionUnitUpgradeDatas;
    }
    const std::vector<DungeonEventData>& DungeonEventDatas() const { return _dungeonEventDatas; }
    const std::vector<EpisodeData>& EpisodeDatas() const { return _episodeDatas; }

    /// Shared button images for screens that restyle their buttons (asset names).
    const std::string& DefaultButtonPressedSprite() const { return _defaultButtonPressedSprite; }
    const std::string& DefaultButtonSprite() const { return _defaultButtonSprite; }
    const std::string& DisabledButtonSprite() const { return _disabledButtonSprite; }
    const std::string& TwoButtonSprite() const { return _twoButtonSprite; }
    const std::string& DisabledTwoButtonSprite() const { return _disabledTwoButtonSprite; }
    const std::string& BlueButtonSprite() const { return _blueButtonSprite; }
    const std::string& BlueButtonPressedSprite() const { return _blueButtonPressedSprite; }

    /// The unit kind with that id. Callers pass only ids the data defines; an unknown id is
    /// logged and answered with an empty record.
    const UnitData& GetUnitData(int characterId) const;
    const std::string& GetCharacterPrefab(int characterId) const;
    /// The card's record; an unknown card is logged and answered with an empty record.
    const CardData& GetCardData(CardEnum cardEnum) const;
    bool HasUnitData(int characterId) const { return _unitIndex.count(characterId) != 0; }
    /// The card whose name equals `cardKey` exactly; None when none does (so "None" gives None).
    CardEnum GetCardEnum(const std::string& cardKey) const;
    const EventData* GetEventData(EventTypeEnum eventType) const;
    const PotionUnitUpgradeData* GetPotionUnitUpgradeData(PotionUpgrade potionUpgrade) const;
    const DailyTaskData* GetDailyTask(DailyTask dailyTask) const;
    /// The upgrade whose WorkshopUpgrade name equals `key`.
    const WorkshopUpgradeData* GetWorkshopUpgradeData(const std::string& key) const;
    /// The group whose Title equals `key`.
    const WorkshopUpgradeGroupData* GetWorkshopUpgradeGroupData(const std::string& key) const;

private:
    // One step of Load each: a data file read into its table, then the indexes.
    void ReadUnits(CatalogueLoad& load);
    void ReadDailyTasks(CatalogueLoad& load);
    /// The upgrades, then the groups that list them.
    void ReadWorkshop(CatalogueLoad& load);
    void ReadCards(CatalogueLoad& load);
    void ReadEvents(CatalogueLoad& load);
    void ReadPotionUpgrades(CatalogueLoad& load);
    void ReadDungeonStages(CatalogueLoad& load);
    void ReadEpisodes(CatalogueLoad& load);
    void ReadButtonImages(CatalogueLoad& load);
    void IndexAndResolve(CatalogueLoad& load);
    void Clear();
    /// Every table of `other`, with the pointers between tables pointing into this one's.
    void CopyTablesFrom(const GameResources& other);

    bool _loaded = false;
    int _totalUnit = 0;
    std::vector<UnitData> _unitDatas;
    std::vector<DailyTaskData> _dailyTaskDatas;
    std::vector<WorkshopUpgradeData> _workshopUpgradeDatas;
    std::vector<WorkshopUpgradeGroupData> _workshopUpgradeGroups;
    std::vector<CardData> _cardDatas;
    std::vector<EventData> _eventDatas;
    std::vector<PotionUnitUpgradeData> _potionUnitUpgradeDatas;
    std::vector<DungeonEventData> _dungeonEventDatas;
    std::string _defaultButtonPressedSprite;
    std::string _defaultButtonSprite;
    std::string _disabledButtonSprite;
    std::string _twoButtonSprite;
    std::string _disabledTwoButtonSprite;
    std::string _blueButtonSprite;
    std::string _blueButtonPressedSprite;
    std::vector<EpisodeData> _episodeDatas;

    std::unordered_map<int, size_t> _unitIndex;
    std::unordered_map<int, size_t> _cardIndex;
};
