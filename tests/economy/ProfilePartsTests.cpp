// The profile's plain parts on their own (wallet, workshop, cards, potions, events, statistics),
// the currency-keyed balance operations of the profile owner, and stored profiles of earlier builds,
// which must read and write back byte for byte.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "economy/CardCollection.h"
#include "economy/Currency.h"
#include "economy/EventProgress.h"
#include "economy/HashStringHelper.h"
#include "economy/PersistenceSettings.h"
#include "economy/PlayStatistics.h"
#include "economy/PotionLevels.h"
#include "economy/StoreHash.h"
#include "economy/User.h"
#include "economy/UserController.h"
#include "economy/Wallet.h"
#include "economy/WorkshopProgress.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/time/Time.h"

namespace {
// Every stored field away from its fresh-profile default, in the stored order.
const char* FULL_PROFILE =
    R"({"UserId":"u1","AuthId":"a2","Password":"p3","Nickname":"Guest4821","Gold":17,"SessionCount":9,"Level":12,"IsFirstSession":true,"FirstOpenVersion":18,"IsRateUsSubmitted":true,"AdRevenue":0.25,"IsTrackingAllowed":true,"HasConsentIOS14":false,"RegisterTime":1699990000,"IsUserInGame":true,"Country":"DE","CountryName":"Germany","InterstitialCount":3,"RewardedCount":4,"TotalRevenue":1.5,"IAPRevenue":4.99,"SessionEndTime":1699999000,"IsRemoteConfigFetchedInFirstSession":true,"RemoteConfigKeys":["k"],"Gem":75,"IsRemoteConfigCached":true,"IsCloudLevelsDownloaded":true,"IsStarterPackBought":true,"IsEpicPackBought":true,"IsRemoveAdsBought":true,"IsGameSpeedBought":true,"IsGameSpeedX3Bought":true,"Crown":{"mantissa":4.5,"exponent":21},"WorkshopLevelDictionary":{"_serializedList":[{"Key":"Power","Value":3},{"Key":"AttackSpeed","Value":0}]},"UnlockedWorkshopGroups":["Attack Basics","Defense Basics"],"RunCount":8,"CardCountDictionary":{"_serializedList":[{"Key":"Health","Value":5},{"Key":"Power","Value":1}]},"SelectedCardList":["Health","None"],"UnlockedSlotCount":2,"HighestEpisode":3,"CurrentEpisode":2,"EpisodeHighestLevels":[30,30,7],"EpisodeAttemptCounts":[4,2,1],"GameSpeedRemainingTime":120,"IsRateUsEpisode2Requested":true,"IsRateUsLevel15Requested":true,"IsRateUsEpisode1Requested":true,"RewardedGemWatchCount":2,"DailyFreeGemClaimTime":1700000500,"IsWorkshopTutorialCompleted":true,"IsCardTutorialCompleted":true,"IsUnitTutorialCompleted":true,"IsEventsTutorialCompleted":true,"DailyTaskStartTime":1699995000,"FinishedDailyTaskCount":2,"DailyTasks":[3,0,8,9,6],"DailyTaskProgresses":[{"CurrentValue":{"mantissa":2.0,"exponent":0},"TargetValue":{"mantissa":5.0,"exponent":0},"IsClaimed":true}],"Ticket":6,"EventDungeonLevel":4,"EventBossLevel":2,"HasEventBossFreeJoin":true,"HasEventDungeonFreeJoin":true,"LastJoinedEventBossId":"boss-19670","LastJoinedEventDungeonId":"dungeon-19671","HighestEventBossTier":2,"HighestEventDungeonTier":3,"CurrentEventBossTier":2,"CurrentEventDungeonTier":3,"HighestEventDungeonLevels":[10,10,4],"HighestEventBossLevels":[10,2],"Potion":{"mantissa":1.2345,"exponent":3},"PotionUpgradeLevelsDictionary":{"_serializedList":[{"Key":"WarriorPower","Value":4},{"Key":"ArcherPower","Value":1}]},"GrantedTransactionIds":["GPA.1234"]})";

// A profile as the game stored it before its record was made of parts (an autoplayed first
// session), with the hash it was stored under.
const char* EARLIER_PROFILE =
    R"({"UserId":"","AuthId":"","Password":"","Nickname":"","Gold":0,"SessionCount":1,"Level":11,"IsFirstSession":true,"FirstOpenVersion":20,"IsRateUsSubmitted":false,"AdRevenue":0.0,"IsTrackingAllowed":false,"HasConsentIOS14":true,"RegisterTime":1799096664,"IsUserInGame":true,"Country":"unknown","CountryName":"Unknown","InterstitialCount":0,"RewardedCount":0,"TotalRevenue":0.0,"IAPRevenue":0.0,"SessionEndTime":-1,"IsRemoteConfigFetchedInFirstSession":false,"RemoteConfigKeys":[],"Gem":0,"IsRemoteConfigCached":false,"IsCloudLevelsDownloaded":false,"IsStarterPackBought":false,"IsEpicPackBought":false,"IsRemoveAdsBought":false,"IsGameSpeedBought":false,"IsGameSpeedX3Bought":false,"Crown":{"mantissa":1.26,"exponent":2},"WorkshopLevelDictionary":{"_serializedList":[{"Key":"Power","Value":0},{"Key":"AttackSpeed","Value":0},{"Key":"Health","Value":0},{"Key":"HealthRegen","Value":0},{"Key":"CashKillBonus","Value":0},{"Key":"CashLevelBonus","Value":0}]},"UnlockedWorkshopGroups":["Attack Basics","Defense Basics","Utility Basics"],"RunCount":1,"CardCountDictionary":{"_serializedList":[]},"SelectedCardList":["None"],"UnlockedSlotCount":1,"HighestEpisode":1,"CurrentEpisode":1,"EpisodeHighestLevels":[1],"EpisodeAttemptCounts":[1],"GameSpeedRemainingTime":0,"IsRateUsEpisode2Requested":false,"IsRateUsLevel15Requested":false,"IsRateUsEpisode1Requested":false,"RewardedGemWatchCount":0,"DailyFreeGemClaimTime":-1,"IsWorkshopTutorialCompleted":false,"IsCardTutorialCompleted":false,"IsUnitTutorialCompleted":false,"IsEventsTutorialCompleted":false,"DailyTaskStartTime":1799096664,"FinishedDailyTaskCount":0,"DailyTasks":[3,0,6,9,7],"DailyTaskProgresses":[{"CurrentValue":{"mantissa":1.1,"exponent":1},"TargetValue":{"mantissa":2.9,"exponent":1},"IsClaimed":false},{"CurrentValue":{"mantissa":0.0,"exponent":0},"TargetValue":{"mantissa":5.0,"exponent":0},"IsClaimed":false},{"CurrentValue":{"mantissa":0.0,"exponent":0},"TargetValue":{"mantissa":1.3009424397506806,"exponent":3},"IsClaimed":false},{"CurrentValue":{"mantissa":0.0,"exponent":0},"TargetValue":{"mantissa":1.0,"exponent":1},"IsClaimed":false},{"CurrentValue":{"mantissa":0.0,"exponent":0},"TargetValue":{"mantissa":6.399381059550086,"exponent":1},"IsClaimed":false}],"Ticket":0,"EventDungeonLevel":0,"EventBossLevel":0,"HasEventBossFreeJoin":false,"HasEventDungeonFreeJoin":false,"LastJoinedEventBossId":"","LastJoinedEventDungeonId":"","HighestEventBossTier":1,"HighestEventDungeonTier":1,"CurrentEventBossTier":1,"CurrentEventDungeonTier":1,"HighestEventDungeonLevels":[0],"HighestEventBossLevels":[0],"Potion":{"mantissa":0.0,"exponent":0},"PotionUpgradeLevelsDictionary":{"_serializedList":[]},"GrantedTransactionIds":[]})";
const char* EARLIER_PROFILE_HASH = "fec3c81fdd14e4af7cde572a6a926338cce3d3560106fa2d38fc2c9b5ee30efd";
}  // namespace

