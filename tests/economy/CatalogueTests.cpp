// The design data catalogue: the shipped data loads and is complete, lookups follow their keys,
// and every kind of data error stops the load with a message naming file, record and field.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "economy/GameResources.h"
#include "economy/GameUtilities.h"

namespace {
// Reads one file from the source data folder and returns its whole text. A file that cannot be
// opened gives nullopt rather than an empty string, so a missing file and an empty one stay
// distinct for the loader.
std::optional<std::string> ReadDataFile(const std::string& relative) {
    std::ifstream in(std::string(VELMORA_SOURCE_DATA_DIR) + "/" + relative);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The shipped data with some files replaced by inline fixtures.
GameResources::FileReader WithFixtures(std::map<std::string, std::string> fixtures) {
    // The map is captured by value because the returned reader outlives the parameter. A fixture
    // replaces its file entirely, and an empty string counts as a file with no content instead of
    // falling back to the disk, which the events.json fixture further down relies on.
    return [fixtures](const std::string& relative) -> std::optional<std::string> {
        auto it = fixtures.find(relative);
        if (it != fixtures.end()) return it->second;
        return ReadDataFile(relative);
    };
}

// Gives each test its own catalogue, freshly loaded from the shipped data. The fatal assertion in
// SetUp keeps the test body from running when the load fails, so the tests can index records and
// dereference lookups without checking the load again.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataLoadResult result = Resources.Load(VELMORA_SOURCE_DATA_DIR);
        ASSERT_TRUE(result.Ok) << result.Error;
    }
    GameResources Resources;
};
}  // namespace

TEST_F(CatalogueTest, ShippedDataIsComplete) {
    EXPECT_EQ(Resources.CardDatas().size(), 20u);
    int drawable = 0;
    // Cards with an enum value up to 10 form the pool for the random draw; the other 9 of the 20
    // are in the catalogue but are never drawn. GetRandomNewCard is tested against the same limit
    // of 10, so adding a drawable card affects both tests.
    for (const auto& card : Resources.CardDatas()) drawable += static_cast<int>(card.Card) <= 10 ? 1 : 0;
    EXPECT_EQ(drawable, 11);
    EXPECT_EQ(Resources.WorkshopUpgradeDatas().size(), 30u);
    EXPECT_EQ(Resources.PotionUnitUpgradeDatas().size(), 25u);
    EXPECT_EQ(Resources.EpisodeDatas().size(), 10u);
    EXPECT_EQ(Resources.DungeonEventDatas().size(), 10u);
    EXPECT_EQ(Resources.DailyTaskDatas().size(), 10u);
    ASSERT_NE(Resources.GetEventData(EventTypeEnum::Boss), nullptr);
    ASSERT_NE(Resources.GetEventData(EventTypeEnum::Dungeon), nullptr);
    EXPECT_EQ(Resources.GetEventData(EventTypeEnum::Boss)->MaxLevel, 7);
    EXPECT_EQ(Resources.GetEventData(EventTypeEnum::Dungeon)->MaxLevel, 10);
    EXPECT_FALSE(Resources.GetEventData(EventTypeEnum::Boss)->EventDays.empty());

    // Every workshop upgrade sits in exactly one group; each tab has a free starter group and
    // at least one group to buy.
    std::map<WorkshopUpgrade, int> grouped;
    // Keying by upgrade makes the size of the map the number of distinct upgrades the groups
    // reach, which has to match the 30 records counted above.
    for (const auto& group : Resources.WorkshopUpgradeGroups())
        for (const auto* upgrade : group.WorkshopUpgradeDatas) ++grouped[upgrade->WorkshopUpgrade];
    EXPECT_EQ(grouped.size(), 30u);
    // Counted per category, because a total over all groups would hide a tab with no starter or
    // with nothing left to sell. The category name is attached to the failure to show which tab
    // fell short.
    for (auto category : {WorkshopCategory::Attack, WorkshopCategory::Defense, WorkshopCategory::Utility}) {
        int starters = 0, offers = 0;
        for (const auto& group : Resources.WorkshopUpgradeGroups()) {
            if (group.WorkshopCategory != category) continue;
            (group.IsStarter() ? starters : offers) += 1;
            if (!group.IsStarter()) {
                EXPECT_GT(group.Cost, BigAmount(0)) << group.Title;
            }
        }
        EXPECT_GE(starters, 1) << WorkshopCategoryName(category);
        EXPECT_GE(offers, 1) << WorkshopCategoryName(category);
    }

    // Each unit kind's potion chain, as the upgrade names group them (the Wizard has one more,
    // the Healer one fewer), in catalogue order.
    const std::pair<const char*, int> chains[] = {
        {"Warrior", 5}, {"Archer", 5}, {"Blade", 5}, {"Wizard", 6}, {"Healer", 4}};
    // The lengths add up to 5 + 5 + 5 + 6 + 4 = 25, the number of potion upgrades expected above,
    // so an upgrade whose name starts with none of these kinds would leave one of the checks
    // short.
    for (const auto& [kind, length] : chains) {
        int chain = 0;
        // Searching backwards from position 0 can only match at the very start, so rfind serves as
        // a prefix test: a name such as HealerTeamHealPower counts for Healer, while a kind named
        // in the middle of an upgrade does not count.
        for (const auto& p : Resources.PotionUnitUpgradeDatas())
            chain += std::string(PotionUpgradeName(p.Upgrade)).rfind(kind, 0) == 0 ? 1 : 0;
        EXPECT_EQ(chain, length) << kind;
    }
}

