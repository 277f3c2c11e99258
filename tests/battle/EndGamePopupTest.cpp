#include <nlohmann/json.hpp>

#include "AdTestSupport.h"
#include "battle/EndGamePopup.h"
#include "battle/GameController.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/RunHistory.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/text/Texts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "services/NetworkController.h"

namespace {
// Keeps every request; each completes unanswered at the next poll, as with no backend.
class RecordingHttpClient : public HttpClient {
public:
    std::vector<HttpRequest> Sent;
    // The completion is parked instead of called here, so an answer never arrives inside the call
    // that sent the request.
    void Send(const HttpRequest& request, Completion done) override {
        Sent.push_back(request);
        _due.push_back(std::move(done));
    }
    void Poll() override {
        // The list is moved out before any completion runs. A completion may send again, which
        // appends to _due; looping over _due itself would then risk invalid iterators, while this
        // way the new request waits for the next poll.
        auto due = std::move(_due);
        _due.clear();
        for (auto& done : due) done(HttpResponse{});
    }
    std::size_t InFlight() const override { return _due.size(); }
    // Filters on the raw body text before parsing, because parse throws on a body that is not
    // JSON, such as an empty one. The order of sending is kept, so entry 0 is the earliest report.
    std::vector<nlohmann::json> EpisodeReports() const {
        std::vector<nlohmann::json> out;
        for (const HttpRequest& r : Sent)
            if (r.Body.find("\"episodeId\"") != std::string::npos)
                out.push_back(nlohmann::json::parse(r.Body));
        return out;
    }

private:
    std::vector<Completion> _due;
};
}  // namespace

class EndGamePopupTest : public AdTest {
protected:
    void SetUp() override {
        AdTest::SetUp();
        GameServiceOptions options = QuickAds();
        // Adverts stay open until the test calls CloseAd, which lets a test look at the wallet
        // between the end of the video and its close.
        options.AdsAutoClose = false;
        StartAds(options);
        Http = std::make_shared<RecordingHttpClient>();
        // The fixture keeps its own shared pointer to the client, so tests can read Sent while the
        // network controller uses the same object.
        ControllerManager::Instance->NetworkController->SetHttpClient(Http);
    }
    /// A profile in episode `current` of `highest`, with these best levels and attempt counts.
    void Profile(int current, int highest, std::vector<std::int32_t> best,
                 std::vector<std::int32_t> attempts) {
        User()->SetHighestEpisode(highest);
        User()->SetCurrentEpisode(current);
        User()->SetEpisodeHighestLevels(best);
        User()->SetEpisodeAttemptCounts(attempts);
        // Starts as true so that a later false proves that ending the run cleared it.
        User()->SetUserInGame(true);
    }
    /// Ends a run of `type` that reached `level` with what it earned, and waits for the popup.
    EndGamePopup* EndRun(GameType type, bool completed, int level, int crowns, int potions = 0,
                         int gems = 0) {
        OpenGameplay(type);
        WorldController* world = GameController::Instance->WorldController;
        // The results are set on the world only; the user's wallet is not touched here. A test
        // that checks payment sets the wallet itself, as the balance that already includes the
        // run's earnings.
        world->WorldModel.Level = level;
        world->Crown = BigAmount(crowns);
        world->Potion = BigAmount(potions);
        world->EventRewardGem = gems;
        // The battle is over: no more kills pay crowns while the popup is tested.
        if (Level* field = GameController::Instance->LevelController->CurrentLevel())
            for (const Ref<Character>& enemy : field->Characters)
                if (enemy) GameObject::Destroy(enemy->GetGameObject());
        for (const Ref<Character>& unit : GameController::Instance->SpawnController->HomeCharacters)
            if (unit) GameObject::Destroy(unit->GetGameObject());
        GameController::Instance->ChangeState(GameState::EndGame);
        GameController::Instance->ShowEndGamePopup(completed);
        // The popup is looked up only after two frames have passed, so its opening work has run
        // before anything is read.
        Frames(2);
        return Popup();
    }
    // Gives null both when no popup is active and when the active one is of another type, so a
    // non-null result proves the right popup is open.
    EndGamePopup* Popup() const {
        return dynamic_cast<EndGamePopup*>(ControllerManager::Instance->PopupController->ActivePopup());
    }
    // Needs an open EndGamePopup, since the result of Popup() is used directly. Tests that doubt
    // it assert on Popup() or on EndRun's result first.
    GameObject* Find(const char* name) const { return UiDriver::FindByName(name, Popup()->GetGameObject()); }
    std::string Read(const char* name) const { return UiDriver::ReadRichText(Find(name)); }
    bool Shown(const char* name) const { return UiDriver::IsShown(Find(name)); }

