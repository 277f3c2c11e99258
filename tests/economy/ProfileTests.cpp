// The player profile: its stored text, the hash that guards it, the legacy encrypted form, the
// flush cadence and the accessors' events.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "LegacyTestCipher.h"
#include "economy/EncryptionHelper.h"
#include "economy/HashStringHelper.h"
#include "economy/PersistenceSettings.h"
#include "economy/StoreHash.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"

using nlohmann::ordered_json;

namespace {

// Runs the player profile against an in-memory key-value store and a settable clock, so that
// loading, saving, hashing and flush timing can be checked without a device. A test usually puts
// text into the store, builds a UserController that loads it, changes the profile through setters
// and reads back the store's keys or its flushed copy. The store instance, clock, settings and log
// are process-wide, so SetUp must install them before a controller exists. A second MakeController
// call in a test acts as a restart, since the new controller loads from the store again.
// CountingStore counts profile writes, which shows when a save was put off and when it was carried
// out.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok);
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
        Time::Reset();
        WallClock::SetUtcNow(1700000000);
        Log::SetConsole(false);
    }
    void TearDown() override {
        // Controllers go while the store is still installed, because one that is destroyed with a
        // write waiting puts that write into the store.
        for (auto* o : Objects) GameObject::DestroyImmediate(o);
        KeyValueStore::SetInstance(nullptr);
        WallClock::UseDeviceClock();
    }
    // Builds a controller and loads the profile through InitUser, so the store has to hold its
    // text before the call. The object is listed in Objects for TearDown; a test that destroys it
    // earlier must also take it off that list.
    UserController* MakeController() {
        auto* object = GameObject::Create("UserController");
        Objects.push_back(object);
        auto* controller = object->AddComponent<UserController>();
        controller->InitUser();
        return controller;
    }
    // Writes the text together with a fitting hash, so a load gets past the hash check and the
    // test reaches what lies behind it, such as missing or out-of-range fields.
    void StoreProfile(const std::string& text) {
        StoreHash::Write(*Store, "current_user", "current_user_hash", text);
    }

    std::shared_ptr<MemoryKeyValueStore> Store;
    std::vector<GameObject*> Objects;
};
}  // namespace

TEST_F(ProfileTest, FreshProfileStoredForm) {
    auto* users = MakeController();
    // InitUser alone leaves the store empty, so the fresh profile has to be saved before there is
    // any text to parse.
    users->SaveCurrentUser(false);
    // ordered_json keeps members in the order of the text; the plain json type would sort them by
    // name and hide a changed field order.
    ordered_json stored = ordered_json::parse(*Store->Get("current_user"));

    // Members follow the field order, first to last.
    std::vector<std::string> names;
    for (auto it = stored.begin(); it != stored.end(); ++it) names.push_back(it.key());
    // With 73 members the last index is 72, so index 71 and back() below are the final two fields.
    ASSERT_EQ(names.size(), 73u);
    EXPECT_EQ(names.front(), "UserId");
    EXPECT_EQ(names[32], "Crown");
    EXPECT_EQ(names[33], "WorkshopLevelDictionary");
    EXPECT_EQ(names[71], "PotionUpgradeLevelsDictionary");
    EXPECT_EQ(names.back(), "GrantedTransactionIds");

    EXPECT_EQ(stored["UserId"], "");
    EXPECT_EQ(stored["Country"], "unknown");
    EXPECT_EQ(stored["FirstOpenVersion"], 20);
    EXPECT_EQ(stored["SessionEndTime"], -1);
    // Comparing the dumped text, not the parsed values, also fixes the member order and the
    // written form of the numbers: 0.0 for the mantissa but 0 for the exponent.
    EXPECT_EQ(stored["Crown"].dump(), R"({"mantissa":0.0,"exponent":0})");
    EXPECT_EQ(stored["SelectedCardList"], ordered_json::array({"None"}));
    EXPECT_EQ(stored["EpisodeHighestLevels"], ordered_json::array({1}));
    EXPECT_EQ(stored["CardCountDictionary"].dump(), R"({"_serializedList":[]})");
    // The hash covers the exact stored text, so a change in spacing, order or number format alters
    // it too.
    EXPECT_EQ(*Store->Get("current_user_hash"), HashStringHelper::GetSaveHash(*Store->Get("current_user")));
}