TEST_F(CatalogueTest, UnitKindsTheBattleNeedsExist) {
    ASSERT_EQ(Resources.TotalUnit(), 5) << "Warrior, Archer, Blade, Wizard, Healer";
    for (int id = 0; id < Resources.TotalUnit(); ++id) EXPECT_TRUE(Resources.HasUnitData(id)) << id;
    EXPECT_TRUE(Resources.HasUnitData(5));
    EXPECT_TRUE(Resources.HasUnitData(50));
    std::map<std::string, bool> prefabs;
    for (const auto& u : Resources.UnitDatas()) prefabs[u.Prefab] = true;
    for (const char* p : {"EnemyMelee", "EnemyArcher", "EnemyScorpion", "EnemyWizard", "EnemyTank",
                          "EnemyBoss", "EnemyAxe", "EnemyTower", "EnemyBrick"})
        EXPECT_TRUE(prefabs.count(p)) << p;
    EXPECT_EQ(Resources.GetUnitData(0).Name, "Warrior");
    EXPECT_EQ(Resources.GetCharacterPrefab(1), "Archer");
    // Episodes and stages point at catalogue records, never at copies.
    for (const auto& episode : Resources.EpisodeDatas())
        for (const UnitData* enemy : episode.Enemies) EXPECT_EQ(enemy, &Resources.GetUnitData(enemy->UnitId));
}

TEST_F(CatalogueTest, LookupsByKey) {
    // An unknown name and the name "None" both give CardEnum::None, so a caller cannot tell them
    // apart by the result. Matching is case sensitive, which is why "power" finds nothing.
    EXPECT_EQ(Resources.GetCardEnum("None"), CardEnum::None);
    EXPECT_EQ(Resources.GetCardEnum("Power"), CardEnum::Power);
    EXPECT_EQ(Resources.GetCardEnum("power"), CardEnum::None);
    EXPECT_EQ(Resources.GetCardData(CardEnum::DeathRay).Card, CardEnum::DeathRay);
    // Workshop upgrades, groups, potion upgrades and daily tasks come back as pointers, null when
    // the key has no record. Cards and units come back as references, so their callers have no
    // null to test for.
    ASSERT_NE(Resources.GetWorkshopUpgradeData("StartCash"), nullptr);
    EXPECT_EQ(Resources.GetWorkshopUpgradeData("StartCash")->WorkshopUpgrade, WorkshopUpgrade::StartCash);
    EXPECT_EQ(Resources.GetWorkshopUpgradeData("Nothing"), nullptr);
    EXPECT_NE(Resources.GetWorkshopUpgradeGroupData("Attack Basics"), nullptr);
    EXPECT_EQ(Resources.GetWorkshopUpgradeGroupData("000AttackBasics"), nullptr);  // keyed by title
    EXPECT_NE(Resources.GetPotionUnitUpgradeData(PotionUpgrade::HealerTeamHealPower), nullptr);
    EXPECT_NE(Resources.GetDailyTask(DailyTask::KillEnemy), nullptr);
    // Max is an enumerator without a task record, so looking it up answers null like any absent
    // key.
    EXPECT_EQ(Resources.GetDailyTask(DailyTask::Max), nullptr);
    // An unknown id is an authoring error, answered with an empty record rather than a crash.
    EXPECT_EQ(Resources.GetUnitData(999).Prefab, "");
}

