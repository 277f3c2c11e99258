#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <variant>

#include "api/RemoteConfigRanges.h"
#include "economy/ConfigController.h"
#include "platform/core/Event.h"
#include "platform/log/Log.h"
#include "platform/services/RemoteConfigSource.h"

namespace {
// A service answer: each key holds one value of one type, as the remote console stores it.
class FakeRemoteConfig : public RemoteConfigSource {
public:
    using Value = std::variant<double, bool, std::string>;
    bool Available = true;
    std::map<std::string, Value> Values;

    // While this is false the stored values stay readable, so a test can show that the caller
    // respects the flag.
    bool IsAvailable() const override { return Available; }
    std::vector<std::string> GetKeys() const override {
        std::vector<std::string> keys;
        for (const auto& [key, value] : Values) keys.push_back(key);
        return keys;
    }
    bool TryGetReal(const std::string& key, double& out) const override { return Read(key, out); }
    bool TryGetBool(const std::string& key, bool& out) const override { return Read(key, out); }
    bool TryGetString(const std::string& key, std::string& out) const override { return Read(key, out); }

private:
    // Returns true only if the key exists and holds exactly type T; no conversion takes place. A
    // text "9" asked for as a double gives false, just like a missing key, and `out` keeps its
    // earlier value.
    template <class T>
    bool Read(const std::string& key, T& out) const {
        auto it = Values.find(key);
        if (it == Values.end()) return false;
        const T* value = std::get_if<T>(&it->second);
        if (!value) return false;
        out = *value;
        return true;
    }
};

class ConfigControllerTest : public ::testing::Test {
protected:
    // The log is shared by the whole process, so capture is switched on and emptied here and
    // switched off again in TearDown. Otherwise a line from one test could satisfy WasCaptured in
    // another.
    void SetUp() override {
        Log::SetConsole(false);
        Log::SetCapture(true);
        Log::ClearCaptured();
    }
    void TearDown() override {
        Log::SetCapture(false);
        Log::ClearCaptured();
    }

    ConfigController Config;
    FakeRemoteConfig Remote;
};
}  // namespace

TEST_F(ConfigControllerTest, DefaultsDictionaryHoldsEveryKeyWithItsBuiltInValue) {
    const RemoteConfigDefaults& d = Config.RemoteConfigDefaultsDictionary;
    EXPECT_EQ(d.size(), 31u);
    const std::pair<const char*, RemoteConfigValue> expected[] = {
        {"EGF_KEY", 3.2f},
        {"LGF_KEY", 1.1f},
        {"P_VAL_GRWTH_FCTR_KEY", 1.22f},
        {"H_VAL_GRWTH_FCTR_KEY", 1.18f},
        {"AS_VAL_GRWTH_FCTR_KEY", 1.05f},
        {"P_CST_GRWTH_FCTR_KEY", 1.48f},
        {"H_CST_GRWTH_FCTR_KEY", 1.48f},
        {"AS_CST_GRWTH_FCTR_KEY", 1.62f},
        {"U_CST_GRWTH_FCTR_KEY", 1.4f},
        {"U_ORDR_CST_MUL_KEY", 25.0f},
        {"U_ORDR_VAL_MUL_KEY", 10.0f},
        {"BASE_U_CST_KEY", 3.0f},
        {"BASE_PWR_COST_KEY", 4.0f},
        {"BASE_HP_COST_KEY", 5.0f},
        {"BASE_AS_COST_KEY", 6.0f},
        {"WS2_CST_GRWTH_FCTR_KEY", 80.0f},
        {"WS2_CST_EXP_KEY", 1.2f},
        {"WS2_CST_BASE_KEY", 50.0f},
        {"EP_CR_GRWTH_FCTR_KEY", 0.8f},
        {"RW_OFFER_MUL_KEY", 4.0f},
        {"RW_OFFER_INTRVL_KEY", 60.0f},
        {"RW_OFFER_FRST_INTRVL_KEY", 60.0f},
        {"RW_OFFER_SHW_DUR_KEY", 15.0f},
        {"RW_GME_SPD_DUR_KEY", 300.0f},
        {"WS_INIT_RWRD_KEY", 100.0f},
        {"ONBOARDING_KEY", false},
        {"DAILY_TASK_KEY", true},
        {"INTER_FILL_KEY", false},
        {"RC_VERSION_KEY", std::string("1")},
        {"DIFF_JSON_KEY", std::string(ConfigController::DEFAULT_DIFFICULTY_JSON)},
        {"RMV_ADS_KEY", false},
    };
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        auto it = d.find(key);
        ASSERT_NE(it, d.end());
        EXPECT_EQ(it->second, value);
    }
    EXPECT_EQ(ConfigController::VERSION, 20);
    EXPECT_EQ(Config.Timeout(), 10);
    EXPECT_EQ(Config.ConnectionTimeout(), 10);
}