TEST_F(ProfileTest, RoundTripKeepsEveryKindOfField) {
    User user;
    user.Nickname = "Guest1234";
    user.Gem = 75;
    // 0.125 is a power of two, so a double holds it exactly and equality after the round trip is a
    // fair demand.
    user.AdRevenue = 0.125;
    user.Crown = BigAmount::FromMantissaExponent(4.5, 21);
    user.WorkshopLevelDictionary.Set("Power", 3);
    user.WorkshopLevelDictionary.Set("AttackSpeed", 1);
    // An entry with value 0 must survive as an entry; dropping it as a default would make the maps
    // unequal.
    user.WorkshopLevelDictionary.Set("CriticalChance", 0);
    user.SelectedCardList = {"Power", "None"};
    user.DailyTasks = {3, 0, 8, 9, 6};
    user.DailyTaskProgresses = {{BigAmount(2), BigAmount(5), false}, {BigAmount(1.5), BigAmount(1e30), true}};
    user.Potion = BigAmount(1234.5);

    const std::string text = user.ToJson();
    std::optional<User> back = User::FromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, user);
    // Writing the reloaded user again must give the same bytes, which equality of the two objects
    // alone would not show.
    EXPECT_EQ(back->ToJson(), text);
    // Maps keep insertion order, not key order.
    ordered_json stored = ordered_json::parse(text);
    // Power was set first and AttackSpeed second. Sorting by key would put AttackSpeed at index 0.
    EXPECT_EQ(stored["WorkshopLevelDictionary"]["_serializedList"][0]["Key"], "Power");
    EXPECT_EQ(stored["WorkshopLevelDictionary"]["_serializedList"][2].dump(),
              R"({"Key":"CriticalChance","Value":0})");
    EXPECT_EQ(stored["DailyTaskProgresses"][1]["TargetValue"]["exponent"], 30);

    // The same text now takes the whole path through hash check and controller, where the lines
    // above called FromJson directly.
    StoreProfile(text);
    auto* users = MakeController();
    EXPECT_EQ(users->GetNickname(), "Guest1234");
    EXPECT_EQ(users->GetCrown(), user.Crown);
    // The fallback of -1 cannot be mistaken for a stored level, so a lost entry shows up as -1 and
    // not as a plausible 0.
    EXPECT_EQ(users->GetWorkshopLevelDictionary().GetOr("Power", -1), 3);
}

TEST_F(ProfileTest, OlderProfileWithoutNewerFieldsLoads) {
    // The old text is made from today's default profile by removing fields, so whatever is not
    // named here stays valid and only the missing members are tested.
    ordered_json old = ordered_json::parse(User{}.ToJson());
    old["Gem"] = 12;
    old["SessionCount"] = 4;
    old.erase("Potion");
    old.erase("PotionUpgradeLevelsDictionary");
    old["SomethingRetired"] = true;  // members of other names are ignored
    StoreProfile(old.dump());
    auto* users = MakeController();
    // 12 shows that the stored text was really used; a fresh profile would also have an empty
    // potion amount and an empty upgrade map, but 0 gems.
    EXPECT_EQ(users->GetGem(), 12);
    EXPECT_TRUE(users->GetPotion().IsZero());
    EXPECT_TRUE(users->GetPotionUpgradeLevelsDictionary().Empty());
    EXPECT_FALSE(users->IsFirstSession());
}

