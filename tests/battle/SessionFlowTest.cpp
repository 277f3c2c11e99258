#include <functional>

#include "GameTestSupport.h"
#include "battle/EndGamePopup.h"
#include "battle/GameController.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/OfferPopup.h"
#include "battle/SpawnController.h"
#include "battle/UnitPopup.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "economy/EconomyController.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "gameui/RateUsPopup.h"
#include "gameui/SettingsPopup.h"
#include "live/DailyTaskPopup.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiDriver.h"

namespace {
// The real end popup, noting when it opened.
class ProbeEndPopup : public EndGamePopup {
public:
    using EndGamePopup::EndGamePopup;
    // Stays at -1 until the popup is initialised, so a real opening time cannot be confused with
    // it.
    double OpenedAt = -1;
    // The time is taken before the base class does its work, so it marks the opening itself.
    void Init(Action onComplete) override {
        OpenedAt = Time::TimeSinceStart();
        EndGamePopup::Init(std::move(onComplete));
    }
};
}  // namespace

class SessionFlowTest : public GameTest {
protected:
    /// The battle as GameTest opens it, with the probe in place of the end popup its scene registers.
    void OpenGameplay(GameType type = GameType::Default) {
        GameController::GameType = type;
        SceneManager::LoadScene(SceneNames::Gameplay);
        SceneManager::CommitPendingLoad();
        ASSERT_NE(GameController::Instance, nullptr);
        BattleContextPtr context = GameController::Instance->Context();
        Popups->Register<EndGamePopup>({"EndGamePopup", [context](Transform* parent) {
                                            auto* o = GameObject::Create("EndGamePopup", parent);
                                            o->AddComponent<ProbeEndPopup>(context);
                                            return o;
                                        }});
        Frames(1);
    }
    void SetUp() override {
        GameTest::SetUp();
        auto* registry = Registry();
        Popups = registry->PopupController;
        registry->UserController->InitUser();
        States = GameController::StateChanged.Subscribe([this](GameState s) { Seen.push_back(s); });
        LevelStart = Level::LevelLoaded.Subscribe([this] { LevelStartedAfter = Seen.size(); });
    }
    ProbeEndPopup* EndPopup() const { return dynamic_cast<ProbeEndPopup*>(Popups->ActivePopup()); }

    PWPopupController* Popups = nullptr;
    std::vector<GameState> Seen;
    size_t LevelStartedAfter = 0;
    // Both subscriptions are declared after the data their callbacks write to, so they are
    // destroyed first.
    Subscription States;
    Subscription LevelStart;
};

TEST_F(SessionFlowTest, StartSequenceAnnouncesTheStatesBeforeTheLevelStarts) {
    OpenGameplay(GameType::Default);
    EXPECT_EQ(Seen, (std::vector<GameState>{GameState::Loading, GameState::Loaded, GameState::LevelDataLoaded,
                                            GameState::Playing}));
    EXPECT_EQ(LevelStartedAfter, 0u) << "the level's own start runs on the next frame";
    Frames(1);
    EXPECT_EQ(LevelStartedAfter, 4u);
    EXPECT_TRUE(Log::WasCaptured("GameController InitControllers End"));
    EXPECT_TRUE(Log::WasCaptured("GameController Start End"));
}