TEST_F(CatalogueTest, WorkshopGroupQueries) {
    const auto& all = Resources.WorkshopUpgradeGroups();
    // Only two of these four titles can come back for the Attack tab: "Defense Basics" belongs to
    // another category and "Nope" matches no group, and neither may cause an error or leave an
    // empty entry.
    std::vector<std::string> unlocked = {"Defense Basics", "Attack Basics", "Nope", "Critical Strikes"};
    auto attack = GameUtilities::GetUnlockedWorkshopUpgradeGroupsByCategory(Resources, unlocked,
                                                                            WorkshopCategory::Attack);
    ASSERT_EQ(attack.size(), 2u);
    EXPECT_EQ(attack[0]->Title, "Attack Basics");
    EXPECT_EQ(attack[1]->Title, "Critical Strikes");

    // Starter groups are never offered, unlocked ones are skipped, catalogue order decides.
    const auto* next = GameUtilities::GetNextWorkshopUpgradeGroupCategory({}, all, WorkshopCategory::Attack);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Title, "Critical Strikes");
    next = GameUtilities::GetNextWorkshopUpgradeGroupCategory(unlocked, all, WorkshopCategory::Attack);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Title, "Reach");
    // With every title unlocked the category has nothing left to offer, and the answer is null.
    // Callers have to handle that as the normal end of the progression.
    std::vector<std::string> everything;
    for (const auto& g : all) everything.push_back(g.Title);
    EXPECT_EQ(GameUtilities::GetNextWorkshopUpgradeGroupCategory(everything, all, WorkshopCategory::Utility),
              nullptr);
}

namespace {
// One broken file and what the load must say about it. File is the path the fixture stands in for,
// and all other files come from the shipped data. Fixture is a bare pointer, so the string it
// points into must live as long as the case.
struct ErrorCase {
    const char* Name;
    const char* File;
    const char* Fixture;
    std::vector<std::string> Expected;  // parts the message must contain
};

const char* UNIT_0 =
    R"({"UnitId":0,"Name":"Warrior","Description":"","Radius":0.3,"BasePower":5,"BaseHealth":50,
  "BaseAttackSpeed":1,"MoveSpeed":1,"RotateSpeed":1,"AttackDistance":1,"ProjectileSpeed":0,"AreaDamageRadius":0,
  "Sprite":"","Prefab":"Warrior","ProjectilePrefab":"","CharacterType":"Melee","UnitType":"Player"})";

// UNIT_0 under another id, name and side.
std::string UnitRecord(int id, const std::string& name, const std::string& side) {
    std::string record = UNIT_0;
    record.replace(record.find("\"UnitId\":0"), 10, "\"UnitId\":" + std::to_string(id));
    record.replace(record.find("\"Warrior\""), 9, "\"" + name + "\"");
    record.replace(record.find("\"Player\""), 8, "\"" + side + "\"");
    return record;
}
}  // namespace