TEST_F(ConfigControllerTest, TheBuiltInDifficultyTableCoversTheTenEpisodesAndOnlyRises) {
    // In force from creation, with no remote value at all.
    const DifficultyJSON& table = Config.DifficultyJSON;
    // Must be an assertion that stops the test, because the ForEpisode results below are
    // dereferenced and a number past the end gives null. Episodes count from 1.
    ASSERT_EQ(table.Episodes.size(), 10u);
    EXPECT_EQ(table.ForEpisode(1)->EGF, 1.0f) << "the first episode is the authored levels as they stand";
    // Level n of an episode is EGF x LGF^(n - 1) times the authored level: every level of an episode is
    // stronger than the same level of the episode before, and enemies grow from level to level.
    const auto strength = [](const EpisodeDifficultyJSON& e, int level) {
        // With EGF 1.5 and LGF 1.2, level 3 gives 1.5 x 1.2^2 = 2.16 times the authored strength.
        return static_cast<double>(e.EGF) * std::pow(static_cast<double>(e.LGF), level - 1);
    };
    for (int episode = 2; episode <= 10; ++episode) {
        SCOPED_TRACE(episode);
        const EpisodeDifficultyJSON& before = *table.ForEpisode(episode - 1);
        const EpisodeDifficultyJSON& now = *table.ForEpisode(episode);
        EXPECT_GT(now.LGF, 1.0f);
        // Comparing level 1 alone would not do, since a smaller LGF lets the earlier episode catch
        // up. EGF 2 with LGF 1.1 leads EGF 1.5 with LGF 1.2 at level 1, but at level 5 it has 2.93
        // against 3.11.
        for (int level = 1; level <= 30; ++level)
            EXPECT_GT(strength(now, level), strength(before, level)) << "level " << level;
    }
    // A fetched set without the difficulty key keeps it; a fetched table replaces it as a whole.
    Remote.Values = {{"EGF_KEY", 2.0}};
    // The answer names another key only, so the ten built-in episodes must survive the update.
    Config.UpdateRemoteConfigDefaults(&Remote);
    EXPECT_EQ(Config.DifficultyJSON.Episodes.size(), 10u);
    Remote.Values = {{"DIFF_JSON_KEY", std::string(R"({"Episodes":[{"EGF":1.5,"LGF":1.2}]})")}};
    Config.UpdateRemoteConfigDefaults(&Remote);
    // The one-episode table is not merged into the ten; episodes 2 to 10 are gone.
    EXPECT_EQ(Config.DifficultyJSON.Episodes.size(), 1u);
}

TEST_F(ConfigControllerTest, PresentKeysOverwriteFieldsAndAbsentOrMistypedOnesLeaveThem) {
    // Good and bad entries share one answer to show that a rejected key does not stop the others.
    // The infinity has the right type but is refused as a value, and the key with the _OTHER
    // suffix must not be taken for RC_VERSION_KEY.
    Remote.Values = {
        {"EGF_KEY", 2.5},
        {"INTER_FILL_KEY", true},
        {"RC_VERSION_KEY", std::string("7")},
        {"BASE_U_CST_KEY", std::string("9")},  // wrong type
        {"ONBOARDING_KEY", 1.0},               // wrong type
        {"RC_VERSION_KEY_OTHER", std::string("x")},
        {"LGF_KEY", std::numeric_limits<double>::infinity()},
    };
    Config.UpdateRemoteConfigDefaults(&Remote);
    EXPECT_FLOAT_EQ(Config.EpisodeGrowthFactor, 2.5f);
    EXPECT_TRUE(Config.IsInterstitialFillEnabled);
    EXPECT_EQ(Config.RemoteConfigVersion, "7");
    EXPECT_FLOAT_EQ(Config.BaseUnitCost, 3.0f);
    EXPECT_FALSE(Config.IsOnboardingEnabled);
    EXPECT_FLOAT_EQ(Config.LevelGrowthFactor, 1.1f);
    // This key is absent from the answer, so the field keeps its default.
    EXPECT_FLOAT_EQ(Config.WsUpgradeCostBase, 50.0f);

    // A later answer without the switch keeps what the earlier one set.
    Remote.Values = {{"EGF_KEY", 1.9}};
    // The assignment above replaced the whole answer. The switch is now absent, which means "no
    // change" and not "back to the default".
    Config.UpdateRemoteConfigDefaults(&Remote);
    EXPECT_TRUE(Config.IsInterstitialFillEnabled);
    EXPECT_FLOAT_EQ(Config.EpisodeGrowthFactor, 1.9f);
    // The defaults handed to the service never follow the remote values.
    EXPECT_EQ(std::get<float>(Config.RemoteConfigDefaultsDictionary.at("EGF_KEY")), 3.2f);
}

