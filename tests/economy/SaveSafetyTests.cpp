// Stored records that are damaged or hostile: the previous generation is restored, the refused text
// kept aside, a line written for the player; sizes, depths, counters and levels stay within bounds.

#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "economy/BigAmount.h"
#include "economy/BigAmountJson.h"
#include "economy/GameResources.h"
#include "economy/HashStringHelper.h"
#include "economy/PersistenceSettings.h"
#include "economy/StoreHash.h"
#include "economy/User.h"
#include "economy/UserBounds.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"

namespace {

// Checks that a damaged or extreme stored record neither destroys progress nor breaks the game's
// limits. Most tests write generations through StoreHash, overwrite the current one with bad text
// and then let a new UserController load it; others call the JSON reader, BigAmount and UserBounds
// directly. A save becomes the previous generation when the first write after its flush replaces
// it, so the order of writes and flushes decides what can be restored. Log capture stays on during
// each test because the messages are part of what is checked.
class SaveSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok);
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
        Time::Reset();
        WallClock::SetUtcNow(1700000000);
        Log::SetConsole(false);
        Log::SetCapture(true);
        Log::ClearCaptured();
    }
    void TearDown() override {
        for (auto* o : Objects) GameObject::DestroyImmediate(o);
        KeyValueStore::SetInstance(nullptr);
        WallClock::UseDeviceClock();
        Log::SetCapture(false);
    }
    UserController* MakeController() {
        auto* object = GameObject::Create("UserController");
        Objects.push_back(object);
        auto* controller = object->AddComponent<UserController>();
        controller->InitUser();
        return controller;
    }
    /// Two flushed saves: crowns 100, then crowns 200.
    void TwoFlushedGenerations() {
        User first;
        first.Crown = BigAmount(100);
        // A session count above 0 lets a test tell a restored profile from a fresh one, which
        // counts as a first session.
        first.SessionCount = 3;
        ASSERT_TRUE(StoreHash::Write(*Store, "current_user", "current_user_hash", first.ToJson()));
        // Without this flush the second write would count as the same generation, and crowns 100
        // would not be kept as the previous save.
        ASSERT_TRUE(Store->Flush());
        User second = first;
        second.Crown = BigAmount(200);
        ASSERT_TRUE(StoreHash::Write(*Store, "current_user", "current_user_hash", second.ToJson()));
        ASSERT_TRUE(Store->Flush());
    }
    /// Replaces the current profile text, with its hash recomputed (the salt ships with the game) or not.
    void PutCurrent(const std::string& text, bool rehash) {
        // Set bypasses StoreHash::Write, so the damaged text replaces only the current generation
        // and the previous one stays as it was.
        Store->Set("current_user", text);
        if (rehash) Store->Set("current_user_hash", HashStringHelper::GetSaveHash(text));
        ASSERT_TRUE(Store->Flush());
    }
    // Searches for a fragment inside the captured lines, so a test need not repeat the whole
    // message.
    static bool Logged(const std::string& part) {
        for (const std::string& line : Log::Captured())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<MemoryKeyValueStore> Store;
    std::vector<GameObject*> Objects;
};

TEST_F(SaveSafetyTest, EachWriteKeepsTheGenerationOfThePreviousFlush) {
    TwoFlushedGenerations();
    // Saves between flushes do not move the generations on: the previous one is still crowns 100.
    User third;
    third.Crown = BigAmount(300);
    // The first write after the flush moves crowns 200 to the previous generation. The write of
    // 400 comes without a flush between, so 200 stays there and 300 is never kept.
    StoreHash::Write(*Store, "current_user", "current_user_hash", third.ToJson());
    third.Crown = BigAmount(400);
    StoreHash::Write(*Store, "current_user", "current_user_hash", third.ToJson());
    const auto previous = StoreHash::ReadPrevious(*Store, "current_user");
    ASSERT_EQ(previous.Outcome, StoreHash::Status::Verified);
    EXPECT_EQ(User::FromJson(previous.Text)->Crown, BigAmount(200));
    EXPECT_TRUE(StoreHash::Matches(previous.Text, Store->GetString("current_user_previous_hash")));
}

