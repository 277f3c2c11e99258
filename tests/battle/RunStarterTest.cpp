#include <algorithm>
#include <string>

#include "GameTestSupport.h"
#include "battle/GameController.h"
#include "battle/RunSave.h"
#include "battle/RunStarter.h"
#include "battle/WorldController.h"
#include "battle/WorldModel.h"
#include "core/SceneLoadingController.h"
#include "economy/ConfigController.h"
#include "economy/UserController.h"
#include "services/AnalyticsController.h"

class RunStarterTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        registry = Registry();
        ASSERT_NE(registry, nullptr);
        user = registry->UserController;
        user->InitUser();
    }
    /// A run left behind in the store (a later level, gold in hand), as an interrupted run leaves it.
    void StoreOldRun() {
        WorldModel old = WorldModel::NewRun();
        old.Level = 7;
        old.Gold = BigAmount(12345);
        ASSERT_TRUE(RunSave::Write(*Store, old));
        ASSERT_TRUE(Store->Flush());
    }
    /// Run starts reported so far, sent or waiting for the service.
    long RunStartsReported() const {
        long n = 0;
        if (auto* service = Analytics())
            n += std::count_if(service->Events().begin(), service->Events().end(),
                               [](const auto& e) { return e.Name == "run_start"; });
        const auto& pending = registry->AnalyticsController->PendingEvents();
        return n + std::count(pending.begin(), pending.end(), "run_start");
    }

    ControllerManager* registry = nullptr;
    UserController* user = nullptr;
};

// Whoever starts it (the menu, the start-up, the simulator), a new run leaves nothing of the old one,
// marks the profile in one commit, plays the default kind from level 1, and reports its start only
// where analytics run and only on the player's frontier episode.
TEST_F(RunStarterTest, StartRunMarksTheProfileAndOpensAFreshBattle) {
    struct Case {
        const char* Name;
        bool WithAnalytics;
        int HighestEpisode;  // the profile plays episode 1
        bool Reported;
    };
    const Case cases[] = {
        {"frontier episode, analytics on", true, 1, true},
        {"replaying an earlier episode", true, 3, false},
        {"no outside services (the simulator)", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        user->SetHighestEpisode(c.HighestEpisode);
        user->SetCurrentEpisode(1);
        StoreOldRun();
        GameController::GameType = GameType::EventBoss;  // the kind of the last run played
        const int runsBefore = user->GetRunCount();
        const long reportedBefore = RunStartsReported();

        RunStarter::StartRun(*user, c.WithAnalytics ? registry->AnalyticsController : nullptr, nullptr);

        EXPECT_EQ(Store->PendingCount(), 0u) << "the run's start is committed at once";
        EXPECT_FALSE(Store->Has(RunSave::WORLD_KEY));
        EXPECT_TRUE(user->IsUserInGame());
        EXPECT_EQ(user->GetRunCount(), runsBefore + 1);
        EXPECT_EQ(user->GetLevel(), 1);
        EXPECT_EQ(GameController::GameType, GameType::Default);
        EXPECT_EQ(RunStartsReported(), reportedBefore + (c.Reported ? 1 : 0));
        // Without a loader the battle is there at once.
        ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
        Frames(2);
        ASSERT_NE(GameController::Instance, nullptr);
        const WorldController* world = GameController::Instance->WorldController;
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->GetLevel(), 1);
        EXPECT_NE(world->Gold, BigAmount(12345));
    }
}

// Through the scene loader the battle opens behind the fade, not on the same frame.
TEST_F(RunStarterTest, WithTheLoaderTheBattleOpensAfterTheFade) {
    RunStarter::StartRun(*user, registry->AnalyticsController, registry->SceneLoadingController);
    EXPECT_NE(ActiveSceneName(), SceneNames::Gameplay);
    Seconds(2.0f);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    EXPECT_TRUE(user->IsUserInGame());
}

// The capture mode's pickers take the marking alone and open the battle themselves.
TEST_F(RunStarterTest, BeginRunMarksWithoutOpening) {
    StoreOldRun();
    const std::string before = ActiveSceneName();
    RunStarter::BeginRun(*user, nullptr);
    EXPECT_EQ(ActiveSceneName(), before);
    EXPECT_FALSE(Store->Has(RunSave::WORLD_KEY));
    EXPECT_TRUE(user->IsUserInGame());
    RunStarter::OpenBattle(nullptr);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay);
}

class FirstRunTest : public GameTest {};

// A new player's onboarding run at start-up is a fresh run like any other: a run record left in the
// store (a copied or damaged store) is not resumed as the first run.
TEST_F(FirstRunTest, OnboardingRunDoesNotResumeALeftOverRun) {
    WorldModel old = WorldModel::NewRun();
    old.Level = 7;
    ASSERT_TRUE(RunSave::Write(*Store, old));
    ASSERT_TRUE(Store->Flush());
    StartGame({});
    auto* registry = ControllerManager::Instance;
    registry->ConfigController->RemoteConfigDefaultsDictionary[ConfigController::ONBOARDING_KEY] = true;
    Seconds(3.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    Frames(2);
    ASSERT_NE(GameController::Instance, nullptr);
    EXPECT_EQ(GameController::Instance->WorldController->GetLevel(), 1);
    EXPECT_EQ(registry->UserController->GetRunCount(), 1);
}