TEST(CurrencyTest, EveryCurrencyHasItsRowAndNamesReadBack) {
    const struct {
        Currency Kind;
        const char* Name;
        const char* Label;
        bool Whole;
    } rows[] = {{Currency::Gold, "Gold", "Gold", true},
                {Currency::Gem, "Gem", "Gems", true},
                {Currency::Crown, "Crown", "Crowns", false},
                {Currency::Potion, "Potion", "Potions", false},
                {Currency::Ticket, "Ticket", "Tickets", true}};
    ASSERT_EQ(std::size(rows), static_cast<size_t>(CURRENCY_COUNT));
    for (const auto& row : rows) {
        EXPECT_STREQ(Currencies::Name(row.Kind), row.Name);
        EXPECT_STREQ(Currencies::Label(row.Kind), row.Label);
        EXPECT_EQ(Currencies::IsWhole(row.Kind), row.Whole) << row.Name;
        EXPECT_EQ(Currencies::FromName(row.Name), row.Kind);
    }
    EXPECT_EQ(Currencies::All().front(), Currency::Gold);
    // The table's whole-or-big agrees with where the wallet stores each balance.
    for (Currency c : Currencies::All()) {
        Wallet wallet;
        wallet.SetBalance(c, BigAmount(0.25));
        EXPECT_EQ(wallet.Balance(c) == BigAmount(0), Currencies::IsWhole(c)) << Currencies::Name(c);
    }
    EXPECT_FALSE(Currencies::FromName("gem")) << "names are exact";
    EXPECT_FALSE(Currencies::FromName("Gems")) << "a label is not a name";
}

