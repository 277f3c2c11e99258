#include "GameTestSupport.h"
#include "core/SceneLoadingController.h"
#include "economy/ConfigController.h"
#include "economy/GameResources.h"
#include "economy/SettingsController.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDriver.h"
#include "services/CountryFlagController.h"
#include "services/FunctionsController.h"
#include "services/LevelAnalyticsController.h"
#include "services/NetworkController.h"
#include "services/ServicesCoreController.h"
#include "services/SocialController.h"
#include "services/TrackingController.h"
#include "shell/LoadingUI.h"
#include "shell/SessionController.h"
#include "shell/StarterSceneController.h"

class StartupTest : public GameTest {
protected:
    /// Counts how often each scene became active.
    void CountScenes() {
        _scenes = SceneManager::ActiveSceneChanged().Subscribe(
            [this](const std::string& n) { Opened.push_back(n); });
    }
    int Opens(const std::string& name) const {
        return static_cast<int>(std::count(Opened.begin(), Opened.end(), name));
    }
    int Sessions() const { return ControllerManager::Instance->UserController->GetSessionCount(); }
    std::vector<std::string> Opened;

private:
    // Held by the fixture so that the subscription lasts through the whole test and not just
    // through CountScenes.
    Subscription _scenes;
};

TEST_F(StartupTest, RemoteConfigAtTwoSecondsOpensTheMenuThen) {
    GameServiceOptions options;
    // The config delay counts from analytics being ready, so the report is due at 1.0 + 0.95 =
    // 1.95 s, just after the check at 1.9 s that still expects the starter scene.
    options.AnalyticsReadyAfter = 1.0f;
    options.RemoteConfigDelay = 0.95f;
    StartGame(options);
    CountScenes();
    Seconds(1.9f);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Starter);
    Seconds(0.8f);  // the report at ~2 s, then the 0.5 s fade
    EXPECT_EQ(ActiveSceneName(), SceneNames::Menu);
    // Runs past the six-second mark, where the fallback would have opened the menu again and
    // counted a second session if the report had not cancelled it.
    Seconds(8.0f);
    EXPECT_EQ(Opens(SceneNames::Menu), 1);
    EXPECT_EQ(Sessions(), 1);
    EXPECT_FALSE(Log::WasCaptured("Game Started - Waited 6 seconds"));
    EXPECT_TRUE(Log::WasCaptured("Remote Config Ready, isFetched: True"));
}

TEST_F(StartupTest, LateRemoteConfigStartsNothingAfterTheWait) {
    GameServiceOptions options;
    // Here the report is due at 6.5 + 0.5 = 7 s, after the fallback has started the game. It must
    // still be logged but must not start the game again.
    options.AnalyticsReadyAfter = 6.5f;
    options.RemoteConfigDelay = 0.5f;
    StartGame(options);
    CountScenes();
    Seconds(6.1f);
    EXPECT_TRUE(Log::WasCaptured("Game Started - Waited 6 seconds"));
    Seconds(3.0f);  // the late report arrives at ~7 s, when the starter scene is gone
    EXPECT_TRUE(Log::WasCaptured("Remote Config Fected: True"));
    EXPECT_EQ(Opens(SceneNames::Menu), 1);
    EXPECT_EQ(Sessions(), 1);
}

TEST_F(StartupTest, WithoutAnalyticsTheBarCreepsThenJumpsAtSixSeconds) {
    GameServiceOptions options;
    // A negative time means that the service never becomes ready, which leaves the six-second wait
    // as the way into the menu.
    options.AnalyticsReadyAfter = -1.0f;
    StartGame(options);
    auto* loading = SceneManager::ActiveScene()->Find("LoadingCanvas")->GetComponent<LoadingUI>();
    Seconds(4.0f);
    EXPECT_NEAR(loading->BarFill(), 0.95f, 0.01f);
    // Two extra frames go just past six seconds. The bar must be read now, before the fade ends
    // and the menu replaces the scene that owns it.
    Seconds(2.0f + 2 * FRAME_SECONDS);
    EXPECT_FLOAT_EQ(loading->BarFill(), 1.0f);
    EXPECT_TRUE(Log::WasCaptured("Game Started - Waited 6 seconds"));
    Seconds(1.0f);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Menu);
    EXPECT_EQ(Sessions(), 1);
    // Events sent while the service never answered wait in the queue.
    auto& pending = ControllerManager::Instance->AnalyticsController->PendingEvents();
    EXPECT_NE(std::find(pending.begin(), pending.end(), "D0"), pending.end());
}

TEST_F(StartupTest, FirstStartWithOnboardingGoesStraightIntoARun) {
    StartGame({});
    auto* registry = ControllerManager::Instance;
    // Changed right after StartGame, before a frame has run, so the value is in place when the
    // starter scene decides where to go.
    registry->ConfigController->RemoteConfigDefaultsDictionary[ConfigController::ONBOARDING_KEY] = true;
    Seconds(3.0f);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    auto* user = registry->UserController;
    EXPECT_EQ(user->GetRunCount(), 1);
    EXPECT_EQ(user->GetLevel(), 1);
    EXPECT_TRUE(user->IsUserInGame());
    EXPECT_TRUE(AnalyticsSent("run_start"));
}

TEST_F(StartupTest, LaterStartsOpenTheMenuEvenWithOnboarding) {
    StartGame({});
    auto* registry = ControllerManager::Instance;
    registry->ConfigController->RemoteConfigDefaultsDictionary[ConfigController::ONBOARDING_KEY] = true;
    Frames(1);  // the profile is loaded on the first frame
    // Set after the profile load, which would otherwise replace it. With runs already on record
    // the onboarding value no longer leads into a run.
    registry->UserController->SetRunCount(3);
    Seconds(3.0f);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Menu);
    EXPECT_FALSE(AnalyticsSent("run_start"));
}

