#include <openssl/evp.h>

#include <cmath>

#include "GameTestSupport.h"
#include "LegacyTestCipher.h"
#include "battle/GameController.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "battle/WorldModel.h"
#include "combat/Character.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/StoreHash.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "platform/storage/MemoryKeyValueStore.h"

namespace {

bool LoggedContaining(const std::string& part) {
    for (const std::string& line : Log::Captured())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A kind has UpgradeLevels[0] + 1 units less DeadCount: 2 + 1 - 0 = 3 warriors, 1 + 1 - 1 = 1
// archer.
WorldModel ResumableRun() {
    WorldModel m = WorldModel::NewRun();
    m.AddUnitId(1);
    m.UnitModels[0].UpgradeLevels = {2, 1, 0, 3};  // 3 warriors
    // The keys are character ids from the saved run, the values shares of full health. The third
    // warrior has no entry on purpose.
    m.UnitModels[0].UnitHPs.Set(111, BigAmount(0.5));
    m.UnitModels[0].UnitHPs.Set(222, BigAmount(0.25));
    m.UnitModels[1].UpgradeLevels = {1, 0, 0, 0};
    m.UnitModels[1].DeadCount = 1;  // 1 archer left
    m.Gold = BigAmount(1234);
    m.Level = 7;
    m.DamageDictionary.Set(0, BigAmount(99));
    return m;
}
}  // namespace

TEST(WorldModelTest, StoredFormKeepsFieldOrderMapsAndAmounts) {
    const WorldModel m = ResumableRun();
    const std::string text = m.ToJson();
    // Position 0 means the text starts this way, which fixes the field order inside a unit.
    // Amounts are a mantissa and a power of ten, so 0.5 is 5.0 and -1.
    EXPECT_EQ(
        text.find(
            "{\"UnitModels\":[{\"UnitId\":0,\"UpgradeLevels\":[2,1,0,3],\"UnitHPs\":{\"_serializedList\":"
            "[{\"Key\":111,\"Value\":{\"mantissa\":5.0,\"exponent\":-1}}"),
        0u)
        << text;
    const size_t gold = text.find("\"Gold\""), orders = text.find("\"LastBallOrders\""),
                 damage = text.find("\"DamageDictionary\""), unitOrders = text.find("\"UnitOrders\""),
                 level = text.find("\"Level\"");
    EXPECT_TRUE(gold < orders && orders < damage && damage < unitOrders && unitOrders < level) << text;
    auto back = WorldModel::FromJson(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, m);
}

TEST(WorldModelTest, UnreadableTextIsRefused) {
    // In order: no text, an array for an object, a word for a number, two upgrade levels instead
    // of four, an amount without exponent, and a map entry with a text key and a bare number. One
    // bad field refuses the whole model.
    for (const char* text : {"", "[]", "{\"Level\":\"seven\"}",
                             "{\"UnitModels\":[{\"UpgradeLevels\":[1,2]}]}", "{\"Gold\":{\"mantissa\":1}}",
                             "{\"UnitModels\":[{\"UnitHPs\":{\"_serializedList\":"
                             "[{\"Key\":\"a\",\"Value\":1}]}}]}"})
        EXPECT_FALSE(WorldModel::FromJson(text).has_value()) << text;
}

class WorldControllerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Registry()->UserController->InitUser();
    }
    void OpenGameplay(GameType type = GameType::Default) { GameTest::OpenGameplay(type, 1); }
    // Writes a matching hash too, so a spoiled run passes the hash check and has to be refused for
    // its content. A failed ASSERT leaves only this helper, not the calling test.
    void SaveRun(const WorldModel& m) {
        ASSERT_TRUE(StoreHash::Write(KeyValueStore::Instance(), "world", "world_hash", m.ToJson()));
    }
    // Looked up on each call, because some tests open gameplay more than once and a kept pointer
    // could refer to the earlier controller.
    WorldController* World() const { return GameController::Instance->WorldController; }
    EconomyController* Economy() const { return GameController::Instance->EconomyController; }
    int LivingHomeUnits(int unitId) const {
        int n = 0;
        for (auto& c : GameController::Instance->SpawnController->GetCharactersOfUnitId(unitId, true))
            if (c && !c->IsDead) ++n;
        return n;
    }
};

