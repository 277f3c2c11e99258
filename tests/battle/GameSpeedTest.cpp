/*
 * Plays battles through a simulated UI and simulated adverts to check how the speed button grants,
 * spends and shows the x1.5 boost. A test prepares the profile and the advert settings, opens the
 * battle through the fixture, then alternates taps with simulated time and compares the battle's
 * speed, the button's state and the user's remaining seconds. These three must agree: the seconds
 * live in the user's profile, the speed in the economy controller, and the button reflects both.
 * Preparation has to come before the scene opens, because the battle starts with what the profile
 * holds by then.
 */
#include <filesystem>

#include "AdTestSupport.h"
#include "battle/GameSpeedButtonUI.h"
#include "battle/GameplayUI.h"
#include "economy/EconomyController.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"

class GameSpeedTest : public AdTest {
protected:
    /// A player on their second run with the SDK started and a rewarded video loaded (unless the
    /// options say otherwise), in a battle.
    void Battle(const GameServiceOptions& options = QuickAds(),
                const std::function<void(UserController&)>& profile = nullptr,
                const std::function<void(LocalAdSettings&)>& tweak = nullptr) {
        // The order matters. The run count is set before the profile callback, so a callback can
        // override it, and both come before the scene opens. The wait in between is slightly
        // longer than LOAD, so a quick advert is ready by the time the button first appears.
        StartAds(options, tweak);
        User()->SetRunCount(2);
        if (profile) profile(*User());
        Seconds(LOAD + 0.1f);
        OpenGameplay();
    }
    GameSpeedButtonUI* SpeedButton() const { return GameController::Instance->GameplayUI->GameSpeedButtonUI; }
    float Speed() const {
        // Without a controller the result is -1, which equals none of the expected speeds, so a
        // comparison fails instead of dereferencing null.
        return GameController::Instance ? GameController::Instance->EconomyController->GameSpeed : -1.0f;
    }
    GameState State() const { return GameController::Instance->CurrentState(); }
    static bool Shown(GameObject* object) { return object && UiDriver::IsShown(object); }
    std::string ActiveText() const { return SpeedButton()->ActiveText->GetText(); }
    /// Taps the advert button and lets the stand-in's overlay play to its end and close itself.
    void WatchSpeedAdvert() {
        // A failed ASSERT leaves only this helper; the calling test carries on, so callers check
        // the boost themselves afterwards. The 5.3 s outlast the overlay's 5 s.
        ASSERT_TRUE(UiDriver::Click(SpeedButton()->LoadedParent));
        Seconds(5.3f);
    }
};

TEST_F(GameSpeedTest, FirstRunNeverOffersTheBoost) {
    // The callback runs after the fixture has set run 2, so run 1 wins.
    Battle(QuickAds(), [](UserController& user) { user.SetRunCount(1); });
    // Proves a video is ready, so the disabled button can only be explained by the run count and
    // not by a missing advert.
    ASSERT_TRUE(Ads()->IsRewardedVideoLoaded());
    EXPECT_EQ(SpeedButton()->State(), GameSpeedButtonState::Disabled);
    for (GameObject* group : {SpeedButton()->LoadingParent, SpeedButton()->LoadedParent,
                              SpeedButton()->ActiveParent, SpeedButton()->BoughtParent})
        EXPECT_FALSE(Shown(group));
    EXPECT_EQ(Speed(), 1.0f);
}

TEST_F(GameSpeedTest, WaitsForTheVideoThenTurnsReady) {
    // Loading takes longer than the fixture's own wait, so the battle opens with the button still
    // in its waiting state.
    Battle(QuickAds(), nullptr, [](LocalAdSettings& s) { s.Rewarded.LoadSeconds = 4.0f; });
    EXPECT_EQ(SpeedButton()->State(), GameSpeedButtonState::Loading);
    EXPECT_TRUE(Shown(SpeedButton()->LoadingParent));
    // The click's result is not checked; what counts is that the battle is not paused by it.
    UiDriver::Click(SpeedButton()->LoadingParent);
    EXPECT_EQ(State(), GameState::Playing) << "the waiting button does nothing";
    Seconds(4.0f);
    EXPECT_EQ(SpeedButton()->State(), GameSpeedButtonState::Loaded);
    EXPECT_TRUE(Shown(SpeedButton()->LoadedParent));
}