TEST(WalletTest, PaysByCurrency) {
    const struct {
        const char* Case;
        Currency Kind;
        BigAmount Balance;
        BigAmount Price;
        PaymentResult Result;
        BigAmount Left;
    } cases[] = {
        {"gems exactly the price", Currency::Gem, BigAmount(20), BigAmount(20), PaymentResult::Paid,
         BigAmount(0)},
        {"one gem short", Currency::Gem, BigAmount(19), BigAmount(20), PaymentResult::NotEnough,
         BigAmount(19)},
        {"a fractional price of a whole currency rounds up", Currency::Ticket, BigAmount(5), BigAmount(4.5),
         PaymentResult::Paid, BigAmount(0)},
        {"...and is not paid by the amount below it", Currency::Ticket, BigAmount(4), BigAmount(4.5),
         PaymentResult::NotEnough, BigAmount(4)},
        {"a whole price read back a hair high is still that price", Currency::Gem, BigAmount(99999),
         BigAmount::FromMantissaExponent(9.9999, 4), PaymentResult::Paid, BigAmount(0)},
        {"a price beyond any whole balance", Currency::Gem,
         BigAmount(std::numeric_limits<std::int32_t>::max()), BigAmount::FromMantissaExponent(1, 12),
         PaymentResult::NotEnough, BigAmount(std::numeric_limits<std::int32_t>::max())},
        {"a free purchase", Currency::Gold, BigAmount(0), BigAmount(0), PaymentResult::Paid, BigAmount(0)},
        {"crowns within a hair of the price pay it off", Currency::Crown, BigAmount(102400),
         BigAmount(102400.00000000002), PaymentResult::Paid, BigAmount(0)},
        {"crowns short by more than a hair", Currency::Crown, BigAmount(102399), BigAmount(102400),
         PaymentResult::NotEnough, BigAmount(102399)},
        {"big potions", Currency::Potion, BigAmount::FromMantissaExponent(3, 40),
         BigAmount::FromMantissaExponent(1, 40), PaymentResult::Paid, BigAmount::FromMantissaExponent(2, 40)},
    };
    for (const auto& c : cases) {
        Wallet wallet;
        wallet.SetBalance(c.Kind, c.Balance);
        const Wallet before = wallet;
        EXPECT_EQ(wallet.CanAfford(c.Kind, c.Price), c.Result == PaymentResult::Paid) << c.Case;
        EXPECT_EQ(wallet.Pay(c.Kind, c.Price), c.Result) << c.Case;
        EXPECT_EQ(wallet.Balance(c.Kind), c.Left) << c.Case;
        // Only the paying currency moves.
        for (Currency other : Currencies::All())
            if (other != c.Kind) {
                EXPECT_EQ(wallet.Balance(other), before.Balance(other)) << c.Case;
            }
    }
}