TEST_F(SessionFlowTest, EndPathsAndTheirDelays) {
    struct Case {
        const char* Name;
        GameType Type;
        int Crowns;
        std::function<void()> End;
        bool Completed;
        double Delay;
    };
    const std::vector<Case> cases = {
        {"failed", GameType::Default, 5, [] { SpawnController::RunFailed.Raise(); }, false, 1.5},
        {"completed", GameType::Default, 5,
         [] { GameController::Instance->LevelController->EpisodeCompleted.Raise(); }, true, 1.5},
        {"end round", GameType::Default, 5, [] { SettingsPopup::EndRoundButtonClicked.Raise(); }, false, 0.0},
        {"event run without crowns", GameType::EventBoss, 0, [] { SpawnController::RunFailed.Raise(); },
         false, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenGameplay(c.Type);
        GameController::Instance->WorldController->Crown = BigAmount(c.Crowns);
        const double endedAt = Time::TimeSinceStart();
        c.End();
        EXPECT_EQ(GameController::Instance->CurrentState(), GameState::EndGame);
        Seconds(2.0f);
        ASSERT_NE(EndPopup(), nullptr);
        EXPECT_EQ(EndPopup()->IsEpisodeCompleted, c.Completed);
        // A show waits for the (empty) close first, so the popup opens within a frame of its time.
        EXPECT_NEAR(EndPopup()->OpenedAt - endedAt, c.Delay, 2.5 * FRAME_SECONDS);
        Popups->KillActivePopup();
        Frames(1);
    }
}

TEST_F(SessionFlowTest, DefaultRunWithoutCrownsGoesStraightToTheMenu) {
    auto* user = ControllerManager::Instance->UserController;
    user->SetUserInGame(true);
    OpenGameplay(GameType::Default);
    SpawnController::RunFailed.Raise();
    // Just short of the 1.5 s delay, so the scene must not have changed yet. The next second
    // brings the total to 2.4 s, past delay and fade together.
    Seconds(1.4f);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    Seconds(1.0f);  // the 1.5 s delay, then the 0.5 s fade
    EXPECT_EQ(ActiveSceneName(), SceneNames::Menu);
    EXPECT_EQ(Popups->ActivePopup(), nullptr);
    EXPECT_FALSE(user->IsUserInGame());
}

TEST_F(SessionFlowTest, SettingsButtonPausesAndClosingResumesOrEndRoundEnds) {
    OpenGameplay(GameType::EventDungeon);
    Frames(1);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("SettingsButton")));
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Paused);
    Seconds(0.5f);
    ASSERT_NE(Popups->ActivePopup(), nullptr);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("CloseButton")));
    Seconds(0.5f);
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Playing);
    EXPECT_EQ(Popups->ActivePopup(), nullptr);

    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("SettingsButton")));
    Seconds(0.5f);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("EndRoundButton")));
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::EndGame);
    Seconds(0.5f);
    EXPECT_NE(EndPopup(), nullptr) << "the settings popup closes and the end popup replaces it";
}

TEST_F(SessionFlowTest, SettingsDuringTheEndDelayLeaveTheRunEnded) {
    OpenGameplay(GameType::Default);
    auto* game = GameController::Instance;
    game->WorldController->Crown = BigAmount(5);
    UpgradeButtonUI* power = nullptr;
    for (auto* b :
         SceneManager::ActiveScene()->Find("GameplayCanvas")->GetComponentsInChildren<UpgradeButtonUI>())
        if (b->UpgradeType == UpgradeType::Power) power = b;
    ASSERT_NE(power, nullptr);
    const BigAmount cost = game->EconomyController->GetUpgradeCost(power->UnitId(), UpgradeType::Power);
    game->WorldController->SetGold(cost * BigAmount(10));

    SpawnController::RunFailed.Raise();
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("SettingsButton")));
    EXPECT_EQ(game->CurrentState(), GameState::EndGame) << "the settings button does not pause an ended run";
    Seconds(0.4f);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("CloseButton")));
    Seconds(0.3f);
    EXPECT_EQ(game->CurrentState(), GameState::EndGame) << "closing the settings does not resume it";
    // A late advert close or any other resume leaves it ended as well.
    game->PauseGame(false);
    EXPECT_EQ(game->CurrentState(), GameState::EndGame);

    const BigAmount gold = game->WorldController->Gold;
    game->WorldController->SetGold(gold);  // a gold announcement must not re-enable the buttons
    EXPECT_FALSE(power->IsEnabled());
    UiDriver::Click(power->Button->GetGameObject());
    EXPECT_EQ(game->WorldController->Gold, gold) << "nothing may be bought once the run has ended";

    Seconds(1.0f);
    EXPECT_NE(EndPopup(), nullptr) << "the end screen still follows the delay";
}