    std::shared_ptr<RecordingHttpClient> Http;
};

TEST_F(EndGamePopupTest, FailedRunShowsItsLevelsCountsTheAttemptAndReportsIt) {
    Profile(2, 2, {30, 14}, {3, 4});
    ASSERT_NE(EndRun(GameType::Default, false, 12, 250), nullptr);
    EXPECT_TRUE(Shown("FailParent"));
    EXPECT_FALSE(Shown("SuccessParent"));
    EXPECT_FALSE(Shown("DungeonParent"));
    EXPECT_EQ(Read("LevelText"), "Level 12");
    EXPECT_EQ(Read("HighestLevelText"), "Highest Level: 14");
    EXPECT_EQ(Read("RewardCrownText"), "<sprite=0>250");
    // Lists are indexed by episode number minus one: episode 2 is entry 1, so its 4 attempts
    // become 5 while episode 1 keeps 3. Level 12 is below the stored 14, so the best levels stay
    // as they were.
    EXPECT_EQ(User()->GetEpisodeAttemptCounts(), (std::vector<std::int32_t>{3, 5}));
    EXPECT_EQ(User()->GetEpisodeHighestLevels(), (std::vector<std::int32_t>{30, 14}));
    EXPECT_FALSE(User()->IsUserInGame()) << "the run can no longer be resumed";
    EXPECT_FALSE(Popup()->CloseOnClickDark);
    EXPECT_TRUE(CrashLogged("EndGamePopup Opened"));

    const auto reports = Http->EpisodeReports();
    ASSERT_EQ(reports.size(), 1u);
    // The id travels as a JSON string; a number 2 in the body would not compare equal to "2".
    EXPECT_EQ(reports[0]["episodeId"], "2");
    EXPECT_EQ(reports[0]["isCompleted"], false);
    EXPECT_EQ(reports[0]["isFirstAttempt"], false);
    const auto* complete = LastEvent("run_complete");
    ASSERT_NE(complete, nullptr);
    // These frames let the parked completion run with its default response, which yields the
    // logged answer.
    Frames(2);
    EXPECT_TRUE(Log::WasCaptured("UpdateEpisode answered, success: False")) << "no backend: the empty record";
}

TEST_F(EndGamePopupTest, BestLevelRisesOnlyAboveTheStoredOne) {
    Profile(1, 1, {8}, {1});
    EndRun(GameType::Default, false, 13, 10);
    EXPECT_EQ(Read("HighestLevelText"), "Highest Level: 13");
    EXPECT_EQ(User()->GetEpisodeHighestLevels(), (std::vector<std::int32_t>{13}));
    // A stored count of 1 means no run has been counted yet, so this run is the first attempt;
    // with 4 stored, as in the test above, it is not.
    EXPECT_EQ(Http->EpisodeReports().at(0)["isFirstAttempt"], true) << "the episode's first counted run";
}