TEST_F(GameSpeedTest, WatchedVideoGivesTheBoostOnCloseAndItCountsDownOnlyInPlay) {
    Battle();
    ASSERT_EQ(SpeedButton()->State(), GameSpeedButtonState::Loaded);
    ASSERT_TRUE(UiDriver::Click(SpeedButton()->LoadedParent));
    const double shownAt = Time::TimeSinceStart();
    EXPECT_EQ(State(), GameState::Paused) << "the battle waits behind the advert";
    EXPECT_TRUE(AnalyticsSent("rewarded_GameSpeed"));
    Seconds(2.0f);
    EXPECT_NE(UiDriver::FindByName("AdOverlay"), nullptr);
    EXPECT_EQ(Speed(), 1.0f);
    // Stepping single frames pins the moment of the reward to about one frame, which the 0.1 s
    // tolerance below relies on. The cap of 300 frames ends the loop if the boost never comes. The
    // extra frame after it lets the overlay and the button catch up.
    for (int i = 0; i < 300 && Speed() == 1.0f; ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(UiDriver::FindByName("AdOverlay"), nullptr) << "headless, the overlay closes itself";
    EXPECT_NEAR(Time::TimeSinceStart() - shownAt, 5.0, 0.1) << "after its 5 s";
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_EQ(Speed(), 1.5f);
    EXPECT_EQ(SpeedButton()->State(), GameSpeedButtonState::Active);
    EXPECT_EQ(User()->GetRewardedCount(), 1);
    EXPECT_EQ(ActiveText(), "<color=white>x1.5</color>\r\n<size=34>5m</size>");
    EXPECT_GE(User()->GetGameSpeedRemainingTime(), 299)
        << "RewardedGameSpeedDuration, spent from the close on";

    Seconds(10.0f);
    // The boost is spent in plain seconds, not in sped-up battle time: 10 s at x1.5 cost 10 and
    // leave about 290, where scaled time would cost 15 and leave 285.
    const int left = User()->GetGameSpeedRemainingTime();
    EXPECT_NEAR(left, 290, 1);
    Frames(1);
    EXPECT_EQ(ActiveText(), "<color=white>x1.5</color>\r\n<size=34>" +
                                GameSpeedButtonUI::FormatRemainingTime(left) + "</size>");
    GameController::Instance->PauseGame(true);
    Seconds(10.0f);
    EXPECT_EQ(User()->GetGameSpeedRemainingTime(), left) << "paused time is not spent";
    GameController::Instance->PauseGame(false);

    // The toggle: x1 and back, the time running on.
    ASSERT_TRUE(UiDriver::Click(SpeedButton()->ActiveParent));
    EXPECT_EQ(Speed(), 1.0f);
    // The speed changes with the tap itself, but the label is read one frame later.
    Frames(1);
    // rfind with position 0 tests for a prefix. The time after it is left out because it keeps
    // running down while the boost is switched off.
    EXPECT_EQ(ActiveText().rfind("<color=white>x1</color>", 0), 0u);
    EXPECT_TRUE(Shown(SpeedButton()->SlowedImage->GetGameObject()));
    ASSERT_TRUE(UiDriver::Click(SpeedButton()->ActiveParent));
    EXPECT_EQ(Speed(), 1.5f);
    EXPECT_TRUE(Shown(SpeedButton()->FastImage->GetGameObject()));
}

TEST_F(GameSpeedTest, ClosingTheVideoEarlyOnlyResumesTheBattle) {
    GameServiceOptions options = QuickAds();
    // With automatic closing off, the overlay stays until the skip button is pressed, so the one
    // second below ends in an early close and not in a reward.
    options.AdsAutoClose = false;
    Battle(options);
    ASSERT_TRUE(UiDriver::Click(SpeedButton()->LoadedParent));
    Seconds(1.0f);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("AdSkipButton")));
    Frames(2);
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_EQ(Speed(), 1.0f);
    EXPECT_EQ(User()->GetGameSpeedRemainingTime(), 0);
    EXPECT_EQ(User()->GetRewardedCount(), 0);
    // Only Active is ruled out here, since the next video may still be loading at this point.
    EXPECT_NE(SpeedButton()->State(), GameSpeedButtonState::Active);
    Seconds(LOAD + 0.2f);
    EXPECT_EQ(SpeedButton()->State(), GameSpeedButtonState::Loaded) << "the next video is on its way at once";
}