TEST_F(WorldControllerTest, NewDefaultRunHasOneWarriorAndTheStartingCash) {
    OpenGameplay();
    const WorldModel& m = World()->GetWorldModel();
    ASSERT_EQ(m.UnitModels.size(), 1u);
    EXPECT_EQ(m.UnitModels[0].UnitId, 0);
    EXPECT_EQ(m.UnitModels[0].LivingCount(), 1);
    EXPECT_EQ(m.UnitOrders, std::vector<int>{0});
    EXPECT_EQ(m.Level, 1);
    EXPECT_EQ(World()->Gold, BigAmount(Economy()->Workshop.StartCash));
    EXPECT_EQ(LivingHomeUnits(0), 1);
    EXPECT_TRUE(KeyValueStore::Instance().Has("world"));
}

// New characters get new ids, so the saved shares are handed out by position: 0.5 to the first
// warrior, 0.25 to the second. They must then be filed under the new ids, or they would match no
// unit in the scene.
TEST_F(WorldControllerTest, ResumeRestoresCountsGoldAndHealthFractionsByOrder) {
    SaveRun(ResumableRun());
    OpenGameplay();
    Frames(1);
    EXPECT_TRUE(World()->IsVerifiedStore());
    EXPECT_EQ(World()->Gold, BigAmount(1234));
    EXPECT_EQ(World()->GetLevel(), 7);
    EXPECT_EQ(LivingHomeUnits(0), 3);
    EXPECT_EQ(LivingHomeUnits(1), 1);
    auto warriors = GameController::Instance->SpawnController->GetCharactersOfUnitId(0, true);
    ASSERT_EQ(warriors.size(), 3u);
    EXPECT_NEAR((warriors[0]->Health / warriors[0]->MaxHealth).ToDouble(), 0.5, 1e-9);
    EXPECT_NEAR((warriors[1]->Health / warriors[1]->MaxHealth).ToDouble(), 0.25, 1e-9);
    EXPECT_EQ(warriors[2]->Health, warriors[2]->MaxHealth) << "units beyond the stored fractions start full";
    const auto& hps = World()->GetWorldModel().UnitModels[0].UnitHPs;
    ASSERT_EQ(hps.Size(), 2u);
    EXPECT_EQ(hps.Entries()[0].first, warriors[0]->CharacterId) << "fractions are filed under the new ids";
    EXPECT_EQ(hps.Entries()[1].first, warriors[1]->CharacterId);
}

// Encrypted text without a hash still resumes, but in part: level and unit counts are kept, while
// gold returns to the starting cash and health to full.
TEST_F(WorldControllerTest, LegacyStoreKeepsTheArmyButNotGoldOrHealth) {
    KeyValueStore::Instance().Set("world", LegacyEncrypt(ResumableRun().ToJson()));
    OpenGameplay();
    Frames(1);
    EXPECT_FALSE(World()->IsVerifiedStore());
    EXPECT_EQ(World()->GetLevel(), 7);
    EXPECT_EQ(LivingHomeUnits(0), 3);
    EXPECT_EQ(LivingHomeUnits(1), 1);
    EXPECT_EQ(World()->Gold, BigAmount(Economy()->Workshop.StartCash));
    for (auto& c : GameController::Instance->SpawnController->GetCharactersOfUnitId(0, true))
        EXPECT_EQ(c->Health, c->MaxHealth);

    // Text that is neither hashed nor decryptable starts afresh.
    KeyValueStore::Instance().Delete("world_hash");
    KeyValueStore::Instance().Set("world", ResumableRun().ToJson());
    OpenGameplay();
    EXPECT_EQ(World()->GetLevel(), 1);
}