TEST(CatalogueErrorTest, DataErrorsNameFileRecordAndField) {
    const std::string unitMissingRadius =
        std::string("[") +
        R"({"UnitId":7,"Name":"x","Description":"","BasePower":1,"BaseHealth":1,"BaseAttackSpeed":1,
        "MoveSpeed":1,"RotateSpeed":1,"AttackDistance":1,"ProjectileSpeed":0,"AreaDamageRadius":0,"Sprite":"",
        "Prefab":"X","ProjectilePrefab":"","CharacterType":"Melee"}])";
    const std::string unitWrongType = std::string("[") + UNIT_0 + "," + R"({"UnitId":"six","Name":"x"}])";
    const std::string unitDuplicate = std::string("[") + UNIT_0 + "," + UNIT_0 + "]";
    const std::string unitBadEnum =
        std::string("[") +
        std::string(UNIT_0).replace(std::string(UNIT_0).find("\"Melee\""), 7, "\"Flying\"") + "]";
    const std::string unitDuplicateMember =
        std::string("[") + std::string(UNIT_0).replace(1, 0, R"("Radius":1,)") + "]";
    const std::string unitUnknownField =
        std::string("[") + std::string(UNIT_0).replace(1, 0, R"("Armour":1,)") + "]";
    const std::string playerGap = "[" + std::string(UNIT_0) + "," + UnitRecord(2, "Lancer", "Player") + "," +
                                  UnitRecord(1, "Grunt", "Enemy") + "]";
    const std::string noPlayer = "[" + UnitRecord(0, "Grunt", "Enemy") + "]";
    const std::string unitBadSide =
        std::string("[") +
        std::string(UNIT_0).replace(std::string(UNIT_0).find("\"Player\""), 8, "\"Ally\"") + "]";
    const std::string episodeUnknownUnit = R"([{"EnemyColor":"#FF0000","Enemies":[6,404],"Sprite":""}])";
    auto episodeMilestones = [](const std::string& list) {
        return R"([{"EnemyColor":"#FF0000","Enemies":[6],"Sprite":"","Milestones":)" + list + "}]";
    };
    const std::string milestoneAtStart = episodeMilestones(R"([{"Level":1,"Gold":10}])");
    const std::string milestonePastEnd = episodeMilestones(R"([{"Level":31,"Gold":10}])");
    const std::string milestonesNotRising =
        episodeMilestones(R"([{"Level":12,"Gold":10},{"Level":12,"Gold":5}])");
    const std::string milestoneNoGold = episodeMilestones(R"([{"Level":12,"Gold":0}])");
    const std::string milestoneTypo = episodeMilestones(R"([{"Level":12,"Gold":10,"Crowns":1}])");
    const std::string milestonesNotAList = episodeMilestones(R"({"Level":12,"Gold":10})");
    const std::string cardPolynomialType = R"([{"Card":"Power","Title":"","Description":"","Rarity":"Common",
        "ValuePolynomialData":{"Base":"one","GrowthRate":1,"Exponent":1,"PolynomialOption":"BaseLevel","IsInteger":false},
        "ValueFraction":2,"Sprite":""}])";
    const std::string groupUnknownUpgrade =
        R"([{"AssetName":"000X","WorkshopCategory":"Attack","Title":"X","Cost":0,
        "WorkshopUpgradeDatas":["Power","Lasers"]}])";
    const std::string eventBadDay =
        R"([{"EventType":"Boss","Color":"#FF0000","Sprite":"","Title":"","MaxLevel":7,
        "EventDays":["Funday"]}])";

    const std::vector<ErrorCase> cases = {
        {"missing field",
         "units.json",
         unitMissingRadius.c_str(),
         {"units.json", "record 0 (UnitId 7)", "\"Radius\"", "missing"}},
        {"wrong type",
         "units.json",
         unitWrongType.c_str(),
         {"units.json", "record 1", "\"UnitId\"", "whole number"}},
        {"duplicate key",
         "units.json",
         unitDuplicate.c_str(),
         {"units.json", "record 1 (UnitId 0)", "\"UnitId\"", "duplicate"}},
        {"duplicate member",
         "units.json",
         unitDuplicateMember.c_str(),
         {"units.json", "record 0", "\"Radius\"", "duplicate"}},
        {"unknown enum name",
         "units.json",
         unitBadEnum.c_str(),
         {"units.json", "record 0 (UnitId 0)", "\"CharacterType\"", "Flying"}},
        {"unknown field",
         "units.json",
         unitUnknownField.c_str(),
         {"units.json", "\"Armour\"", "unknown field"}},
        {"player kinds leave a gap",
         "units.json",
         playerGap.c_str(),
         {"units.json", "player unit kind 1 missing", "ids 0 to 1"}},
        {"no player kind", "units.json", noPlayer.c_str(), {"units.json", "at least one player unit kind"}},
        {"unknown side",
         "units.json",
         unitBadSide.c_str(),
         {"units.json", "record 0 (UnitId 0)", "\"UnitType\"", "Ally"}},
        {"unknown unit reference",
         "episodes.json",
         episodeUnknownUnit.c_str(),
         {"episodes.json", "episode 1", "\"Enemies\"", "404"}},
        {"milestone at the run's first level",
         "episodes.json",
         milestoneAtStart.c_str(),
         {"episodes.json", "episode 1", "\"Milestones[0].Level\"", "from 2 to 30"}},
        {"milestone past the episode",
         "episodes.json",
         milestonePastEnd.c_str(),
         {"episodes.json", "\"Milestones[0].Level\"", "from 2 to 30"}},
        {"milestones not rising",
         "episodes.json",
         milestonesNotRising.c_str(),
         {"episodes.json", "\"Milestones[1].Level\"", "above the level before it (12)"}},
        {"milestone without gold",
         "episodes.json",
         milestoneNoGold.c_str(),
         {"episodes.json", "\"Milestones[0].Gold\"", "above 0"}},
        {"milestone with an unknown field",
         "episodes.json",
         milestoneTypo.c_str(),
         {"episodes.json", "\"Milestones[0].Crowns\"", "unknown field"}},
        {"milestones not a list",
         "episodes.json",
         milestonesNotAList.c_str(),
         {"episodes.json", "\"Milestones\"", "expected a list"}},
        {"nested field",
         "cards.json",
         cardPolynomialType.c_str(),
         {"cards.json", "(Power)", "\"ValuePolynomialData.Base\""}},
        {"unknown upgrade in group",
         "workshop_groups.json",
         groupUnknownUpgrade.c_str(),
         {"workshop_groups.json", "(000X)", "Lasers"}},
        {"unknown day",
         "events.json",
         eventBadDay.c_str(),
         {"events.json", "(Boss)", "\"EventDays\"", "Funday"}},
        {"not JSON", "daily_tasks.json", "[{\"Task\": ", {"daily_tasks.json", "not valid JSON"}},
        {"incomplete list", "daily_tasks.json", "[]", {"daily_tasks.json", "\"WatchAds\" missing"}},
    };
    for (const auto& c : cases) {
        GameResources resources;
        DataLoadResult result = resources.Load(WithFixtures({{c.File, c.Fixture}}));
        EXPECT_FALSE(result.Ok) << c.Name;
        for (const auto& part : c.Expected)
            EXPECT_NE(result.Error.find(part), std::string::npos)
                << c.Name << ": " << result.Error << " lacks " << part;
        // A failed load leaves nothing half-filled behind.
        EXPECT_FALSE(resources.IsLoaded()) << c.Name;
        EXPECT_TRUE(resources.UnitDatas().empty()) << c.Name;
    }
}