TEST_F(GameSpeedTest, InterstitialStandsInWhenNoVideoLoadsWithinFifteenSeconds) {
    GameServiceOptions options = QuickAds();
    options.InterstitialFillDefault = true;
    // The rewarded request hangs; the interstitial loads.
    Battle(options, nullptr, [](LocalAdSettings& s) { s.Rewarded.LoadSeconds = 600.0f; });
    ASSERT_TRUE(Ads()->IsInterstitialLoaded());
    // The fifteen seconds count from the rewarded request, which was made before the scene opened,
    // so the wait below is measured from this time and not from the start of the battle.
    const float requested = AdvertisementController::RewardedAdRequestTime;
    ASSERT_GE(requested, 0.0f);
    GameController::Instance->PauseGame(true);  // the army is left alone long enough
    while (Time::TimeSinceStart() - requested < 14.8) Frames(1);
    // The two checks bracket the limit: still waiting at about 14.8 s, ready at about 15.2 s. The
    // game is paused throughout, so the button's wait does not depend on the battle running.
    EXPECT_EQ(SpeedButton()->State(), GameSpeedButtonState::Loading);
    Seconds(0.4f);
    EXPECT_EQ(SpeedButton()->State(), GameSpeedButtonState::Loaded);
    GameController::Instance->PauseGame(false);
    ASSERT_TRUE(UiDriver::Click(SpeedButton()->LoadedParent));
    EXPECT_EQ(State(), GameState::Paused);
    EXPECT_TRUE(AnalyticsSent("show-interstitial"));
    Seconds(2.3f);
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_EQ(Speed(), 1.5f) << "opening the interstitial counts as watching";
    EXPECT_NEAR(User()->GetGameSpeedRemainingTime(), 300, 1);
    EXPECT_EQ(User()->GetInterstitialCount(), 1);
}

TEST_F(GameSpeedTest, WithFillOffAndNoVideoTheButtonKeepsWaiting) {
    Battle(QuickAds(), nullptr, [](LocalAdSettings& s) { s.Rewarded.LoadSeconds = 600.0f; });
    GameController::Instance->PauseGame(true);  // the army is left alone long enough
    Seconds(20.0f);
    EXPECT_EQ(SpeedButton()->State(), GameSpeedButtonState::Loading);
    GameController::Instance->PauseGame(false);
    // The handler is called directly because the loaded group, which a player would tap, is not on
    // show in this state.
    SpeedButton()->OnRewardedButtonClicked();
    EXPECT_EQ(State(), GameState::Playing) << "nothing to show: no pause";
    // With interstitial fill left off, the long wait must not even request one.
    EXPECT_EQ(Journaled("Load INTER"), 0);
}

TEST_F(GameSpeedTest, BoughtSpeedsToggleWithTheirLabels) {
    struct Case {
        const char* Name;
        bool X3;
        float Start;
        const char* StartLabel;
        // The speed and label expected after each tap, in order. An owner of x1.5 alternates 1.5,
        // 1, 1.5, 1, while an owner of x3 cycles 3, 1, 1.5, 3.
        std::vector<std::pair<float, const char*>> Taps;
    };
    for (const Case& c :
         {Case{"x1.5 bought", false, 1.5f, "x1.5", {{1.0f, "x1.0"}, {1.5f, "x1.5"}, {1.0f, "x1.0"}}},
          Case{"x3 bought", true, 3.0f, "x3.0", {{1.0f, "x1.0"}, {1.5f, "x1.5"}, {3.0f, "x3.0"}}}}) {
        SCOPED_TRACE(c.Name);
        Battle(QuickAds(), [&](UserController& user) {
            user.SetGameSpeedBought(true);
            user.SetGameSpeedX3Bought(c.X3);
        });
        EXPECT_EQ(SpeedButton()->State(),
                  c.X3 ? GameSpeedButtonState::BoughtX3 : GameSpeedButtonState::Bought);
        EXPECT_EQ(Speed(), c.Start);
        EXPECT_EQ(SpeedButton()->BoughtText->GetText(), c.StartLabel);
        EXPECT_TRUE(Shown(SpeedButton()->BoughtParent));
        EXPECT_FALSE(Shown(SpeedButton()->LoadedParent)) << "no advert for a buyer";
        for (auto [speed, label] : c.Taps) {
            ASSERT_TRUE(UiDriver::Click(SpeedButton()->BoughtParent));
            EXPECT_EQ(Speed(), speed);
            EXPECT_EQ(SpeedButton()->BoughtText->GetText(), label);
        }
        // The framework runs SetUp once per test, not per case, so the engine is torn down and set
        // up again by hand. Without it, the bought products of one case could reach the next. The
        // last pass also leaves a set-up fixture for TearDown.
        Engine::Reset();
        SetUp();
    }
}