TEST_F(SessionFlowTest, EveryPopupInFrontOfTheBattleHoldsItUntilItHasGone) {
    Registry()->UserController->SetRunCount(3);  // the daily tasks show from the third run
    OpenGameplay(GameType::Default);
    Frames(1);
    auto* game = GameController::Instance;
    struct Case {
        const char* Name;
        std::function<void()> Open;
        const char* Popup;
    };
    const std::vector<Case> cases = {
        {"the daily task", [] { UiDriver::Click(UiDriver::FindByName("DailyTaskButton")); },
         "DailyTaskPopup"},
        {"a unit's details", [this] { Popups->ShowUnitPopup<UnitPopup>(0, nullptr); }, "UnitPopup"},
        {"the rating asked for from the settings",
         [this] {
             UiDriver::Click(UiDriver::FindByName("SettingsButton"));
             Seconds(0.4f);
             UiDriver::Click(UiDriver::FindByName("RateButton"));
         },
         "RateUsPopup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(game->CurrentState(), GameState::Playing);
        c.Open();
        Seconds(0.5f);
        ASSERT_NE(Popups->ActivePopup(), nullptr);
        EXPECT_EQ(Popups->ActivePopup()->GetGameObject()->Name, c.Popup);
        EXPECT_EQ(game->CurrentState(), GameState::Paused) << "the battle waits for the popup";
        Seconds(2.0f);
        EXPECT_EQ(game->CurrentState(), GameState::Paused) << "for as long as it is open";
        // Escape is the popup's own close button.
        Input::InjectKeyDown(Key::Escape);
        Frames(1);
        Input::InjectKeyUp(Key::Escape);
        Seconds(0.5f);
        EXPECT_EQ(Popups->ActivePopup(), nullptr);
        EXPECT_EQ(game->CurrentState(), GameState::Playing) << "and goes on once it has gone";
    }

    // A run that has ended stays ended whatever opens and closes in front of it.
    SpawnController::RunFailed.Raise();
    Popups->ShowUnitPopup<UnitPopup>(0, nullptr);
    Seconds(0.5f);
    EXPECT_EQ(game->CurrentState(), GameState::EndGame);
    Popups->CloseActivePopup(true, nullptr);
    Seconds(0.5f);
    EXPECT_EQ(game->CurrentState(), GameState::EndGame);
}

TEST_F(SessionFlowTest, EscapeDoesWhatEachBattlePopupsCloseButtonDoesAndNothingWithoutOne) {
    OpenGameplay(GameType::Default);
    Frames(1);
    auto escape = [this] {
        Input::InjectKeyDown(Key::Escape);
        Frames(1);
        Input::InjectKeyUp(Key::Escape);
        Seconds(0.5f);
    };
    struct Case {
        const char* Name;
        std::function<void(Popup::Action)> Open;
    };
    const std::vector<Case> cases = {
        {"settings", [this](Popup::Action done) { Popups->Show<SettingsPopup>(std::move(done)); }},
        {"new unit",
         [this](Popup::Action done) { Popups->ShowUnlockBallPopup<UnlockUnitPopup>(std::move(done)); }},
        {"offer", [this](Popup::Action done) { Popups->Show<OfferPopup>(std::move(done)); }},
        {"unit", [this](Popup::Action done) { Popups->ShowUnitPopup<UnitPopup>(0, std::move(done)); }},
        {"daily task", [this](Popup::Action done) { Popups->Show<DailyTaskPopup>(std::move(done)); }},
        {"rating", [this](Popup::Action done) { Popups->ShowRateUsPopup(std::move(done)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int closed = 0;
        c.Open([&closed] { ++closed; });
        Seconds(0.5f);
        ASSERT_NE(Popups->ActivePopup(), nullptr);
        escape();
        EXPECT_EQ(Popups->ActivePopup(), nullptr) << "back closed it";
        EXPECT_EQ(closed, 1) << "with the action it was opened with, as its close button does";
    }
    // The end screen has no close button: back leaves it up, with its home and advert buttons.
    GameController::Instance->WorldController->Crown = BigAmount(5);
    GameController::Instance->OnEndRoundButtonClicked();
    Seconds(0.5f);
    ASSERT_NE(EndPopup(), nullptr);
    escape();
    EXPECT_NE(EndPopup(), nullptr);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay);
}

TEST_F(SessionFlowTest, GoldShortcutAddsTenToTheTwelfth) {
    OpenGameplay(GameType::Default);
    Input::InjectKeyDown(Key::G);
    Frames(1);
    Input::InjectKeyUp(Key::G);
    // The expected balance is 1.0 times ten to the 13th, after one frame with the key down.
    EXPECT_EQ(GameController::Instance->WorldController->Gold, BigAmount::FromMantissaExponent(1.0, 13));
}

TEST_F(SessionFlowTest, OverlappingEndPathsSettleTheRunOnce) {
    auto* user = ControllerManager::Instance->UserController;
    OpenGameplay(GameType::Default);
    GameController::Instance->WorldController->Crown = BigAmount(5);
    SpawnController::RunFailed.Raise();
    Seconds(0.5f);
    SettingsPopup::EndRoundButtonClicked.Raise();  // during the failure's delay
    // The end round path has no delay, while the failure raised 0.5 s earlier comes due 1.5 s
    // after it was raised. Two more seconds cover both, so a second settlement would have shown
    // up.
    Seconds(2.0f);
    ASSERT_NE(EndPopup(), nullptr);
    EXPECT_EQ(user->GetEpisodeAttemptCounts(), (std::vector<std::int32_t>{2})) << "one attempt, not two";
    EXPECT_TRUE(Log::WasCaptured("The run's end screen is already up"));
}