// The cases store a correct hash, so the refusal has to come from checking the values.
TEST_F(WorldControllerTest, TamperedOrImpossibleStoresStartAFreshRun) {
    struct Case {
        const char* Name;
        std::function<void(WorldModel&)> Break;
    };
    const std::vector<Case> cases = {
        {"unknown unit id",
         [](WorldModel& m) {
             // Both lists change together, so the refusal is not due to a mismatch between them.
             m.UnitModels[1].UnitId = 77;
             m.UnitOrders[1] = 77;
         }},
        {"negative upgrade level", [](WorldModel& m) { m.UnitModels[0].UpgradeLevels[2] = -1; }},
        {"more lost than owned", [](WorldModel& m) { m.UnitModels[1].DeadCount = 5; }},
        {"above the army limit", [](WorldModel& m) { m.UnitModels[0].UpgradeLevels[0] = 500000; }},
        {"health above full", [](WorldModel& m) { m.UnitModels[0].UnitHPs.Set(5, BigAmount(3)); }},
        {"level past the episode", [](WorldModel& m) { m.Level = 31; }},
        {"no unit alive",
         [](WorldModel& m) {
             // As many dead as owned: 3 of 3 warriors and 2 of 2 archers.
             for (UnitModel& u : m.UnitModels) u.DeadCount = u.UpgradeLevels[0] + 1;
         }},
        {"counts at the 32-bit limit",
         [](WorldModel& m) {
             // In exact arithmetic this is INT32_MAX + 1 - INT32_MAX = 1 alive, but the sum does
             // not fit 32 bits, so a check done in int could overflow.
             m.UnitModels[0].UpgradeLevels[0] = INT32_MAX;
             m.UnitModels[0].DeadCount = INT32_MAX;
         }},
        {"kind listed twice",
         [](WorldModel& m) {
             m.UnitModels[1].UnitId = 0;
             m.UnitOrders[1] = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WorldModel m = ResumableRun();
        c.Break(m);
        // Otherwise an earlier case's message would satisfy this one's check.
        Log::ClearCaptured();
        // No earlier generation to fall back to: the run starts afresh.
        StoreHash::Delete(KeyValueStore::Instance(), "world", "world_hash");
        SaveRun(m);
        OpenGameplay();
        EXPECT_EQ(World()->GetWorldModel().UnitModels.size(), 1u);
        EXPECT_EQ(World()->GetLevel(), 1);
        EXPECT_EQ(LivingHomeUnits(0), 1);
        EXPECT_TRUE(LoggedContaining("Stored run state cannot be resumed"));
    }
    // A hash that does not match the text, with no earlier generation.
    StoreHash::Delete(KeyValueStore::Instance(), "world", "world_hash");
    // The content is valid here, so the wrong hash alone causes the refusal, and not even the
    // level is kept.
    SaveRun(ResumableRun());
    KeyValueStore::Instance().Set("world_hash", "0000");
    OpenGameplay();
    EXPECT_EQ(World()->GetLevel(), 1);
    EXPECT_FALSE(World()->IsVerifiedStore());
}

// A kill pays the enemy's full health times CashKillMultiplier in both kinds of run. The 3 crowns
// are paid in the default run only, to the run and the profile alike.
TEST_F(WorldControllerTest, KillsPayGoldAndInDefaultRunsCrowns) {
    for (GameType type : {GameType::Default, GameType::EventBoss}) {
        SCOPED_TRACE(GameTypeName(type));
        OpenGameplay(type);
        Frames(1);
        Economy()->Workshop.CashKillMultiplier = 2;
        Economy()->Workshop.CrownsKillBonusMultiplier = 3;
        auto* user = ControllerManager::Instance->UserController;
        // Profile crowns can carry over from the loop's first round, so they are compared with a
        // starting value; the run's own Crown starts at 0.
        const BigAmount profileCrowns = user->GetCrown();
        Level* level = GameController::Instance->LevelController->CurrentLevel();
        ASSERT_NE(level, nullptr);
        ASSERT_FALSE(level->Characters.empty());
        Character* enemy = level->Characters[0].Get();
        const BigAmount gold = World()->Gold;
        enemy->Die();
        EXPECT_EQ(World()->Gold, gold + enemy->MaxHealth * BigAmount(2));
        const BigAmount crowns = type == GameType::Default ? BigAmount(3) : BigAmount(0);
        EXPECT_EQ(World()->Crown, crowns);
        EXPECT_EQ(user->GetCrown(), profileCrowns + crowns);
        // Damage turns into crowns one for one, without the kill multiplier: 3 + 10 = 13 in the
        // default run, 0 + 10 = 10 in the boss event.
        World()->OnTankHitDamage(BigAmount(10));
        EXPECT_EQ(World()->Crown, crowns + BigAmount(10)) << "tank hits pay in every run";
    }
}

TEST_F(WorldControllerTest, LevelClearPaysTheBonusWithInterest) {
    OpenGameplay();
    Economy()->Workshop.CashLevelBonusMultiplier = 50;
    Economy()->Workshop.InterestPerLevel = 10;
    Economy()->Workshop.CrownsLevelBonus = 4;
    World()->SetGold(BigAmount(100));
    GameController::Instance->LevelController->LevelCompleted.Raise();
    EXPECT_NEAR(World()->Gold.ToDouble(), 165.0, 1e-9);
    EXPECT_EQ(World()->Crown, BigAmount(4));
}

TEST_F(WorldControllerTest, UnlockPricesAndPurchases) {
    OpenGameplay();
    using R = WorldController::PurchaseResult;
    World()->SetGold(BigAmount(2499));
    EXPECT_EQ(World()->AddNewUnit(1), R::NotEnough);
    EXPECT_EQ(World()->GetWorldModel().UnitModels.size(), 1u);
    World()->SetGold(BigAmount(1000000));
    EXPECT_EQ(World()->GetNewUnitCost(), BigAmount(2500));
    EXPECT_EQ(World()->AddNewUnit(1), R::Success);
    EXPECT_EQ(World()->Gold, BigAmount(1000000 - 2500));
    EXPECT_EQ(World()->GetNewUnitCost(), BigAmount(25000));
    EXPECT_EQ(World()->AddNewUnit(1), R::UnknownUnit) << "a kind joins once";
    EXPECT_EQ(World()->AddNewUnit(2), R::Success);
    EXPECT_EQ(World()->GetNewUnitCost(), BigAmount(250000));
    EXPECT_EQ(World()->GetUnitOrder(2), 2);
    EXPECT_EQ(LivingHomeUnits(1), 1);

    std::vector<std::pair<int, UpgradeType>> upgraded;
    auto sub =
        WorldController::UnitUpgraded.Subscribe([&](int id, UpgradeType t) { upgraded.emplace_back(id, t); });
    const BigAmount before = World()->Gold;
    const BigAmount cost = World()->GetUpgradeCost(0, UpgradeType::Power);
    EXPECT_EQ(World()->BuyUpgrade(0, UpgradeType::Power), R::Success);
    EXPECT_EQ(World()->Gold, before - cost);
    EXPECT_EQ(World()->GetUpgradeLevel(0, UpgradeType::Power), 1);
    EXPECT_EQ(World()->BuyUpgrade(0, UpgradeType::Unit), R::Success);
    EXPECT_EQ(LivingHomeUnits(0), 2);
    EXPECT_EQ(World()->BuyUpgrade(4, UpgradeType::Health), R::UnknownUnit);
    EXPECT_EQ(upgraded,
              (std::vector<std::pair<int, UpgradeType>>{{0, UpgradeType::Power}, {0, UpgradeType::Unit}}));
    Economy()->Workshop.MaxUnitCount = 4;
    EXPECT_EQ(World()->BuyUpgrade(0, UpgradeType::Unit), R::ArmyFull);
    World()->SetGold(BigAmount(0));
    EXPECT_EQ(World()->BuyUpgrade(0, UpgradeType::Power), R::NotEnough);
    GameController::Instance->ChangeState(GameState::EndGame);
    EXPECT_EQ(World()->BuyUpgrade(0, UpgradeType::Power), R::RunEnded);
}

TEST_F(WorldControllerTest, SavesReachTheDiskAtMostEveryThreeSeconds) {
    MemoryKeyValueStore* store = Store.get();
    OpenGameplay();
    Frames(1);
    EXPECT_FALSE(World()->IsSavePending()) << "the first save is flushed at once";
    const int flushes = store->FlushCount();
    const double flushedAt = World()->LastFlushTime();
    World()->SetGold(BigAmount(10));
    Seconds(1.0f);
    World()->SetGold(BigAmount(20));
    Seconds(1.5f);
    EXPECT_EQ(store->FlushCount(), flushes);
    EXPECT_TRUE(World()->IsSavePending());
    Seconds(0.6f);
    EXPECT_EQ(store->FlushCount(), flushes + 1);
    EXPECT_NEAR(World()->LastFlushTime() - flushedAt, 3.0, 2 * FRAME_SECONDS);
    auto stored = WorldModel::FromJson(store->Flushed().at("world"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Gold, BigAmount(20));
}