TEST_F(ConfigControllerTest, DefaultSwitchReadersIgnoreFetchedValues) {
    // The daily tasks ship switched on; a fetched value can turn them off.
    Remote.Values = {{"DAILY_TASK_KEY", false}, {"WS_INIT_RWRD_KEY", 500.0}};
    Config.UpdateRemoteConfigDefaults(&Remote);
    EXPECT_FALSE(Config.IsDailyTaskEnabled);
    EXPECT_TRUE(Config.GetDefaultBool(ConfigController::DAILY_TASK_KEY));
    EXPECT_FLOAT_EQ(Config.WorkshopInitialRewarded, 500.0f);
    EXPECT_FLOAT_EQ(Config.GetDefaultReal(ConfigController::WS_INITIAL_REWARD_KEY), 100.0f);
}

TEST_F(ConfigControllerTest, UnavailableServiceChangesNothing) {
    Remote.Values = {{"EGF_KEY", 3.0}};
    // The fake still holds 3.0, different from the default 3.2, so applying it despite the flag
    // would show. The null source must be tolerated in the same way.
    Remote.Available = false;
    Config.UpdateRemoteConfigDefaults(&Remote);
    Config.UpdateRemoteConfigDefaults(nullptr);
    EXPECT_FLOAT_EQ(Config.EpisodeGrowthFactor, 3.2f);
}

TEST_F(ConfigControllerTest, DifficultyTextReplacesTheTableOnlyWhenItParses) {
    Remote.Values = {
        {"DIFF_JSON_KEY", std::string(R"({"Episodes":[{"EGF":1.5,"LGF":1.2},{"EGF":2,"LGF":1.3}]})")}};
    Config.UpdateRemoteConfigDefaults(&Remote);
    ASSERT_EQ(Config.DifficultyJSON.Episodes.size(), 2u);
    EXPECT_FLOAT_EQ(Config.DifficultyJSON.Episodes[0].EGF, 1.5f);
    EXPECT_FLOAT_EQ(Config.DifficultyJSON.Episodes[1].LGF, 1.3f);
    EXPECT_EQ(Config.DifficultyJSON.ForEpisode(3), nullptr) << "past its entries";

    const char* broken[] = {
        "{not json",
        R"({"Episodes": [{"EGF": 1.5}]})",  // a missing factor would zero the episode's enemies
        R"({"Episodes": {"EGF": 1.5, "LGF": 1}})",
        R"([1, 2])",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        Log::ClearCaptured();
        Remote.Values = {{"DIFF_JSON_KEY", std::string(text)}};
        Config.UpdateRemoteConfigDefaults(&Remote);
        EXPECT_TRUE(Log::WasCaptured("Couldnt parse difficulty json"));
        EXPECT_EQ(Config.DifficultyJSONData, text);
        EXPECT_EQ(Config.DifficultyJSON.Episodes.size(), 2u);
    }

    // An empty text leaves the table as it was, silently.
    Log::ClearCaptured();
    Remote.Values = {{"DIFF_JSON_KEY", std::string()}};
    Config.UpdateRemoteConfigDefaults(&Remote);
    EXPECT_FALSE(Log::WasCaptured("Couldnt parse difficulty json"));
    EXPECT_EQ(Config.DifficultyJSON.Episodes.size(), 2u);

    // An object without episodes is an empty table.
    Remote.Values = {{"DIFF_JSON_KEY", std::string("{}")}};
    Config.UpdateRemoteConfigDefaults(&Remote);
    EXPECT_TRUE(Config.DifficultyJSON.Episodes.empty());
}