TEST(CatalogueErrorTest, MissingFileIsNamed) {
    GameResources resources;
    DataLoadResult result = resources.Load(std::string(VELMORA_SOURCE_DATA_DIR) + "/no-such-folder");
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Error.find("units.json"), std::string::npos) << result.Error;
}

// One load names every error of every file, once each: a broken record does not hide the next one,
// and references to a record that is itself broken are not reported again.
TEST(CatalogueErrorTest, EveryErrorIsListedOnce) {
    // Swaps the first or last occurrence of a piece of text in a shipped file, so the rest of the
    // file stays real. The piece must occur exactly as written, spacing included: otherwise the
    // position is npos and replace throws std::out_of_range.
    auto edited = [](const std::string& file, const std::string& from, const std::string& to, bool last) {
        std::string text = *ReadDataFile(file);
        const size_t at = last ? text.rfind(from) : text.find(from);
        return text.replace(at, from.size(), to);
    };
    // Renaming the field breaks the first record here and, on the next line, the last one that
    // still has a Radius. Each such record lacks Radius and also carries an unknown Radios, yet it
    // is expected to yield a single error, the missing field.
    std::string units = edited("units.json", "\"Radius\"", "\"Radios\"", false);
    units.replace(units.rfind("\"Radius\""), 8, "\"Radios\"");
    // Putting a minus sign before the first number keeps the JSON valid and the type right, so
    // only a range check on MaxLevel can catch it.
    const std::string upgrades = edited("workshop_upgrades.json", "\"MaxLevel\": ", "\"MaxLevel\": -", false);
    GameResources resources;
    DataLoadResult result = resources.Load(WithFixtures({{"units.json", units},
                                                         {"workshop_upgrades.json", upgrades},
                                                         {"cards.json", "[{\"Card\": "},
                                                         {"events.json", ""}}),
                                           "the data folder");
    EXPECT_FALSE(result.Ok);
    // Two units, one upgrade, the truncated cards.json and the empty events.json make 5. Episodes
    // or stages that use the two broken units add nothing to the count. The assertion is fatal
    // because the lines below index the list, whose order is also fixed: units, upgrades, cards,
    // events.
    ASSERT_EQ(result.Errors.size(), 5u) << result.Error;
    EXPECT_NE(result.Errors[0].find("units.json: record 0 (UnitId 0): field \"Radius\": missing"),
              std::string::npos)
        << result.Errors[0];
    EXPECT_NE(result.Errors[1].find("units.json: record 15 (UnitId 14)"), std::string::npos)
        << result.Errors[1];
    EXPECT_NE(result.Errors[2].find("workshop_upgrades.json: record 0 (Power): field \"MaxLevel\""),
              std::string::npos)
        << result.Errors[2];
    EXPECT_NE(result.Errors[3].find("cards.json: not valid JSON"), std::string::npos) << result.Errors[3];
    EXPECT_NE(result.Errors[4].find("events.json"), std::string::npos) << result.Errors[4];
    // The joined text carries them all, one a line.
    EXPECT_EQ(std::count(result.Error.begin(), result.Error.end(), '\n'), 4);
    EXPECT_FALSE(resources.IsLoaded());
    EXPECT_TRUE(resources.UnitDatas().empty());

    // A file that cannot be read names where it was looked for.
    result = resources.Load(WithFixtures({}), "the data folder");
    // This is the object that has just failed to load, so success here shows that a failed load
    // leaves nothing that blocks or spoils a later one. With no fixtures the reader serves the
    // shipped files.
    EXPECT_TRUE(result.Ok) << result.Error;
    // A reader that finds no file at all. The second argument does not affect where data is read;
    // it is the place quoted in the message, which is compared in full here.
    result = resources.Load([](const std::string&) { return std::optional<std::string>(); }, "/nowhere");
    ASSERT_FALSE(result.Errors.empty());
    EXPECT_EQ(result.Errors[0], "units.json: cannot be read from /nowhere");
}