TEST_F(SaveSafetyTest, DamagedProfileRestoresThePreviousGeneration) {
    User second;
    second.Crown = BigAmount(200);
    second.SessionCount = 3;
    const std::string good = second.ToJson();
    std::string flipped = good;
    flipped[flipped.find("\"Nickname\"") + 2] ^= 0x01;
    std::string wrongType = good;
    wrongType.replace(wrongType.find("\"Gem\":0"), 7, "\"Gem\":\"0\"");
    std::string tooBig = good;
    tooBig.replace(tooBig.find("\"Gem\":0"), 7, "\"Gem\":4294967296");
    std::string notANumber = good;
    notANumber.replace(notANumber.find("\"mantissa\":2.0"), 14, "\"mantissa\":NaN");
    std::string overflow = good;
    overflow.replace(overflow.find("\"AdRevenue\":0.0"), 15, "\"AdRevenue\":1e400");
    std::string deep = good;
    deep.replace(deep.find("\"Nickname\":\"\""), 13,
                 "\"Nickname\":" + std::string(100000, '[') + std::string(100000, ']'));
    std::string huge = good;
    huge.replace(huge.find("\"Nickname\":\"\""), 13, "\"Nickname\":\"" + std::string(10 << 20, 'x') + "\"");

    struct Case {
        const char* Name;
        std::string Text;
        bool Rehash;
    };
    const std::vector<Case> cases = {
        {"one flipped byte", flipped, false},
        {"truncated", good.substr(0, good.size() - 9), false},
        {"wrong-typed field", wrongType, true},
        {"2^32 in an integer", tooBig, true},
        {"NaN in a mantissa", notANumber, true},
        {"1e400", overflow, true},
        {"100000 nested arrays", deep, true},
        {"10 MB nickname", huge, true},
        {"a value with a NUL byte", std::string("{\"Gem\":1\0}", 10), true},
        // Hash-valid, and read field by field would be a brand-new player.
        {"an empty object", "{}", true},
        {"an object of no profile field", "{\"Potion\":{\"mantissa\":1,\"exponent\":0},\"x\":1}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyValueStore::ResetSaveProblems();
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
        TwoFlushedGenerations();
        PutCurrent(c.Text, c.Rehash);
        Log::ClearCaptured();
        auto* users = MakeController();
        EXPECT_EQ(users->GetCrown(), BigAmount(100));
        EXPECT_FALSE(users->IsFirstSession());
        EXPECT_TRUE(Logged("the save before it was restored"));
        // The save notice strip tells the player too.
        EXPECT_NE(KeyValueStore::LastSaveProblem().find("the save before it was restored"),
                  std::string::npos);
        EXPECT_EQ(Store->GetString("current_user_rejected"), c.Text);
        // The next save and flush keep both the restored profile and the refused text.
        users->SetGem(7);
        ASSERT_TRUE(Store->Flush());
        const auto read = StoreHash::Read(*Store, "current_user", "current_user_hash");
        ASSERT_TRUE(read.HasText());
        EXPECT_EQ(User::FromJson(read.Text)->Gem, 7);
        EXPECT_EQ(User::FromJson(StoreHash::ReadPrevious(*Store, "current_user").Text)->Crown,
                  BigAmount(100));
        EXPECT_EQ(Store->GetString("current_user_rejected"), c.Text);
    }
}

TEST_F(SaveSafetyTest, WithNoGoodGenerationTheProfileStartsFreshAndSaysSo) {
    User only;
    only.Gem = 50;
    // Only one save is written, so there is no previous generation to restore when it is damaged.
    StoreHash::Write(*Store, "current_user", "current_user_hash", only.ToJson());
    ASSERT_TRUE(Store->Flush());
    std::string tampered = only.ToJson();
    tampered.replace(tampered.find("\"Gem\":50"), 8, "\"Gem\":99");
    PutCurrent(tampered, false);
    auto* users = MakeController();
    EXPECT_EQ(users->GetGem(), 0);
    EXPECT_TRUE(users->IsFirstSession());
    EXPECT_TRUE(Logged("could not be read"));
    EXPECT_EQ(Store->GetString("current_user_rejected"), tampered);
    // A damaged previous generation is no fallback either.
    Store->Set("current_user", tampered);
    // An empty object would load as a profile with default fields, so it is the hash that must
    // keep it from being used.
    Store->Set("current_user_previous", "{}");
    Store->Set("current_user_previous_hash", "00");
    Log::ClearCaptured();
    users = MakeController();
    EXPECT_EQ(users->GetGem(), 0);
    EXPECT_TRUE(Logged("the earlier save does not match its hash"));
}

TEST_F(SaveSafetyTest, BoundedJsonRefusesDepthAndSizeAndLogsIt) {
    nlohmann::ordered_json out;
    std::string error;
    // 64 levels are the deepest accepted nesting and 65 the first refused, so the two calls fix
    // the limit from both sides.
    EXPECT_TRUE(BoundedJson::Parse(std::string(64, '[') + std::string(64, ']'), out, "test", &error));
    EXPECT_FALSE(BoundedJson::Parse(std::string(65, '[') + std::string(65, ']'), out, "test", &error));
    EXPECT_NE(error.find("nested deeper than 64"), std::string::npos);
    EXPECT_TRUE(Logged("test: JSON refused"));
    // Brackets inside strings (escaped quotes too) are text, not nesting.
    EXPECT_TRUE(BoundedJson::Parse("{\"a\":\"\\\"" + std::string(500, '[') + "\"}", out, "test"));
    EXPECT_FALSE(
        BoundedJson::Parse(std::string(BoundedJson::RECORD_MAX_BYTES + 1, ' '), out, "test", &error));
    // Blank text is not valid JSON either, so the message is checked to show that the size was the
    // reason.
    EXPECT_NE(error.find("above the limit"), std::string::npos);
    EXPECT_FALSE(BoundedJson::Parse("{\"a\":", out, "test", &error));
    EXPECT_EQ(error, "not valid JSON");
    // The amount reader and the stored amount go through the same limits.
    BigAmount amount;
    EXPECT_FALSE(TryParseBigAmountJson(std::string(100000, '[') + std::string(100000, ']'), amount));
}

TEST_F(SaveSafetyTest, ExponentsNearTheInt64LimitsStayDefined) {
    // Found by fuzzing: each of these overflowed in normalisation, addition or negation.
    BigAmount low;
    // Normalising -0.99 to -9.9 lowers the exponent by one, which would run below the smallest
    // int64 value. The result is clamped to -MAX_EXPONENT.
    ASSERT_TRUE(TryParseBigAmountJson(R"({"mantissa":-0.99,"exponent":-9223372036854775808})", low));
    EXPECT_EQ(low.Exponent(), -BigAmount::MAX_EXPONENT);
    BigAmount high = BigAmount::FromMantissaExponent(9.9, INT64_MAX);
    EXPECT_EQ(high.Exponent(), BigAmount::MAX_EXPONENT);
    const BigAmount values[] = {low, high, -low, -high, BigAmount(1), BigAmount::PowerOfTen(INT64_MIN)};
    // Six values give 36 ordered pairs, and five results each make 180 checks, including a value
    // minus itself and products whose exponents add up past the limit.
    for (const BigAmount& a : values)
        for (const BigAmount& b : values) {
            for (const BigAmount& r : {a + b, a - b, a * b, a / b, -(a - b)}) {
                EXPECT_TRUE(std::isfinite(r.Mantissa()));
                EXPECT_LE(r.Exponent(), BigAmount::MAX_EXPONENT);
                EXPECT_GE(r.Exponent(), -BigAmount::MAX_EXPONENT);
            }
        }
    // The two exponents are so far apart that the smaller amount cannot change the larger one, and
    // the sum must equal it exactly.
    EXPECT_EQ(high + low, high);
    EXPECT_EQ(low - high, -high);
}

TEST_F(SaveSafetyTest, CountersSaturateInsteadOfWrapping) {
    User user;
    // One more than INT_MAX is undefined for a signed int, so the increments have to stop at the
    // limit before adding.
    user.SessionCount = INT_MAX;
    user.RunCount = INT_MAX;
    user.CurrentEpisode = INT_MAX;
    user.HighestEpisode = INT_MAX;
    StoreHash::Write(*Store, "current_user", "current_user_hash", user.ToJson());
    auto* users = MakeController();
    users->IncreaseSessionCount();
    users->IncreaseRunCount();
    EXPECT_EQ(users->GetCurrentUser().SessionCount, INT_MAX);
    EXPECT_EQ(users->GetRunCount(), INT_MAX);
    // Episodes are clamped on load, so the menu's "next episode" cannot wrap either.
    EXPECT_EQ(users->GetCurrentEpisode(), UserBounds::MAX_EPISODE);
    // The setter clamps as well, at both ends: one past the maximum stays at the maximum, and -5
    // becomes 1.
    users->SetCurrentEpisode(users->GetCurrentEpisode() + 1);
    EXPECT_EQ(users->GetCurrentEpisode(), UserBounds::MAX_EPISODE);
    users->SetCurrentEpisode(-5);
    EXPECT_EQ(users->GetCurrentEpisode(), 1);
}

TEST_F(SaveSafetyTest, StoredProfileIsBoundToTheCatalogue) {
    GameResources resources;
    ASSERT_TRUE(resources.Load(VELMORA_SOURCE_DATA_DIR).Ok);
    User user;
    user.Nickname = std::string(500000, 'n');
    user.Nickname.replace(63, 2, "\xC3\xA9");  // a two-byte character across the cut
    user.EpisodeHighestLevels.assign(200000, 5);
    user.WorkshopLevelDictionary.Set("Power", 1000000);
    user.WorkshopLevelDictionary.Set("NoSuchUpgrade", 3);
    user.PotionUpgradeLevelsDictionary.Set("WarriorPower", INT_MAX);
    user.CardCountDictionary.Set("Power", 5000);
    user.UnlockedWorkshopGroups.assign(1000, "no such group");
    user.SelectedCardList.assign(100, "Power");
    user.DailyTasks = {1, 99};
    user.RemoteConfigKeys.assign(10, "x");
    const auto changes = UserBounds::Apply(user, &resources);
    EXPECT_FALSE(changes.empty());
    EXPECT_EQ(user.Nickname.size(), 63u);
    EXPECT_EQ(user.EpisodeHighestLevels.size(), static_cast<size_t>(UserBounds::MAX_EPISODE));
    EXPECT_EQ(*user.WorkshopLevelDictionary.Find("Power"),
              resources.GetWorkshopUpgradeData("Power")->MaxLevel);
    EXPECT_FALSE(user.WorkshopLevelDictionary.Contains("NoSuchUpgrade"));
    EXPECT_LE(*user.PotionUpgradeLevelsDictionary.Find("WarriorPower"), 1000);
    EXPECT_EQ(*user.CardCountDictionary.Find("Power"), 80);
    EXPECT_TRUE(user.UnlockedWorkshopGroups.empty());
    EXPECT_LE(user.SelectedCardList.size(), 18u);
    EXPECT_TRUE(user.DailyTasks.empty());
    EXPECT_TRUE(user.RemoteConfigKeys.empty());
    // A profile the game wrote is left as it is.
    User fresh;
    fresh.Crown = BigAmount::FromMantissaExponent(4.2, 950);
    fresh.Gem = INT_MAX;
    const std::string written = fresh.ToJson();
    EXPECT_TRUE(UserBounds::Apply(fresh, &resources).empty());
    EXPECT_EQ(fresh.ToJson(), written);
}

TEST_F(SaveSafetyTest, AbsurdCurrenciesAndCountersInAHashValidProfileAreRepairedWithALogLine) {
    User absurd;
    absurd.Gem = -5;
    absurd.Ticket = -1;
    absurd.Gold = INT_MIN;
    absurd.Crown = BigAmount::FromMantissaExponent(3.0, 1000000000);
    absurd.Potion = BigAmount(-12.0);
    absurd.InterstitialCount = -7;
    absurd.GameSpeedRemainingTime = -300;
    absurd.Level = 0;
    absurd.EventBossLevel = -2;
    absurd.IAPRevenue = -4.5;
    absurd.EpisodeHighestLevels = {30, -3, 5};
    absurd.SessionCount = 3;
    PutCurrent(absurd.ToJson(), true);
    Log::ClearCaptured();
    auto* users = MakeController();
    EXPECT_EQ(users->GetGem(), 0);
    EXPECT_EQ(users->GetTicket(), 0);
    EXPECT_EQ(users->GetCrown(), BigAmount::FromMantissaExponent(3.0, UserBounds::MAX_AMOUNT_EXPONENT));
    EXPECT_EQ(users->GetPotion(), BigAmount::Zero());
    const User& user = users->GetCurrentUser();
    EXPECT_EQ(user.Gold, 0);
    EXPECT_EQ(user.InterstitialCount, 0);
    EXPECT_EQ(user.GameSpeedRemainingTime, 0);
    EXPECT_EQ(user.Level, 1);
    EXPECT_EQ(user.EventBossLevel, 0);
    EXPECT_EQ(user.IAPRevenue, 0.0);
    EXPECT_EQ(user.EpisodeHighestLevels, (std::vector<std::int32_t>{30, 0, 5}));
    EXPECT_TRUE(Logged("Stored user out of bounds, Gem: -5 brought within 0..2147483647"));
    EXPECT_TRUE(Logged("Stored user out of bounds, Crown: exponent 1000000000 brought down to 1000"));
    EXPECT_TRUE(Logged("Stored user out of bounds, Potion: a negative or unreadable amount repaired to 0"));
}

}  // namespace