TEST(WalletTest, BalancesAreTheStoredFields) {
    Wallet wallet;
    wallet.Gold = 3;
    wallet.Gem = 75;
    wallet.Crown = BigAmount::FromMantissaExponent(4.5, 21);
    wallet.Ticket = 6;
    wallet.Potion = BigAmount(1234.5);
    EXPECT_EQ(wallet.Balance(Currency::Gold), BigAmount(3));
    EXPECT_EQ(wallet.Balance(Currency::Gem), BigAmount(75));
    EXPECT_EQ(wallet.Balance(Currency::Crown), BigAmount::FromMantissaExponent(4.5, 21));
    EXPECT_EQ(wallet.Balance(Currency::Ticket), BigAmount(6));
    EXPECT_EQ(wallet.Balance(Currency::Potion), BigAmount(1234.5));

    // A whole currency takes the nearest whole number, inside the 32-bit range.
    wallet.SetBalance(Currency::Gem, BigAmount(41.6));
    EXPECT_EQ(wallet.Gem, 42);
    wallet.SetBalance(Currency::Gem, BigAmount::FromMantissaExponent(1, 30));
    EXPECT_EQ(wallet.Gem, std::numeric_limits<std::int32_t>::max());
    wallet.SetBalance(Currency::Ticket, BigAmount::FromMantissaExponent(-1, 30));
    EXPECT_EQ(wallet.Ticket, std::numeric_limits<std::int32_t>::min());
    wallet.SetBalance(Currency::Crown, BigAmount(0.25));
    EXPECT_EQ(wallet.Crown, BigAmount(0.25)) << "big amounts keep their fraction";
}

TEST(ProfilePartsTest, WorkshopUnlockKeepsLevelsAlreadyHeld) {
    WorkshopProgress workshop;
    workshop.WorkshopLevelDictionary.Set("Power", 7);
    EXPECT_TRUE(workshop.UnlockGroup("Attack Basics", {"Power", "AttackSpeed"}));
    EXPECT_EQ(workshop.WorkshopLevel("Power"), 7) << "unlocking never takes a level away";
    EXPECT_EQ(workshop.WorkshopLevel("AttackSpeed"), 0);
    EXPECT_TRUE(workshop.WorkshopLevelDictionary.Contains("AttackSpeed"));
    EXPECT_FALSE(workshop.UnlockGroup("Attack Basics", {"Health"})) << "a group unlocks once";
    EXPECT_FALSE(workshop.WorkshopLevelDictionary.Contains("Health"));
    EXPECT_EQ(workshop.UnlockedWorkshopGroups, (std::vector<std::string>{"Attack Basics"}));
    EXPECT_EQ(workshop.WorkshopLevel("Lasers"), 0);
}

TEST(ProfilePartsTest, CardSlotsAndCopies) {
    CardCollection cards;
    EXPECT_EQ(cards.FreeSlot(), 0) << "a fresh collection has one empty slot";
    EXPECT_EQ(cards.ActiveCount(), 0);
    cards.AddCopy("Power");
    cards.AddCopy("Power");
    cards.AddCopy("Health");
    EXPECT_EQ(cards.CopiesOf("Power"), 2);
    EXPECT_TRUE(cards.Owns("Health"));
    EXPECT_FALSE(cards.Owns("Range"));
    EXPECT_EQ(cards.CardCountDictionary.Entries().front().first, "Power") << "first drawn first";
    cards.SelectedCardList[0] = "Health";
    cards.AddSlot();
    EXPECT_EQ(cards.UnlockedSlotCount, 2);
    EXPECT_EQ(cards.SelectedCardList, (std::vector<std::string>{"Health", "None"}));
    EXPECT_EQ(cards.SlotOf("Health"), 0);
    EXPECT_EQ(cards.SlotOf("Power"), -1);
    EXPECT_EQ(cards.FreeSlot(), 1);
    EXPECT_EQ(cards.ActiveCount(), 1);
}

TEST(ProfilePartsTest, PotionLevelsStartAtOneAndKeepTheirOrder) {
    PotionLevels potions;
    EXPECT_EQ(potions.RaisePotionLevel("ArcherPower"), 1);
    EXPECT_EQ(potions.RaisePotionLevel("WarriorPower"), 1);
    EXPECT_EQ(potions.RaisePotionLevel("ArcherPower"), 2);
    EXPECT_EQ(potions.PotionLevel("ArcherPower"), 2);
    EXPECT_FALSE(potions.HasPotionLevel("HealerPower"));
    EXPECT_EQ(potions.PotionUpgradeLevelsDictionary.Entries().front().first, "ArcherPower");
}