// Feeds the load one damaged text after another with no earlier save to fall back on. Each must
// end in a fresh profile, with the refused text kept under its own key.
TEST_F(ProfileTest, DamagedStoreStartsFreshProfile) {
    User rich;
    rich.Gem = 5000;
    // Nine sessions and 5000 gems make an accepted profile easy to tell from a fresh one, which
    // has 0 gems and counts as a first session.
    rich.SessionCount = 9;
    const std::string good = rich.ToJson();
    const std::string goodHash = HashStringHelper::GetSaveHash(good);

    std::string tampered = good;
    // Turns 5000 into 9000. The text is still valid JSON with the right types, so only the hash
    // can give it away.
    tampered[tampered.find("5000")] = '9';
    std::string wrongTypeText = good;
    // The replaced part, "Gem":5000 with its quotes, is 10 characters long. The result is valid
    // JSON and gets a fitting hash below, so the refusal has to come from the field's type.
    wrongTypeText.replace(wrongTypeText.find("\"Gem\":5000"), 10, "\"Gem\":\"5000\"");

    struct Case {
        const char* Name;
        std::string Text;
        std::optional<std::string> Hash;  // nullopt: no hash key (legacy form)
    };
    // With a hash key the text is taken as plain JSON; without one it is taken as the old
    // encrypted form, so even good JSON is refused there. The last case keeps 24 characters of the
    // cipher text, a multiple of four, so Base64 decoding can succeed and the refusal falls to the
    // decryption.
    const std::vector<Case> cases = {
        {"one character changed", tampered, goodHash},
        {"truncated", good.substr(0, good.size() / 2), goodHash},
        {"hash of another text", good, HashStringHelper::GetSaveHash(good + " ")},
        {"not JSON but hashed", "not json", HashStringHelper::GetSaveHash("not json")},
        {"JSON array", "[1,2]", HashStringHelper::GetSaveHash("[1,2]")},
        {"wrong member type", wrongTypeText, HashStringHelper::GetSaveHash(wrongTypeText)},
        {"legacy, bad Base64", "%%%not base64%%%", std::nullopt},
        {"legacy, plain JSON", good, std::nullopt},
        {"legacy, bad padding", LegacyEncrypt(good).substr(0, 24), std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case gets its own store, otherwise the rejected text or the save made by the case
        // before would still be there.
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
        // The keys are set directly because StoreHash::Write would compute a fitting hash and undo
        // the damage.
        Store->Set("current_user", c.Text);
        if (c.Hash) Store->Set("current_user_hash", *c.Hash);
        auto* users = MakeController();
        EXPECT_EQ(users->GetGem(), 0) << c.Name;
        EXPECT_TRUE(users->IsFirstSession()) << c.Name;
        // The register time equals the clock set in SetUp, so the fresh profile was stamped on
        // this load.
        EXPECT_EQ(users->GetRegisterTime(), 1700000000) << c.Name;
        // The damaged text is kept aside for support; no save overwrites it.
        EXPECT_EQ(Store->GetString("current_user_rejected"), c.Text) << c.Name;
        // This save replaces current_user with good text, after which the rejected copy must still
        // be the damaged one.
        users->SetGem(1);
        EXPECT_TRUE(StoreHash::Read(*Store, "current_user", "current_user_hash").HasText()) << c.Name;
        EXPECT_EQ(Store->GetString("current_user_rejected"), c.Text) << c.Name;
    }
}

TEST_F(ProfileTest, LegacyEncryptedProfileReadsBack) {
    User old;
    old.Gem = 321;
    old.SessionCount = 2;
    old.Nickname = "Old Timer";
    std::string cipher = LegacyEncrypt(old.ToJson());
    // Old stores turned '+' into ' ' on the way; the reader undoes that.
    for (auto& c : cipher)
        if (c == '+') c = ' ';
    // Only the text is stored. The absence of current_user_hash is what sends the load to the
    // legacy reader.
    Store->Set("current_user", cipher);
    auto* users = MakeController();
    EXPECT_EQ(users->GetGem(), 321);
    EXPECT_EQ(users->GetNickname(), "Old Timer");
    EXPECT_FALSE(users->IsFirstSession());
    // The next save writes the plain form with its hash.
    users->SetGem(322);
    EXPECT_EQ(StoreHash::Read(*Store, "current_user", "current_user_hash").Outcome,
              StoreHash::Status::Verified);
}

TEST_F(ProfileTest, WrongLegacyKeyDoesNotDecrypt) {
    const std::string cipher = LegacyEncrypt(User{}.ToJson());
    // Both copies are taken by value before the switch, so the original settings can be put back
    // unchanged. The settings are shared by the whole process, and later decryption would fail if
    // the altered ones stayed.
    PersistenceSettings other = PersistenceSettings::Current();
    other.LegacyPassPhrase = "0123456789";
    const PersistenceSettings saved = PersistenceSettings::Current();
    PersistenceSettings::SetCurrent(other);
    EXPECT_FALSE(EncryptionHelper::Decrypt(cipher).has_value());
    PersistenceSettings::SetCurrent(saved);
    // The same cipher text opens again with the original settings, which shows that the refusal
    // above came from the pass phrase and not from a broken cipher text.
    EXPECT_TRUE(EncryptionHelper::Decrypt(cipher).has_value());
}

TEST_F(ProfileTest, FirstSessionFields) {
    Log::SetCapture(true);
    // Lines captured by an earlier test would satisfy the checks below, so they are dropped first.
    Log::ClearCaptured();
    auto* users = MakeController();
    EXPECT_TRUE(Log::WasCaptured("There is no user in local data."));
    EXPECT_TRUE(Log::WasCaptured("First Open Version: 20"));
    EXPECT_TRUE(users->IsFirstSession());
    EXPECT_EQ(users->GetRegisterTime(), 1700000000);
    EXPECT_FALSE(Store->Has("current_user"));  // InitUser does not save
    // This call also saves the profile; without it the second controller would find an empty store
    // and count as a first session again.
    users->IncreaseSessionCount();

    // Moving the clock before the reload separates the two outcomes: a kept register time stays at
    // 1700000000, a newly stamped one would read 1800000000.
    WallClock::SetUtcNow(1800000000);
    auto* again = MakeController();
    EXPECT_TRUE(Log::WasCaptured("Getting CurrentUser from local data."));
    EXPECT_FALSE(again->IsFirstSession());
    EXPECT_EQ(again->GetRegisterTime(), 1700000000);
    EXPECT_EQ(again->GetSessionCount(), 1);
    Log::SetCapture(false);
}

// Setters that ask for a flush only mark it as pending, and Update carries it out when a second
// has passed since the last one. FlushCount tells disk writes from writes to the key.
TEST_F(ProfileTest, FlushAtMostOncePerSecond) {
    auto* users = MakeController();
    users->Update();
    EXPECT_EQ(Store->FlushCount(), 0);  // nothing pending

    users->SetGem(10);
    users->Update();
    EXPECT_EQ(Store->FlushCount(), 1);
    Time::Advance(0.2f);
    users->SetGem(20);
    EXPECT_EQ(User::FromJson(*Store->Get("current_user"))->Gem, 20);  // the key is current at once
    // The loop updates at 0.2, 0.4, 0.6 and 0.8 seconds after the first flush and leaves the clock
    // at about 1.0, so the pending flush has to wait each time.
    for (int frame = 0; frame < 4; ++frame) {
        users->Update();
        Time::Advance(0.2f);
    }
    EXPECT_EQ(Store->FlushCount(), 1);
    // The extra hundredth carries the clock clearly past one second, whatever rounding the
    // repeated float steps of 0.2 left behind.
    Time::Advance(0.01f);
    users->Update();  // a second after the first flush
    EXPECT_EQ(Store->FlushCount(), 2);
    EXPECT_EQ(User::FromJson(Store->Flushed().at("current_user"))->Gem, 20);
    users->Update();
    EXPECT_EQ(Store->FlushCount(), 2);

    // Writes that do not ask for a flush store the key but leave the disk alone.
    Time::Advance(2.0f);
    users->SetGameSpeedRemainingTime(30);
    users->SetRewardedCount(4);  // memory only
    users->Update();
    EXPECT_EQ(Store->FlushCount(), 2);
    EXPECT_EQ(User::FromJson(*Store->Get("current_user"))->GameSpeedRemainingTime, 30);
    // The key still holds 0 although the controller has 4 in memory, since that setter does not
    // save.
    EXPECT_EQ(User::FromJson(*Store->Get("current_user"))->RewardedCount, 0);
}

namespace {
/// Counts how often the profile's key is written.
class CountingStore : public MemoryKeyValueStore {
public:
    int ProfileWrites = 0;

protected:
    // Counts a write just when the value reaches the store, and only for the profile's own key;
    // its hash and the previous generation are not counted. A waiting save therefore leaves the
    // count unchanged.
    void WriteValue(const std::string& key, const std::string& value) override {
        if (key == UserController::USER_KEY) ++ProfileWrites;
        MemoryKeyValueStore::WriteValue(key, value);
    }
};

// Copies the whole store into a map that can be compared by value. Reading the store makes waiting
// writes land first, so calling this changes when they are written.
std::map<std::string, std::string> Contents(const KeyValueStore& store) {
    std::map<std::string, std::string> all;
    for (const std::string& key : store.Keys()) all[key] = *store.Get(key);
    return all;
}
}  // namespace

// Changes in a burst (a crown per kill) are written once, and whoever looks at the store next (a
// flush, a read, another record's write, a new store) sees the latest profile with a hash that fits.
TEST_F(ProfileTest, BurstOfChangesIsWrittenOnceBeforeTheStoreIsUsed) {
    struct Case {
        const char* name;
        std::function<std::string(CountingStore&)> look;  // what reaches the observer
    };
    const Case cases[] = {
        {"flush",
         [](CountingStore& s) {
             s.Flush();
             return s.Flushed().at("current_user");
         }},
        {"read", [](CountingStore& s) { return *s.Get("current_user"); }},
        {"keys",
         [](CountingStore& s) {
             s.Keys();
             return *s.Get("current_user");
         }},
        {"other record",
         [](CountingStore& s) {
             s.Set("settings", "{}");
             s.Flush();
             return s.Flushed().at("current_user");
         }},
        {"new store",
         [](CountingStore& s) {
             // Uninstalling the store must push the waiting write into the store that is leaving,
             // which is why the old one is read afterwards.
             KeyValueStore::SetInstance(nullptr);
             return *s.Get("current_user");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = std::make_shared<CountingStore>();
        KeyValueStore::SetInstance(store);
        auto* users = MakeController();
        users->SetGem(1);
        // Flushing here settles the first save, so the count taken next is a clean base and the
        // next change is again the first after a flush.
        ASSERT_TRUE(store->Flush());
        const int before = store->ProfileWrites;
        // Twenty rounds with two setters make 40 saves. The first is written, the other 39 wait
        // and end up in one write.
        for (int kill = 1; kill <= 20; ++kill) {
            users->SetCrown(BigAmount(kill * 10));
            users->SetGold(kill);
        }
        EXPECT_EQ(store->ProfileWrites, before + 1);  // the first change after the flush
        // The counter was read before this call because the look itself triggers the second write.
        const std::string text = c.look(*store);
        EXPECT_EQ(store->ProfileWrites, before + 2);
        std::optional<User> seen = User::FromJson(text);
        ASSERT_TRUE(seen);
        // The last round sets 20 * 10 = 200 crowns and 20 gold, so these values show that the
        // newest state was written and not the one from the start of the burst.
        EXPECT_EQ(seen->Crown, BigAmount(200));
        EXPECT_EQ(seen->Gold, 20);
        EXPECT_TRUE(StoreHash::Matches(text, *store->Get("current_user_hash")));
        KeyValueStore::SetInstance(Store);
    }
}

// Whatever mix of saves, memory-only changes, flushes and reads, the store and the disk hold what
// writing every save at once gives (settling after every step), the previous generation included.
TEST_F(ProfileTest, PutOffWritesLeaveWhatImmediateWritesLeave) {
    using Snapshot = std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>>;
    // Plays the same script on a store of its own and returns what the disk and the store held at
    // five points. With settleEachStep every save lands before the next step, which gives the
    // reference the deferred run has to match.
    auto play = [&](bool settleEachStep, int& profileWrites) {
        auto store = std::make_shared<CountingStore>();
        KeyValueStore::SetInstance(store);
        auto* users = MakeController();
        // The script puts saves before and after flushes, memory-only changes behind a waiting
        // save, and a deletion while a save may be waiting. A write that landed after the deletion
        // would bring the key back and make the snapshots differ.
        const std::vector<std::function<void()>> steps = {
            [&] { users->SetCrown(BigAmount(5)); },
            [&] { store->Flush(); },
            [&] { users->SetGold(3); },               // written at once
            [&] { users->SetGold(4); },               // waits
            [&] { users->SetInterstitialCount(7); },  // memory only: not stored with the waiting write
            [&] { store->Flush(); },
            [&] { users->SetGold(4); },
            [&] { users->SetCrown(BigAmount(9)); },
            [&] { store->Delete("current_user"); },
            [&] { users->SetTicket(2); },
            [&] { users->SetRewardedCount(3); },
            [&] { users->SetTicket(3); },
            [&] { store->Flush(); },
            [&] { users->SetGem(8); },
            [&] { users->SetGem(9); },
            [&] { users->SetIsRateUsSubmitted(true); },  // stored without a flush
            [&] { users->SetAdRevenue(1.5); },
            [&] { store->Flush(); },
        };
        std::vector<Snapshot> seen;
        for (size_t i = 0; i < steps.size(); ++i) {
            steps[i]();
            if (settleEachStep) KeyValueStore::SettleDeferred();
            // Looking settles the store, so only the flushes and the deletion look: between them
            // writes are left waiting.
            if (i == 1 || i == 5 || i == 8 || i == 12 || i + 1 == steps.size())
                seen.emplace_back(store->Flushed(), Contents(*store));
        }
        profileWrites = store->ProfileWrites;
        KeyValueStore::SetInstance(Store);
        return seen;
    };
    int deferredWrites = 0;
    int immediateWrites = 0;
    const std::vector<Snapshot> deferred = play(false, deferredWrites);
    const std::vector<Snapshot> immediate = play(true, immediateWrites);
    ASSERT_EQ(deferred.size(), immediate.size());
    for (size_t i = 0; i < deferred.size(); ++i) {
        SCOPED_TRACE("look " + std::to_string(i));
        EXPECT_EQ(deferred[i].first, immediate[i].first);
        EXPECT_EQ(deferred[i].second, immediate[i].second);
    }
    // Equal snapshots would prove little if nothing had been put off, so the deferred run must
    // also have written less often.
    EXPECT_LT(deferredWrites, immediateWrites);
    // Makes sure that a previous generation really existed on the disk and so took part in the
    // comparison.
    EXPECT_TRUE(immediate.back().first.count("current_user_previous"));
}

// A controller that goes away with a write waiting leaves it in the store.
TEST_F(ProfileTest, WaitingWriteIsStoredWhenTheControllerGoesAway) {
    auto store = std::make_shared<CountingStore>();
    KeyValueStore::SetInstance(store);
    auto* users = MakeController();
    users->SetGem(1);
    users->SetGem(2);
    // The counter is a plain field, so checking it does not settle the store; a Get here would
    // write the waiting save and spoil the test.
    EXPECT_EQ(store->ProfileWrites, 1);
    GameObject::DestroyImmediate(Objects.back());
    // TearDown destroys everything in Objects, so the object destroyed here has to leave the list.
    Objects.pop_back();
    EXPECT_EQ(store->ProfileWrites, 2);
    EXPECT_EQ(User::FromJson(*store->Get("current_user"))->Gem, 2);
    KeyValueStore::SetInstance(Store);
}

TEST_F(ProfileTest, FailedFlushIsRetried) {
    auto* users = MakeController();
    Store->SetFailFlushes(true);
    users->SetTicket(3);
    users->Update();
    // The flush was attempted and failed, so nothing reached the disk, though the change is held
    // by the store.
    EXPECT_TRUE(Store->Flushed().empty());
    Store->SetFailFlushes(false);
    // A full second passes so that the flush cadence cannot be what holds back the next attempt.
    Time::Advance(1.0f);
    users->SetTicket(4);
    users->Update();
    EXPECT_EQ(User::FromJson(Store->Flushed().at("current_user"))->Ticket, 4);
}

TEST_F(ProfileTest, EventsFollowTheStoredChange) {
    auto* users = MakeController();
    std::vector<std::string> seen;
    // Builds a handler that records its event's name and the gem count found in the store at that
    // moment. The name is captured by value because the parameter is gone once check returns.
    auto check = [&](const char* name) {
        return [&, name] {
            // Raised after the change is stored.
            seen.push_back(name + std::string(":") +
                           std::to_string(User::FromJson(*Store->Get("current_user"))->Gem));
        };
    };
    auto gem = UserController::GemChanged.Subscribe(check("gem"));
    auto crown = UserController::CrownChanged.Subscribe(check("crown"));
    auto potion = UserController::PotionChanged.Subscribe(check("potion"));
    auto ticket = UserController::TicketChanged.Subscribe(check("ticket"));
    std::int32_t gold = -1;
    auto goldSub = UserController::GoldUpdated.Subscribe([&](std::int32_t g) { gold = g; });
    // Starts as true, the opposite of the expected result, so the check below also fails if the
    // handler never ran.
    bool storedBeforeTracking = true;
    auto tracking = UserController::TrackingAllowed.Subscribe(
        [&] { storedBeforeTracking = User::FromJson(*Store->Get("current_user"))->IsTrackingAllowed; });

    users->SetGem(5);
    users->SetCrown(BigAmount(10));
    users->SetPotion(BigAmount(3));
    users->SetTicket(2);
    users->SetGold(99);
    users->SetIsTrackingAllowed(true);
    // Gems are set to 5 first, and the other setters do not touch them, so every entry reads 5.
    // The order of the entries is the order of the calls.
    EXPECT_EQ(seen, (std::vector<std::string>{"gem:5", "crown:5", "potion:5", "ticket:5"}));
    EXPECT_EQ(gold, 99);
    EXPECT_FALSE(storedBeforeTracking);  // tracking is announced before the record is stored
    EXPECT_TRUE(User::FromJson(*Store->Get("current_user"))->IsTrackingAllowed);
}

// The getters hand out references, so a change made through one is in memory only. Passing the
// object back to its setter is what stores it, and the setter must cope with receiving what the
// getter returned.
TEST_F(ProfileTest, ListsAndMapsAreStoredWhenPassedBack) {
    auto* users = MakeController();
    auto& levels = users->GetWorkshopLevelDictionary();
    // Power has no entry in a fresh profile; the index operator adds it at 0 and the sum makes it
    // 1.
    levels["Power"] += 1;
    users->SetWorkshopUpgradeDataLevels(levels);
    auto& cards = users->GetSelectedCardList();
    cards.push_back("None");
    users->SetSelectedCards(cards);
    std::optional<User> stored = User::FromJson(*Store->Get("current_user"));
    EXPECT_EQ(stored->WorkshopLevelDictionary.GetOr("Power", 0), 1);
    // A fresh list already holds one "None", so the added one makes two.
    EXPECT_EQ(stored->SelectedCardList.size(), 2u);
}

TEST_F(ProfileTest, DayWindows) {
    auto* users = MakeController();
    struct Case {
        std::int64_t SinceRegister;
        bool Day0, Day7;
    };
    // Both windows include their first second and exclude their end: 86399 is the last second of
    // day 0, 86400 is exactly one day, and 604800 is exactly seven.
    for (Case c : {Case{0, true, true}, Case{86399, true, true}, Case{86400, false, true},
                   Case{604799, false, true}, Case{604800, false, false}}) {
        WallClock::SetUtcNow(1700000000 + c.SinceRegister);
        EXPECT_EQ(users->IsWithinDay0(), c.Day0) << c.SinceRegister;
        EXPECT_EQ(users->IsWithinDay7(), c.Day7) << c.SinceRegister;
    }
    // A profile that never registered is outside both windows.
    ordered_json unregistered = ordered_json::parse(User{}.ToJson());
    // A session count above 0 keeps the load from treating this as a first session, which would
    // stamp a register time.
    unregistered["SessionCount"] = 3;
    StoreProfile(unregistered.dump());
    // At 10 seconds, a plain subtraction from a register time of 0 would give an age of ten
    // seconds and count as day 0, so the missing time needs a check of its own.
    WallClock::SetUtcNow(10);
    auto* old = MakeController();
    EXPECT_FALSE(old->IsWithinDay0());
    EXPECT_FALSE(old->IsWithinDay7());
}

TEST_F(ProfileTest, RandomNamesAndCountry) {
    // A fixed seed makes the 200 draws the same on each run, so a failure can be repeated.
    Random::Seed(3);
    for (int i = 0; i < 200; ++i) {
        const std::string nick = UserController::GetRandomNickname();
        ASSERT_EQ(nick.size(), 9u);
        EXPECT_EQ(nick.substr(0, 5), "Guest");
        EXPECT_NE(nick[5], '0');
        const std::string id = UserController::GetRandomUserId();
        ASSERT_EQ(id.size(), 15u);
        EXPECT_NE(id[0], '0');
        for (char c : id) EXPECT_TRUE(c >= '0' && c <= '9');
    }
    auto* users = MakeController();
    EXPECT_FALSE(users->IsUserSetCountry());
    EXPECT_EQ(users->GetCountryCode(), "unknown");
    users->SetLookedUpCountryCode("de");
    EXPECT_EQ(users->GetCountryCode(), "de");
}

// A load must bring the current episode between 1 and the highest, raise the highest to at least 1
// and fill both per-episode lists up to it, then store the result.
TEST_F(ProfileTest, EpisodeFieldsOutOfRangeAreRepairedOnLoad) {
    Log::SetCapture(true);
    struct Case {
        const char* Name;
        int Highest, Current;
        std::vector<std::int32_t> Best, Attempts;
        int WantHighest, WantCurrent;
        std::vector<std::int32_t> WantBest, WantAttempts;
    };
    // In the third case the highest episode is 3, so {30} grows to {30, 1, 1} and the empty
    // attempts list to {1, 1, 1}; values already there are kept.
    const std::vector<Case> cases = {
        {"current past the highest", 2, 7, {30, 4}, {2, 3}, 2, 2, {30, 4}, {2, 3}},
        {"current below 1", 3, 0, {30, 30, 2}, {2, 2, 1}, 3, 3, {30, 30, 2}, {2, 2, 1}},
        {"lists shorter than the episodes", 3, 2, {30}, {}, 3, 2, {30, 1, 1}, {1, 1, 1}},
        {"highest below 1", -4, 1, {5}, {2}, 1, 1, {5}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ordered_json stored = ordered_json::parse(User{}.ToJson());
        stored["HighestEpisode"] = c.Highest;
        stored["CurrentEpisode"] = c.Current;
        stored["EpisodeHighestLevels"] = c.Best;
        stored["EpisodeAttemptCounts"] = c.Attempts;
        StoreProfile(stored.dump());
        auto* users = MakeController();
        EXPECT_EQ(users->GetHighestEpisode(), c.WantHighest);
        EXPECT_EQ(users->GetCurrentEpisode(), c.WantCurrent);
        EXPECT_EQ(users->GetEpisodeHighestLevels(), c.WantBest);
        EXPECT_EQ(users->GetEpisodeAttemptCounts(), c.WantAttempts);
        // No setter ran after the load, so finding the corrected number in the text shows that the
        // load itself saved the repair.
        EXPECT_NE(Store->Get("current_user")
                      .value_or("")
                      .find("\"CurrentEpisode\":" + std::to_string(c.WantCurrent)),
                  std::string::npos)
            << "the repaired record is stored";
    }
    // This line comes from the first case. The log is not cleared inside the loop, so it is still
    // there.
    EXPECT_TRUE(Log::WasCaptured("Current episode 7 is outside 1..2; repaired to 2"));
    // The store holds the last case's profile, which is already repaired, so a second pass finds
    // nothing to change and returns false.
    EXPECT_FALSE(MakeController()->RepairEpisodeStatistics()) << "a sound profile is left alone";
    Log::SetCapture(false);
}