TEST_F(EndGamePopupTest, FirstCompletionAdvancesOnceAndAReplayChangesNoEpisode) {
    Profile(1, 1, {29}, {3});
    EndRun(GameType::Default, true, 30, 900);
    EXPECT_TRUE(Shown("SuccessParent"));
    EXPECT_EQ(Read("EpisodeText"), "Episode 1 Completed");
    Seconds(0.3f);
    SaveScreen("end-screen-first-clear");
    EXPECT_EQ(Http->EpisodeReports().at(0)["isCompleted"], true);
    EXPECT_EQ(User()->GetCurrentEpisode(), 2);
    EXPECT_EQ(User()->GetHighestEpisode(), 2);
    EXPECT_EQ(User()->GetEpisodeAttemptCounts(), (std::vector<std::int32_t>{4, 1}));
    EXPECT_EQ(User()->GetEpisodeHighestLevels(), (std::vector<std::int32_t>{30, 1}));

    // Episode 1 again, picked from the episode list: no report (not the highest episode) and no advance.
    ControllerManager::Instance->PopupController->KillActivePopup();
    User()->SetCurrentEpisode(1);
    Http->Sent.clear();
    EndRun(GameType::Default, true, 30, 900);
    EXPECT_EQ(User()->GetCurrentEpisode(), 1);
    EXPECT_EQ(User()->GetHighestEpisode(), 2);
    EXPECT_EQ(User()->GetEpisodeAttemptCounts(), (std::vector<std::int32_t>{5, 1}));
    EXPECT_EQ(User()->GetEpisodeHighestLevels(), (std::vector<std::int32_t>{30, 1}));
    EXPECT_TRUE(Http->EpisodeReports().empty());
}

TEST_F(EndGamePopupTest, AdRemovalPaysTheDoubleAtOnceWithoutAnAdvert) {
    Profile(1, 1, {1}, {1});
    User()->SetRemoveAdsBought(true);
    User()->SetCrown(BigAmount(1000));  // the run's 400 were added as they were earned
    EndRun(GameType::Default, false, 5, 400);
    EXPECT_EQ(Read("RewardCrownText"), "<sprite=0>800");
    // The 1000 already holds the run's 400, so doubling adds one more 400. The text shows the
    // doubled total, 2 x 400 = 800.
    EXPECT_EQ(User()->GetCrown(), BigAmount(1400));
    EXPECT_FALSE(Shown("RewardedButton"));
    EXPECT_FLOAT_EQ(Popup()->HomeButtonRectTransfrom->AnchoredPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(Popup()->HomeButtonRectTransfrom->AnchoredPosition.y, 114.0f);
    ASSERT_TRUE(UiDriver::Click(Find("HomeButton")));
    Seconds(1.0f);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Menu);
    EXPECT_EQ(User()->GetCrown(), BigAmount(1400)) << "home pays nothing more";
}

TEST_F(EndGamePopupTest, WatchedAdvertDoublesExactlyOnceAndReturnsToTheMenu) {
    Profile(1, 1, {1}, {1});
    User()->SetCrown(BigAmount(500));
    Seconds(LOAD + 0.1f);
    EndRun(GameType::Default, false, 7, 300);
    ASSERT_TRUE(Shown("RewardedLoadedParent"));
    EXPECT_FALSE(Shown("RewardedLoadingParent"));
    ASSERT_TRUE(UiDriver::Click(Find("RewardedButton")));
    EXPECT_TRUE(Stand()->IsShowing());
    EXPECT_EQ(LastEvent("rewarded_CoinMultiplier") != nullptr, true);
    Seconds(5.5f);  // the full video, then its close button
    EXPECT_EQ(User()->GetCrown(), BigAmount(500)) << "nothing before the close";
    ASSERT_TRUE(Stand()->CloseAd());
    Frames(2);
    EXPECT_EQ(User()->GetCrown(), BigAmount(800));
    Seconds(1.0f);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Menu);
    EXPECT_EQ(User()->GetCrown(), BigAmount(800));
    // The statistics page lists what was paid: the run's 300 and the advert's 300.
    const RunHistory history = RunHistory::Load(KeyValueStore::Instance());
    ASSERT_FALSE(history.Runs.empty());
    EXPECT_EQ(history.Runs.back().Crowns, BigAmount(300));
    EXPECT_EQ(history.Runs.back().CrownsPaid, BigAmount(600));
}