TEST_F(ConfigControllerTest, AppliesOnEveryFetchSignalWhateverItSays) {
    Event<bool> fetched;
    // The config keeps the source for later signals, which is why changing Remote.Values before
    // each Raise is enough.
    Config.ListenTo(fetched, &Remote);
    Remote.Values = {{"EGF_KEY", 2.0}};
    // The flag is false, yet the value is applied: the signal is only a cue to read the source
    // again.
    fetched.Raise(false);
    EXPECT_FLOAT_EQ(Config.EpisodeGrowthFactor, 2.0f);
    Remote.Values = {{"EGF_KEY", 3.0}};
    fetched.Raise(true);
    EXPECT_FLOAT_EQ(Config.EpisodeGrowthFactor, 3.0f);
    // After this the config no longer reacts to the event, so the 4.0 below is not picked up and
    // 3.0 stays.
    Config.OnDestroy();
    Remote.Values = {{"EGF_KEY", 4.0}};
    fetched.Raise(true);
    EXPECT_FLOAT_EQ(Config.EpisodeGrowthFactor, 3.0f);
}

TEST_F(ConfigControllerTest, ValuesOutsideTheirRangeAreRefusedWithALogLineAndTheDefaultKept) {
    struct Case {
        const char* Key;
        double Value;
        float ConfigController::*Field;
        const char* Line;
    };
    const Case cases[] = {
        {"BASE_U_CST_KEY", -3.0, &ConfigController::BaseUnitCost,
         "Remote configuration value BASE_U_CST_KEY = -3 refused: must be above 0 (kept 3)"},
        {"BASE_PWR_COST_KEY", 0.0, &ConfigController::BasePowerCost,
         "Remote configuration value BASE_PWR_COST_KEY = 0 refused: must be above 0 (kept 4)"},
        {"P_CST_GRWTH_FCTR_KEY", -1.48, &ConfigController::PowerCostGrowthFactor,
         "Remote configuration value P_CST_GRWTH_FCTR_KEY = -1.48 refused: must be above 0 (kept 1.48)"},
        {"WS2_CST_BASE_KEY", 1e30, &ConfigController::WsUpgradeCostBase,
         "Remote configuration value WS2_CST_BASE_KEY = 1e+30 refused: must be at most 1e+09 (kept 50)"},
        {"RW_OFFER_INTRVL_KEY", 0.5, &ConfigController::RewardedOfferInterval,
         "Remote configuration value RW_OFFER_INTRVL_KEY = 0.5 refused: must be at least 1 (kept 60)"},
        {"WS_INIT_RWRD_KEY", -100.0, &ConfigController::WorkshopInitialRewarded,
         "Remote configuration value WS_INIT_RWRD_KEY = -100 refused: must be at least 0 (kept 100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        ConfigController config;
        const float before = config.*c.Field;
        Remote.Values.clear();
        Remote.Values[c.Key] = c.Value;
        Remote.Values["LGF_KEY"] = 1.25;  // a sound value beside it still applies
        Log::ClearCaptured();
        config.UpdateRemoteConfigDefaults(&Remote);
        EXPECT_FLOAT_EQ(config.*c.Field, before);
        EXPECT_TRUE(Log::WasCaptured(c.Line)) << (Log::Captured().empty() ? "" : Log::Captured().back());
        EXPECT_FLOAT_EQ(config.LevelGrowthFactor, 1.25f);
    }
}

TEST_F(ConfigControllerTest, EveryBuiltInDefaultIsWithinItsRange) {
    for (const auto& [key, value] : Config.RemoteConfigDefaultsDictionary) {
        SCOPED_TRACE(key);
        ASSERT_NE(RemoteConfigRanges::Find(key), nullptr);
        if (const float* real = std::get_if<float>(&value)) {
            EXPECT_EQ(RemoteConfigRanges::RealProblem(*RemoteConfigRanges::Find(key), *real), "");
        }
        if (const std::string* text = std::get_if<std::string>(&value)) {
            EXPECT_EQ(RemoteConfigRanges::TextProblem(key, *text), "");
        }
    }
    EXPECT_EQ(ConfigController::DifficultyProblem(Config.DifficultyJSON), "");
}

TEST_F(ConfigControllerTest, ADifficultyTableWithAFactorOutOfRangeIsRefusedWhole) {
    const auto before = Config.DifficultyJSON.Episodes.size();
    Remote.Values[ConfigController::DIFFICULTY_JSON_KEY] =
        std::string(R"({"Episodes":[{"EGF":1.5,"LGF":1.2},{"EGF":-2,"LGF":1.2}]})");
    Config.UpdateRemoteConfigDefaults(&Remote);
    EXPECT_EQ(Config.DifficultyJSON.Episodes.size(), before);
    EXPECT_TRUE(
        Log::WasCaptured("Remote configuration value DIFF_JSON_KEY refused: episode 2 EGF must be above 0 "
                         "(kept the previous table)"));
}