TEST_F(StartupTest, SecondRegistryLeavesTheFirstInCharge) {
    StartGame({});
    auto* first = ControllerManager::Instance;
    // Building another registry must keep the existing instance, since other code reaches the
    // controllers through that pointer.
    GameScenes::BuildRegistry({});
    EXPECT_EQ(ControllerManager::Instance, first);
    EXPECT_TRUE(Log::WasCaptured("ControllerManager already exist!"));
}

TEST_F(StartupTest, WideScreensRenderAtThreeQuarters) {
    struct Case {
        int Width, Height;
        bool Changed;
    };
    // Both sizes have the same 1:2 shape, so width alone separates them. At 1000 both sides are
    // scaled by 0.75, giving 750 by 1500, and at 999 no request is made.
    for (Case c : {Case{1000, 2000, true}, Case{999, 1998, false}}) {
        Engine::Reset();
        // Cleared by hand on each pass, or the second case could read the request made by the
        // first.
        Application::RequestedResolution = {};
        Screen::SetSize(c.Width, c.Height);
        StartGame({});
        if (c.Changed) {
            EXPECT_EQ(Application::RequestedResolution, (Vector2{750, 1500}));
            EXPECT_TRUE(Log::WasCaptured("New Resolution width: 750, height 1500"));
        } else {
            EXPECT_EQ(Application::RequestedResolution, Vector2{});
        }
    }
}

TEST(SessionSignals, RetentionDayCountsWholeDays) {
    const std::int64_t reg = 1'700'000'000;
    EXPECT_EQ(SessionController::RetentionEventName(reg, reg), "D0");
    // Days are full spans of 86400 seconds since registration, not calendar dates. One second
    // short of a span still counts as day 0, and five seconds past ten spans counts as day 10.
    EXPECT_EQ(SessionController::RetentionEventName(reg + 86399, reg), "D0");
    EXPECT_EQ(SessionController::RetentionEventName(reg + 86400, reg), "D1");
    EXPECT_EQ(SessionController::RetentionEventName(reg + 10 * 86400 + 5, reg), "D10");
}

TEST_F(StartupTest, PlayTimeIsSentEveryThirtySeconds) {
    StartGame({});
    // Events fall due at 30, 60 and 90 seconds and the next at 120, so 95 leaves a margin on both
    // sides of the expected three.
    Seconds(95.0f, 0.1f);
    int sent = 0;
    for (auto& e : Analytics()->Events()) sent += e.Name == "playTime30secs" ? 1 : 0;
    EXPECT_EQ(sent, 3);
}

TEST_F(StartupTest, TheRegistryHoldsTheOnlineControllersInStartUpOrderAndInitialisesThem) {
    StartGame({});
    Frames(2);
    auto* registry = ControllerManager::Instance;
    ASSERT_NE(registry, nullptr);
    // In the order of the registry's list (the controllers other work adds sit between these).
    const std::vector<const Component*> order{
        registry->AnalyticsController,      registry->SocialController,
        registry->UserController,           registry->ConfigController,
        registry->SceneLoadingController,   registry->SettingsController,
        registry->PopupController,          registry->NetworkController,
        registry->TrackingController,       registry->CountryFlagController,
        registry->LevelAnalyticsController, registry->SessionController,
        registry->FunctionsController,      registry->GameResources,
        registry->ServicesCoreController,
    };
    // Collects the listed controllers in the order in which they sit on the object and skips other
    // components. Comparing the two lists then catches a missing, doubled or misplaced controller
    // without fixing what may stand between them.
    std::vector<const Component*> onObject;
    for (auto& c : registry->GetGameObject()->Components())
        if (std::find(order.begin(), order.end(), c.get()) != order.end()) onObject.push_back(c.get());
    EXPECT_EQ(onObject, order);
    EXPECT_TRUE(registry->FunctionsController->IsInitialised());
    EXPECT_EQ(registry->FunctionsController->Network, registry->NetworkController);
    EXPECT_NE(registry->NetworkController->Reachability(), nullptr)
        << "the registry started connectivity tracking";
}

TEST_F(StartupTest, ATapOnPlayWhileTheMenuFadesInStartsTheRun) {
    GameServiceOptions options;
    options.AnalyticsReadyAfter = 1.0f;
    options.RemoteConfigDelay = 0.3f;
    StartGame(options);
    auto* loader = ControllerManager::Instance->SceneLoadingController;
    // Up to the menu's first frame: the overlay still covers it and is about to fade out.
    for (int i = 0; i < 600 && ActiveSceneName() != SceneNames::Menu; ++i) Frames(1);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
    Frames(5);
    ASSERT_TRUE(loader->IsTransitioning()) << "the overlay is still fading out over the menu";
    ASSERT_GT(loader->DarkImage->GetColor().a, 0.5f);
    auto* user = ControllerManager::Instance->UserController;
    const int runs = user->GetRunCount();
    UiDriver::Click(UiDriver::FindByName("PlayButton"));
    EXPECT_EQ(user->GetRunCount(), runs + 1) << "the tap reaches PLAY";
    Seconds(1.5f);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay);

    // While the overlay covers the old scene, taps stay with it: a second PLAY starts nothing.
    SceneManager::LoadScene(SceneNames::Menu);
    SceneManager::CommitPendingLoad();
    Seconds(1.0f);
    ASSERT_FALSE(loader->IsTransitioning());
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("PlayButton")));
    const int started = user->GetRunCount();
    Frames(3);
    UiDriver::Click(UiDriver::FindByName("PlayButton"));
    EXPECT_EQ(user->GetRunCount(), started) << "the covering overlay takes the tap";
}