TEST_F(EndGamePopupTest, TheEndScreenSaysWhatTheRunEarnedTheBestAndTheNextGoal) {
    struct Case {
        const char* Name;
        int Current, Highest;
        std::vector<std::int32_t> Best;
        bool Completed;
        int Level;
        bool NewBest;
        const char* Goal;
        RunMilestones Milestones;
    };
    auto milestones = [](bool beat, int best, int level, int cleared, int unlocked) {
        RunMilestones m;
        m.BeatBestLevel = beat;
        m.PreviousBest = best;
        m.Level = level;
        m.ClearedEpisode = cleared;
        m.UnlockedEpisode = unlocked;
        return m;
    };
    const std::vector<Case> cases = {
        {"short of the best",
         1,
         1,
         {14},
         false,
         11,
         false,
         "3 levels short of your best, Level 14",
         milestones(false, 14, 11, 0, 0)},
        {"one short",
         1,
         1,
         {12},
         false,
         11,
         false,
         "1 level short of your best, Level 12",
         milestones(false, 14, 11, 0, 0)},
        {"equal to the best",
         1,
         1,
         {12},
         false,
         12,
         false,
         "19 levels to clear Episode 1",
         milestones(false, 12, 12, 0, 0)},
        {"past the best",
         2,
         2,
         {30, 9},
         false,
         13,
         true,
         "18 levels to clear Episode 2",
         milestones(true, 9, 13, 0, 0)},
        {"lost on the last level",
         1,
         1,
         {29},
         false,
         30,
         true,
         "1 level to clear Episode 1",
         milestones(true, 29, 30, 0, 0)},
        {"a first clear",
         1,
         1,
         {29},
         true,
         30,
         true,
         "Episode 2 unlocked: it is your next PLAY",
         milestones(true, 29, 30, 1, 2)},
        {"a replayed clear",
         1,
         2,
         {30, 4},
         true,
         30,
         false,
         "Episode 1 cleared again",
         milestones(false, 30, 30, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Profile(c.Current, c.Highest, c.Best, std::vector<std::int32_t>(c.Best.size(), 1));
        ASSERT_NE(EndRun(GameType::Default, c.Completed, c.Level, 120), nullptr);
        EXPECT_EQ(Read("LevelText"), "Level " + std::to_string(c.Level));
        EXPECT_EQ(Shown("NewBestText"), c.NewBest);
        EXPECT_EQ(Read("GoalText"), c.Goal);
        EXPECT_EQ(Read("EarnedText"), "CROWNS EARNED");
        EXPECT_EQ(Read("RewardCrownText"), "<sprite=0>120");
        const RunMilestones& got = User()->LastRunMilestones;
        EXPECT_EQ(got.BeatBestLevel, c.NewBest);
        EXPECT_EQ(got.ClearedEpisode, c.Milestones.ClearedEpisode);
        EXPECT_EQ(got.UnlockedEpisode, c.Milestones.UnlockedEpisode);
        EXPECT_EQ(got.Level, c.Level);
        ControllerManager::Instance->PopupController->KillActivePopup();
    }
    // With ad removal the crowns shown are the doubled ones, and the history keeps them as paid.
    Profile(1, 1, {1}, {1});
    User()->SetRemoveAdsBought(true);
    EndRun(GameType::Default, false, 4, 376);
    EXPECT_EQ(Read("RewardCrownText"), "<sprite=0>752");
    EXPECT_EQ(Read("EarnedText"), "CROWNS EARNED x2");
    EXPECT_EQ(RunHistory::Load(KeyValueStore::Instance()).Runs.back().CrownsPaid, BigAmount(752));
}

TEST_F(EndGamePopupTest, TheGoalLineSpeaksTheLanguageInUseWithItsOwnPlurals) {
    struct Case {
        int Level, Best, Episode;
        bool Completed, Unlocked;
        const char* English;
        const char* German;
    };
    const Case cases[] = {
        {11, 14, 1, false, false, "3 levels short of your best, Level 14",
         "3 Level unter deinem Rekord, Level 14"},
        {11, 12, 1, false, false, "1 level short of your best, Level 12",
         "1 Level unter deinem Rekord, Level 12"},
        {30, 29, 1, false, false, "1 level to clear Episode 1", "Noch 1 Level in Episode 1"},
        {13, 9, 2, false, false, "18 levels to clear Episode 2", "Noch 18 Level in Episode 2"},
        {30, 29, 1, true, true, "Episode 2 unlocked: it is your next PLAY",
         "Episode 2 ist frei: Sie kommt beim nächsten SPIELEN"},
        {30, 30, 3, true, false, "Episode 3 cleared again", "Episode 3 erneut geschafft"},
    };
    struct English {
        ~English() { Texts::SetLanguage(Texts::DEFAULT_LANGUAGE); }
    } restore;
    for (const Case& c : cases) {
        Texts::SetLanguage("en");
        EXPECT_EQ(EndGamePopup::GoalLine(c.Level, c.Best, c.Episode, c.Completed, c.Unlocked), c.English);
        Texts::SetLanguage("de");
        EXPECT_EQ(EndGamePopup::GoalLine(c.Level, c.Best, c.Episode, c.Completed, c.Unlocked), c.German);
    }
}

TEST_F(EndGamePopupTest, AdvertClosedEarlyOrFailingPaysNothingAndKeepsThePopup) {
    struct Case {
        const char* Name;
        bool FailDisplay;
    };
    // Both cases share one engine, so each pass sets the failure setting, profile and crowns anew.
    for (Case c : {Case{"closed early", false}, Case{"display failed", true}}) {
        SCOPED_TRACE(c.Name);
        Stand()->Settings().Rewarded.FailDisplay = c.FailDisplay ? 1.0f : 0.0f;
        Profile(1, 1, {1}, {1});
        User()->SetCrown(BigAmount(500));
        Seconds(LOAD + 0.1f);
        EndRun(GameType::Default, false, 7, 300);
        ASSERT_TRUE(UiDriver::Click(Find("RewardedButton")));
        Seconds(1.0f);
        // When the display failed there is no open advert to close, so only the early-close case
        // calls CloseAd, after 1 second instead of the 5.5 used for a full view.
        if (!c.FailDisplay) {
            ASSERT_TRUE(Stand()->CloseAd());
        }
        Seconds(1.0f);
        EXPECT_EQ(User()->GetCrown(), BigAmount(500));
        ASSERT_NE(Popup(), nullptr) << "the popup stays with its buttons";
        EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay);
        EXPECT_TRUE(UiDriver::IsInteractable(Find("HomeButton")));
        // Removes the surviving popup so that the next pass cannot find the old one in place of
        // its own.
        ControllerManager::Instance->PopupController->KillActivePopup();
        Frames(1);
    }
}

TEST_F(EndGamePopupTest, InterstitialStandsInWhenNoRewardedVideoIsLoaded) {
    // The fixture's setup has already started adverts with a rewarded video available, so the
    // engine is rebuilt for other options. AdTest::SetUp is called rather than the fixture's own,
    // which would start the default adverts again.
    Engine::Reset();
    AdTest::SetUp();
    GameServiceOptions options = QuickAds();
    options.AdsAutoClose = false;
    options.AdsRewardedFill = 0.0f;
    options.InterstitialFillDefault = true;
    StartAds(options);
    Seconds(1.5f);
    // Confirms the premise before the run: without it, a loaded rewarded video could earn the
    // crowns and the test would pass for the wrong reason.
    ASSERT_FALSE(Ads()->IsRewardedVideoLoaded());
    ASSERT_TRUE(Ads()->IsInterstitialLoaded());
    Profile(1, 1, {1}, {1});
    User()->SetCrown(BigAmount(100));
    EndRun(GameType::Default, false, 3, 60);
    ASSERT_TRUE(UiDriver::IsInteractable(Find("RewardedButton")));
    ASSERT_TRUE(UiDriver::Click(Find("RewardedButton")));
    EXPECT_TRUE(Popup()->IsInterstitialUsed());
    Seconds(2.5f);
    ASSERT_TRUE(Stand()->CloseAd());
    Frames(2);
    EXPECT_EQ(User()->GetCrown(), BigAmount(160)) << "opening the interstitial counts as watching";
}

TEST_F(EndGamePopupTest, EventRunsPayTheirGemsAndDoubleTheirPotions) {
    struct Case {
        const char* Name;
        GameType Type;
        bool Completed;
        int Gems;
        const char* Info;
        const char* Prefix;
    };
    // Info shows the stored event level plus one for a failed run: dungeon level 3 gives "Dungeon
    // 4", boss level 1 gives "Boss 2". A completed dungeon shows a fixed text instead.
    const std::vector<Case> cases = {
        {"dungeon failed, nothing new cleared", GameType::EventDungeon, false, 0, "Dungeon 4", "Dungeon"},
        {"dungeon completed", GameType::EventDungeon, true, 6, "Dungeon Event Completed", "Dungeon"},
        {"boss failed", GameType::EventBoss, false, 3, "Boss 2", "Boss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Profile(1, 1, {5}, {2});
        User()->SetEventDungeonLevel(3);
        User()->SetEventBossLevel(1);
        User()->SetGem(10);
        User()->SetPotion(BigAmount(50));
        Seconds(LOAD + 0.1f);
        // Level 9 is above the stored best of 5 on purpose, so an event run wrongly treated as an
        // episode run would change the list.
        EndRun(c.Type, c.Completed, 9, 0, 40, c.Gems);
        const std::string p = c.Prefix;
        EXPECT_TRUE(Shown((p + "Parent").c_str()));
        EXPECT_FALSE(Shown("DefaultParent"));
        EXPECT_TRUE(Shown((p + (c.Completed ? "SuccessParent" : "FailParent")).c_str()));
        EXPECT_EQ(Read((p + "InfoText").c_str()), c.Info);
        EXPECT_EQ(Read((p + "GemText").c_str()), "<sprite=0> " + std::to_string(c.Gems));
        EXPECT_EQ(Read((p + "RewardPotionText").c_str()), "<sprite=0> 40");
        // Gems are paid when the popup opens, before any click, and are not part of the doubling:
        // 10 + 6 = 16 in the completed case.
        EXPECT_EQ(User()->GetGem(), 10 + c.Gems);
        EXPECT_EQ(User()->GetEpisodeHighestLevels(), (std::vector<std::int32_t>{5}))
            << "an event's levels are not the episode's";
        EXPECT_EQ(User()->GetEpisodeAttemptCounts(), (std::vector<std::int32_t>{2}));
        EXPECT_TRUE(Http->EpisodeReports().empty());

        ASSERT_TRUE(UiDriver::Click(Find("RewardedButton")));
        EXPECT_NE(LastEvent(c.Type == GameType::EventBoss ? "rewarded_BossMultiplier"
                                                          : "rewarded_DungeonMultiplier"),
                  nullptr);
        Seconds(5.5f);
        ASSERT_TRUE(Stand()->CloseAd());
        Frames(2);
        // The advert adds the run's 40 potions once more to the 50 in the wallet, giving 90.
        EXPECT_EQ(User()->GetPotion(), BigAmount(90));
        Seconds(1.0f);
        EXPECT_EQ(ActiveSceneName(), SceneNames::Menu);
    }
}

TEST_F(EndGamePopupTest, ShortStatisticListsAreRepairedBeforeTheRunIsCounted) {
    Profile(3, 3, {30}, {});
    EndRun(GameType::Default, false, 4, 10);
    // The best levels {30} are first filled to {30, 1, 1}, then level 4 raises entry 2. The empty
    // attempts become {1, 1, 1} and then {1, 1, 2}. Without the filling first, episode 3 would
    // have no entry to update.
    EXPECT_EQ(User()->GetEpisodeHighestLevels(), (std::vector<std::int32_t>{30, 1, 4}));
    EXPECT_EQ(User()->GetEpisodeAttemptCounts(), (std::vector<std::int32_t>{1, 1, 2}));
    EXPECT_TRUE(
        Log::WasCaptured("EpisodeAttemptCounts has 0 entries for 3 episodes; the missing ones start at 1"));
}