TEST(ProfilePartsTest, EventBestStageFollowsTheHighestTier) {
    const struct {
        const char* Case;
        std::int32_t Tier;
        std::vector<std::int32_t> Stages;
        std::int32_t Best;
    } cases[] = {
        {"first tier", 1, {6}, 6},
        {"third tier", 3, {10, 10, 4}, 4},
        {"a tier the list has not reached", 3, {10}, 0},
        {"a tier below 1", 0, {10}, 0},
    };
    for (const auto& c : cases) {
        EventProgress events;
        events.HighestEventDungeonTier = c.Tier;
        events.HighestEventDungeonLevels = c.Stages;
        EXPECT_EQ(events.BestStage(EventTypeEnum::Dungeon), c.Best) << c.Case;
        EXPECT_EQ(events.BestStage(EventTypeEnum::Boss), 0) << c.Case << ": the boss event has its own list";
    }
    EventProgress events;
    events.EventBossLevel = 3;
    events.HasEventDungeonFreeJoin = true;
    EXPECT_EQ(events.Stage(EventTypeEnum::Boss), 3);
    EXPECT_EQ(events.Stage(EventTypeEnum::Dungeon), 0);
    EXPECT_TRUE(events.HasFreeJoin(EventTypeEnum::Dungeon));
    EXPECT_FALSE(events.HasFreeJoin(EventTypeEnum::Boss));
}

TEST(ProfilePartsTest, EpisodeRecordsAreRepairedIntoRange) {
    const struct {
        const char* Case;
        std::int32_t Highest, Current;
        std::vector<std::int32_t> Levels, Attempts;
        std::int32_t WantHighest, WantCurrent;
        std::vector<std::int32_t> WantLevels, WantAttempts;
        size_t Repairs;
    } cases[] = {
        {"in range", 2, 1, {30, 4}, {3, 1}, 2, 1, {30, 4}, {3, 1}, 0},
        {"no episode reached", 0, 0, {1}, {1}, 1, 1, {1}, {1}, 2},
        {"current past the highest", 2, 5, {30, 4}, {3, 1}, 2, 2, {30, 4}, {3, 1}, 1},
        {"lists too short", 3, 3, {30}, {}, 3, 3, {30, 1, 1}, {1, 1, 1}, 2},
        {"longer lists are kept", 1, 1, {30, 9}, {2, 2}, 1, 1, {30, 9}, {2, 2}, 0},
    };
    for (const auto& c : cases) {
        PlayStatistics statistics;
        statistics.HighestEpisode = c.Highest;
        statistics.CurrentEpisode = c.Current;
        statistics.EpisodeHighestLevels = c.Levels;
        statistics.EpisodeAttemptCounts = c.Attempts;
        EXPECT_EQ(statistics.RepairEpisodes().size(), c.Repairs) << c.Case;
        EXPECT_EQ(statistics.HighestEpisode, c.WantHighest) << c.Case;
        EXPECT_EQ(statistics.CurrentEpisode, c.WantCurrent) << c.Case;
        EXPECT_EQ(statistics.EpisodeHighestLevels, c.WantLevels) << c.Case;
        EXPECT_EQ(statistics.EpisodeAttemptCounts, c.WantAttempts) << c.Case;
        EXPECT_TRUE(statistics.RepairEpisodes().empty())
            << c.Case << ": a repaired record needs no second repair";
    }
}

TEST(StoredProfileTest, EveryFieldReadsAndWritesBackByteForByte) {
    std::optional<User> user = User::FromJson(FULL_PROFILE);
    ASSERT_TRUE(user);
    // Each part got its fields.
    EXPECT_EQ(user->Gem, 75);
    EXPECT_EQ(user->Balance(Currency::Crown), BigAmount::FromMantissaExponent(4.5, 21));
    EXPECT_EQ(user->WorkshopLevel("Power"), 3);
    EXPECT_EQ(user->CopiesOf("Health"), 5);
    EXPECT_EQ(user->PotionLevel("WarriorPower"), 4);
    EXPECT_EQ(user->BestStage(EventTypeEnum::Dungeon), 4);
    EXPECT_EQ(user->EpisodeAttemptCounts, (std::vector<std::int32_t>{4, 2, 1}));
    EXPECT_EQ(user->Nickname, "Guest4821");
    // Written back in the same order with the same values, so its hash is the same.
    EXPECT_EQ(user->ToJson(), FULL_PROFILE);
    EXPECT_NE(User{}.ToJson(), FULL_PROFILE);
}

class EarlierStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok);
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
        Time::Reset();
        Log::SetConsole(false);
    }
    void TearDown() override {
        if (Object) GameObject::DestroyImmediate(Object);
        KeyValueStore::SetInstance(nullptr);
    }
    std::shared_ptr<MemoryKeyValueStore> Store;
    GameObject* Object = nullptr;
};