// Loading from the same folder again reads what is there now: unchanged files give the same
// catalogue, whose records point into its own tables, and a changed or broken file is read afresh.
TEST(CatalogueReloadTest, TheSameFolderAgainGivesWhatItHoldsNow) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder, and the removal
    // clears anything left under that name. Working on a copy lets the test overwrite units.json
    // without touching the source data.
    const fs::path dir = fs::temp_directory_path() / ("velmora-catalogue-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(VELMORA_SOURCE_DATA_DIR, dir, fs::copy_options::recursive);
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the next Load reads it.
    auto write = [&dir](const std::string& file, const std::string& text) {
        std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
    };
    const std::string units = *ReadDataFile("units.json");

    // Held by pointer so that this catalogue can be destroyed before the second one loads.
    // Whatever the comparison needs is first copied out as ids and names, because pointers into
    // its tables die with it.
    auto first = std::make_unique<GameResources>();
    ASSERT_TRUE(first->Load(dir.string()).Ok);
    std::vector<std::vector<int>> enemies;
    for (const EpisodeData& episode : first->EpisodeDatas()) {
        enemies.emplace_back();
        for (const UnitData* enemy : episode.Enemies) enemies.back().push_back(enemy->UnitId);
    }
    std::vector<std::vector<std::string>> groups;
    for (const WorkshopUpgradeGroupData& group : first->WorkshopUpgradeGroups()) {
        groups.emplace_back();
        for (const WorkshopUpgradeData* upgrade : group.WorkshopUpgradeDatas)
            groups.back().push_back(WorkshopUpgradeName(upgrade->WorkshopUpgrade));
    }
    const std::string firstName = first->UnitDatas()[0].Name;
    first.reset();

    GameResources second;
    ASSERT_TRUE(second.Load(dir.string()).Ok);
    ASSERT_TRUE(second.IsLoaded());
    EXPECT_EQ(second.UnitDatas()[0].Name, firstName);
    const auto& units2 = second.UnitDatas();
    ASSERT_EQ(second.EpisodeDatas().size(), enemies.size());
    for (size_t i = 0; i < enemies.size(); ++i) {
        ASSERT_EQ(second.EpisodeDatas()[i].Enemies.size(), enemies[i].size()) << "episode " << i;
        for (size_t j = 0; j < enemies[i].size(); ++j) {
            const UnitData* enemy = second.EpisodeDatas()[i].Enemies[j];
            // A range check on the address, since equal ids alone would not show where the record
            // lives: the pointer must fall inside the second catalogue's own unit table. It is
            // fatal because the next line reads through the pointer.
            ASSERT_TRUE(enemy >= units2.data() && enemy < units2.data() + units2.size()) << "episode " << i;
            EXPECT_EQ(enemy->UnitId, enemies[i][j]) << "episode " << i;
        }
    }
    for (const DungeonEventData& stage : second.DungeonEventDatas())
        for (const UnitData* enemy : stage.Enemies)
            EXPECT_TRUE(enemy >= units2.data() && enemy < units2.data() + units2.size());
    const auto& upgrades = second.WorkshopUpgradeDatas();
    ASSERT_EQ(second.WorkshopUpgradeGroups().size(), groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
        for (size_t j = 0; j < groups[i].size(); ++j) {
            const WorkshopUpgradeData* upgrade = second.WorkshopUpgradeGroups()[i].WorkshopUpgradeDatas[j];
            ASSERT_TRUE(upgrade >= upgrades.data() && upgrade < upgrades.data() + upgrades.size());
            EXPECT_EQ(WorkshopUpgradeName(upgrade->WorkshopUpgrade), groups[i][j]);
        }

    // A changed name is read; a broken file fails the load; mended, the shipped data is back.
    std::string renamed = units;
    const std::string field = "\"Name\": \"" + firstName + "\"";
    // Guards the replacement below, which needs the exact spelling and spacing used in the file.
    // Without a match the position would be npos and replace would throw instead of giving a
    // readable failure.
    ASSERT_NE(renamed.find(field), std::string::npos);
    renamed.replace(renamed.find(field), field.size(), "\"Name\": \"Renamed\"");
    write("units.json", renamed);
    // Each step loads the same path into a new object, so data kept from an earlier load of that
    // folder would show up as the old name here, or as a success for the broken file below.
    GameResources third;
    ASSERT_TRUE(third.Load(dir.string()).Ok);
    EXPECT_EQ(third.UnitDatas()[0].Name, "Renamed");
    write("units.json", "[{");
    GameResources broken;
    EXPECT_FALSE(broken.Load(dir.string()).Ok);
    EXPECT_FALSE(broken.IsLoaded());
    write("units.json", units);
    GameResources mended;
    ASSERT_TRUE(mended.Load(dir.string()).Ok);
    EXPECT_EQ(mended.UnitDatas()[0].Name, firstName);
    fs::remove_all(dir);
}

// The player's kinds are the data's: a sixth kind in units.json (the chest moved off id 5) is one
// more kind for everything that counts or names them, and its potion upgrades are the ones named
// after it.
TEST(CataloguePlayerKindsTest, ASixthKindComesFromTheData) {
    std::string units = *ReadDataFile("units.json");
    const std::string chestId = "\"UnitId\": 5,";
    ASSERT_NE(units.find(chestId), std::string::npos);
    units.replace(units.find(chestId), chestId.size(), "\"UnitId\": 51,");
    units.insert(units.find('[') + 1, UnitRecord(5, "Lancer", "Player") + ",");
    GameResources resources;
    DataLoadResult result = resources.Load(WithFixtures({{"units.json", units}}));
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(resources.TotalUnit(), 6);
    EXPECT_TRUE(resources.IsPlayerUnit(5));
    EXPECT_FALSE(resources.IsPlayerUnit(6));
    EXPECT_FALSE(resources.IsPlayerUnit(-1));
    EXPECT_EQ(resources.GetUnitData(5).Name, "Lancer");
    // The shipped potion upgrades all belong to the first five kinds, by name.
    const struct {
        PotionUpgrade Upgrade;
        int UnitId;
    } owners[] = {{PotionUpgrade::WarriorPower, 0},
                  {PotionUpgrade::WarriorUnlimitedShield, 0},
                  {PotionUpgrade::ArcherProgrammedTimeBomb, 1},
                  {PotionUpgrade::BladeStunDuration, 2},
                  {PotionUpgrade::WizardPoison, 3},
                  {PotionUpgrade::HealerTeamHealPower, 4}};
    for (const auto& owner : owners)
        EXPECT_EQ(resources.GetPotionUnitId(owner.Upgrade), owner.UnitId) << PotionUpgradeName(owner.Upgrade);
    EXPECT_EQ(GameResources().GetPotionUnitId(PotionUpgrade::WarriorPower), -1) << "no catalogue, no kind";
}