TEST_F(GameSpeedTest, BoostEndsAtNormalSpeedOrTheBoughtOne) {
    struct Case {
        const char* Name;
        bool Bought;
        float After;
    };
    for (Case c : {Case{"no product", false, 1.0f}, Case{"x1.5 bought", true, 1.5f}}) {
        SCOPED_TRACE(c.Name);
        Battle(QuickAds(), [&](UserController& user) {
            user.SetGameSpeedBought(c.Bought);
            user.SetGameSpeedRemainingTime(3);
        });
        // Both cases run at 1.5 now, and the buyer stays at 1.5 afterwards, so speed alone cannot
        // show that the boost ended. The zero remaining time and the state that is no longer
        // Active do.
        EXPECT_EQ(Speed(), 1.5f);
        Seconds(3.2f);
        EXPECT_EQ(User()->GetGameSpeedRemainingTime(), 0);
        EXPECT_EQ(Speed(), c.After);
        EXPECT_NE(SpeedButton()->State(), GameSpeedButtonState::Active);
        Engine::Reset();
        SetUp();
    }
}

TEST_F(GameSpeedTest, StoredBoostResumesInTheNextRun) {
    Battle(QuickAds(), [](UserController& user) { user.SetGameSpeedRemainingTime(200); });
    EXPECT_EQ(SpeedButton()->State(), GameSpeedButtonState::Active);
    EXPECT_EQ(Speed(), 1.5f);
    EXPECT_EQ(ActiveText(), "<color=white>x1.5</color>\r\n<size=34>3m:20s</size>");
}

TEST_F(GameSpeedTest, RemainingTimeText) {
    struct Case {
        int Seconds;
        const char* Text;
    };
    // Seconds are padded to two digits (245 is 4 x 60 + 5, so "4m:05s") and dropped when zero.
    // Whole hours are not shown: 3725 s is 1 h 2 min 5 s and reads "2m:05s".
    for (Case c : {Case{300, "5m"}, Case{245, "4m:05s"}, Case{200, "3m:20s"}, Case{59, "0m:59s"},
                   Case{0, "0m"}, Case{3725, "2m:05s"}})
        EXPECT_EQ(GameSpeedButtonUI::FormatRemainingTime(c.Seconds), c.Text) << c.Seconds;
}

TEST_F(GameSpeedTest, BoostTimeSurvivesARestart) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("velmora-speed-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A directory of the same name left by an earlier run would bring its old profile into this
    // test.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "velmora.db").string();
    // The file store is installed before the battle is prepared, so the profile changes made from
    // here on go to the file.
    KeyValueStore::SetInstance(SqliteKeyValueStore::Open(path));
    Battle();
    WatchSpeedAdvert();
    ASSERT_NEAR(User()->GetGameSpeedRemainingTime(), 300, 1);
    Seconds(6.0f);
    // Read before the reset, because the second run is compared with this value.
    const int left = User()->GetGameSpeedRemainingTime();
    EXPECT_NEAR(left, 294, 1);
    // The app quits: every scene goes, the store is flushed, as the game's exit does.
    Engine::Reset();
    ASSERT_TRUE(KeyValueStore::Instance().Flush());
    // The first store is let go before the same path is opened again, so the second run reads what
    // was flushed and not what was in memory.
    KeyValueStore::SetInstance(nullptr);

    KeyValueStore::SetInstance(SqliteKeyValueStore::Open(path));
    // The second run skips the advert setup: the boost has to come back from the stored profile
    // alone. The rewarded count of 1 confirms that the profile was really read.
    ControllerManager* registry = Registry(QuickAds());
    registry->UserController->InitUser();
    EXPECT_EQ(User()->GetRewardedCount(), 1);
    OpenGameplay();
    EXPECT_EQ(SpeedButton()->State(), GameSpeedButtonState::Active);
    EXPECT_EQ(Speed(), 1.5f);
    // The two frames of the scene's start are spent at x1.5 too.
    EXPECT_NEAR(User()->GetGameSpeedRemainingTime(), left, 1);
    // Builds the expected label for a given number of seconds. Two are accepted, left and left -
    // 1, since the starting frames may cross a second's boundary.
    auto text = [](int seconds) {
        return "<color=white>x1.5</color>\r\n<size=34>" + GameSpeedButtonUI::FormatRemainingTime(seconds) +
               "</size>";
    };
    EXPECT_TRUE(ActiveText() == text(left) || ActiveText() == text(left - 1)) << ActiveText();
    // The scenes go while the store is still installed, then the store is closed, and only then is
    // its directory deleted.
    Engine::Reset();
    KeyValueStore::SetInstance(nullptr);
    std::filesystem::remove_all(dir);
}