TEST_F(EarlierStoreTest, AProfileStoredBeforeOpensUnchanged) {
    ASSERT_EQ(HashStringHelper::GetSaveHash(EARLIER_PROFILE), EARLIER_PROFILE_HASH)
        << "the stored text and its hash as the earlier build wrote them";
    Store->Set(UserController::USER_KEY, EARLIER_PROFILE);
    Store->Set(UserController::USER_HASH_KEY, EARLIER_PROFILE_HASH);
    Object = GameObject::Create("UserController");
    auto* users = Object->AddComponent<UserController>();
    users->InitUser();
    // The hash matched: the stored progress is there, not a fresh profile.
    EXPECT_EQ(users->GetLevel(), 11);
    EXPECT_EQ(users->GetBalance(Currency::Crown), users->GetCrown());
    EXPECT_GT(users->GetCrown(), BigAmount(0));
    EXPECT_EQ(users->GetUnlockedWorkshopGroups().size(), 3u);
    // Read and written back, the record is the same text; saved by the controller, it differs only by
    // the first-session flag that loading a second session clears.
    std::optional<User> read = User::FromJson(EARLIER_PROFILE);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ToJson(), EARLIER_PROFILE);
    users->SaveCurrentUser(false);
    std::string expected = EARLIER_PROFILE;
    const std::string flag = "\"IsFirstSession\":true";
    expected.replace(expected.find(flag), flag.size(), "\"IsFirstSession\":false");
    EXPECT_EQ(*Store->Get(UserController::USER_KEY), expected);
    EXPECT_EQ(*Store->Get(UserController::USER_HASH_KEY), HashStringHelper::GetSaveHash(expected));
}

TEST_F(EarlierStoreTest, BalanceChangesAnnounceTheirCurrencyThenItsNamedEvent) {
    Object = GameObject::Create("UserController");
    auto* users = Object->AddComponent<UserController>();
    users->InitUser();
    std::vector<std::string> heard;
    auto any = users->CurrencyChanged.Subscribe(
        [&](Currency c) { heard.push_back(std::string("changed:") + Currencies::Name(c)); });
    auto gem = UserController::GemChanged.Subscribe([&] { heard.push_back("GemChanged"); });
    auto crown = UserController::CrownChanged.Subscribe([&] { heard.push_back("CrownChanged"); });
    auto potion = UserController::PotionChanged.Subscribe([&] { heard.push_back("PotionChanged"); });
    auto ticket = UserController::TicketChanged.Subscribe([&] { heard.push_back("TicketChanged"); });
    auto gold = UserController::GoldUpdated.Subscribe(
        [&](std::int32_t value) { heard.push_back("GoldUpdated:" + std::to_string(value)); });

    users->SetBalance(Currency::Gem, BigAmount(30));
    users->SetTicket(2);
    users->SetBalance(Currency::Gold, BigAmount(12));
    EXPECT_EQ(heard, (std::vector<std::string>{"GemChanged", "changed:Gem", "TicketChanged", "changed:Ticket",
                                               "GoldUpdated:12", "changed:Gold"}))
        << "the named event is raised from the signal, before the other listeners";

    heard.clear();
    EXPECT_EQ(users->Pay(Currency::Gem, BigAmount(31)), PaymentResult::NotEnough);
    EXPECT_TRUE(heard.empty()) << "a refused payment announces nothing";
    EXPECT_EQ(users->GetGem(), 30);
    EXPECT_EQ(users->Pay(Currency::Gem, BigAmount(30)), PaymentResult::Paid);
    EXPECT_EQ(users->GetGem(), 0);
    EXPECT_EQ(User::FromJson(*Store->Get(UserController::USER_KEY))->Gem, 0)
        << "stored before it is announced";
    EXPECT_EQ(heard, (std::vector<std::string>{"GemChanged", "changed:Gem"}));
}

TEST_F(EarlierStoreTest, GoldIsStoredWithoutAFlushAndTheOtherCurrenciesAskForOne) {
    Object = GameObject::Create("UserController");
    auto* users = Object->AddComponent<UserController>();
    users->InitUser();
    ASSERT_FALSE(users->IsFlushPending());
    users->SetBalance(Currency::Gold, BigAmount(5));
    EXPECT_FALSE(users->IsFlushPending());
    EXPECT_EQ(User::FromJson(*Store->Get(UserController::USER_KEY))->Gold, 5) << "stored all the same";
    users->SetBalance(Currency::Potion, BigAmount(1.5));
    EXPECT_TRUE(users->IsFlushPending());
    EXPECT_EQ(users->GetPotion(), BigAmount(1.5));
}
