#include <algorithm>

#include "GameTestSupport.h"
#include "battle/FirstBattleTutorial.h"
#include "battle/GameController.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "economy/ConfigController.h"
#include "economy/DailyTask.h"
#include "economy/DailyTaskProgressData.h"
#include "economy/EconomyController.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/time/WallClock.h"
#include "shell/AutoplayBot.h"

// The bot taps through the real screens: PLAY in the menu, then the army panel in battle.
class AutoplayTest : public GameTest {
protected:
    /// Frames with the bot's taps fed in before each, as the app loop does.
    void PlayFor(float seconds) {
        const int frames = static_cast<int>(seconds / FRAME_SECONDS + 0.5f);
        for (int i = 0; i < frames; ++i) {
            AutoplayBot::BeforeFrame();
            Engine::Frame(FRAME_SECONDS);
        }
    }
};

TEST_F(AutoplayTest, BotStartsARunAndSpendsItsGold) {
    GameServiceOptions options;
    options.Autoplay = true;
    StartGame(options);
    PlayFor(5.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay) << "the bot pressed PLAY";
    EXPECT_EQ(ControllerManager::Instance->UserController->GetRunCount(), 1);
    auto* world = GameController::Instance->WorldController;
    // Far from the next kind's price, the bot spends on upgrades.
    world->SetGold(BigAmount(100));
    PlayFor(3.0f);
    // Upgrade levels are summed over all kinds because it does not matter which button the bot
    // chose.
    int bought = 0;
    for (auto& unit : world->GetUnitModels())
        for (int level : unit.UpgradeLevels) bought += level;
    EXPECT_GT(bought, 0) << "the bot tapped an upgrade button";
    EXPECT_LT(world->Gold, BigAmount(100));
}

TEST_F(AutoplayTest, BotGivesItsGoldOnceToEachBattleItPlays) {
    // The gift goes to the battle the gameplay scene was built with: a bot left with the first
    // battle would give the second nothing, one that gave per frame would give far more.
    constexpr double GIFT = 1e9;
    GameServiceOptions options;
    options.Autoplay = true;
    options.AutoplayGold = GIFT;
    StartGame(options);
    auto* user = ControllerManager::Instance->UserController;
    PlayFor(5.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    const WorldController* first = GameController::Instance->WorldController;
    EXPECT_GT(first->Gold, BigAmount(GIFT * 0.9)) << "the first battle got the gift";
    EXPECT_LT(first->Gold, BigAmount(GIFT * 1.1)) << "and got it once";

    SpawnController::RunFailed.Raise();
    PlayFor(18.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    ASSERT_EQ(user->GetRunCount(), 2) << "the bot went home and started the next run";
    const WorldController* second = GameController::Instance->WorldController;
    EXPECT_GT(second->Gold, BigAmount(GIFT * 0.9)) << "the second battle got the gift too";
    EXPECT_LT(second->Gold, BigAmount(GIFT * 1.1));
}

TEST_F(AutoplayTest, BotUnlocksAKindThroughTheUnlockPopup) {
    GameServiceOptions options;
    options.Autoplay = true;
    StartGame(options);
    PlayFor(5.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    auto* world = GameController::Instance->WorldController;
    world->SetGold(BigAmount(3000));
    // The bot opens the popup, watches the intro and the roulette, reads the cards and taps one.
    PlayFor(14.0f);
    const WorldModel& model = world->GetWorldModel();
    // The kind the run began with and the one just unlocked.
    ASSERT_EQ(model.UnitModels.size(), 2u);
    ASSERT_EQ(model.LastBallOrders.size(), 2u);
    EXPECT_EQ(model.UnitModels[1].UnitId, model.LastBallOrders[0]) << "the first card was taken";
    EXPECT_EQ(model.LastBallOrderIndex, 1);
    EXPECT_FALSE(ControllerManager::Instance->PopupController->IsPopupActive());
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Playing) << "the run resumed";
}

TEST_F(AutoplayTest, BotFollowsTheFirstBattlesLessonToASecondKindInItsFirstRun) {
    GameServiceOptions options;
    options.Autoplay = true;
    StartGame(options);
    auto* user = ControllerManager::Instance->UserController;
    PlayFor(5.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    auto* lesson = GameController::Instance->GetGameObject()->GetComponent<FirstBattleTutorial>();
    ASSERT_NE(lesson, nullptr);
    // UNITS and POWER while the battle waits, the first level, then the gift's NEW UNIT.
    PlayFor(40.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    EXPECT_EQ(user->GetRunCount(), 1);
    const WorldModel& model = GameController::Instance->WorldController->GetWorldModel();
    ASSERT_EQ(model.UnitModels.size(), 2u) << "a second kind in the first run";
    const std::vector<int>& gift = FirstBattleTutorial::CurrentSettings().GiftKinds;
    EXPECT_NE(std::find(gift.begin(), gift.end(), model.UnitModels[1].UnitId), gift.end());
    EXPECT_TRUE(user->IsUnitTutorialCompleted());
    EXPECT_GE(model.UnitModels[0].UpgradeLevels[static_cast<int>(UpgradeType::Unit)], 1);
    EXPECT_GE(model.UnitModels[0].UpgradeLevels[static_cast<int>(UpgradeType::Power)], 1);
}

TEST_F(AutoplayTest, BotWatchesASpeedAdvertWhenTheButtonIsReady) {
    GameServiceOptions options;
    options.Autoplay = true;
    // Adverts are ready from the start, always fill and never fail to show, so the outcome does
    // not depend on chance.
    options.AdsStartAfter = 0.0f;
    options.AdsFill = 1.0f;
    options.AdsFailDisplay = 0.0f;
    options.AdsLatency = 0.5f;
    StartGame(options);
    // Short on purpose: the profile is there to be changed, and the bot has not yet started the
    // run that takes the count from 1 to 2.
    PlayFor(0.2f);
    auto* user = ControllerManager::Instance->UserController;
    user->SetRunCount(1);  // a player back for a second run, who has seen the workshop
    user->SetIsWorkshopTutorialCompleted(true);
    PlayFor(5.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    ASSERT_EQ(user->GetRunCount(), 2);
    PlayFor(8.0f);
    EXPECT_EQ(user->GetRewardedCount(), 1) << "the bot tapped the advert button and the video played out";
    EXPECT_GT(user->GetGameSpeedRemainingTime(), 290);
    EXPECT_EQ(GameController::Instance->EconomyController->GameSpeed, 1.5f);
}

TEST_F(AutoplayTest, BotPlaysTheLoopFromTheEndPopupBackToTheNextRun) {
    GameServiceOptions options;
    options.Autoplay = true;
    options.AdsStartAfter = 0.0f;
    options.AdsFill = 1.0f;
    options.AdsFailDisplay = 0.0f;
    options.AdsLatency = 0.5f;
    StartGame(options);
    PlayFor(5.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    auto* user = ControllerManager::Instance->UserController;
    ASSERT_EQ(user->GetRunCount(), 1);

    // The army falls with crowns earned: the end popup, the doubling advert watched to its end.
    GameController::Instance->WorldController->Crown = BigAmount(50);
    const BigAmount before = user->GetCrown();
    // Raising the event ends the run at once, without waiting for the army to lose.
    SpawnController::RunFailed.Raise();
    PlayFor(3.0f);
    ASSERT_NE(ControllerManager::Instance->PopupController->ActivePopup(), nullptr);
    EXPECT_FALSE(user->IsUserInGame());
    PlayFor(7.0f);
    EXPECT_EQ(user->GetRewardedCount(), 1) << "the bot watched the doubling advert";
    // A lower bound: the run's own 50 must have reached the profile, whatever the doubling added.
    EXPECT_GE(user->GetCrown(), before + BigAmount(50));
    // Back in the menu the workshop tutorial comes first, then the next run.
    PlayFor(8.0f);
    EXPECT_TRUE(user->IsWorkshopTutorialCompleted());
    EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    EXPECT_EQ(user->GetRunCount(), 2);
    // One episode with two attempts: the run that failed and the one just begun.
    EXPECT_EQ(user->GetEpisodeAttemptCounts(), (std::vector<std::int32_t>{2}));
}

TEST_F(AutoplayTest, BotShopsInTheWorkshopCardsAndPotionsBeforeItPlays) {
    GameServiceOptions options;
    options.Autoplay = true;
    StartGame(options);
    PlayFor(0.2f);
    auto* user = ControllerManager::Instance->UserController;
    // A player some runs in, with every tab open and crowns, gems and potions to spend.
    user->SetRunCount(3);
    user->SetHighestEpisode(3);
    user->SetIsWorkshopTutorialCompleted(true);
    user->SetIsCardTutorialCompleted(true);
    user->SetIsEventsTutorialCompleted(true);
    user->SetCrown(BigAmount(1000));
    // Enough for a single card: a draw costs 20 and the 5 left over cannot pay for another, which
    // fixes the card count below at one.
    user->SetGem(25);
    user->SetPotion(BigAmount(500));
    PlayFor(25.0f);
    const User& profile = user->GetCurrentUser();
    int levels = 0;
    for (const auto& [name, level] : profile.WorkshopLevelDictionary) levels += level;
    EXPECT_GT(levels, 0) << "a workshop level was bought";
    EXPECT_LT(user->GetCrown(), BigAmount(1000));
    EXPECT_EQ(user->GetGem(), 5) << "one card drawn";
    EXPECT_EQ(profile.CardCountDictionary.Size(), 1u);
    EXPECT_EQ(profile.PotionUpgradeLevelsDictionary.GetOr("WarriorPower", 0), 1) << "a potion upgrade bought";
    // The one upgrade took 400 of the 500 potions, and the 100 left did not buy a second level.
    EXPECT_EQ(user->GetPotion(), BigAmount(100));
    EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay) << "and then it played";
}

TEST_F(AutoplayTest, BotEntersAnOpenEventWithItsFreeJoinAndClaimsAFinishedTask) {
    // The zone is set first because the local time on the next line is read in it. Both belong to
    // the whole process, so the zone is put back at the end of the test.
    WallClock::SetTimeZone("UTC");
    ASSERT_TRUE(WallClock::SetLocalNow({2026, 12, 25, 20, 0, 0}));  // a Friday: the boss event
    GameServiceOptions options;
    options.Autoplay = true;
    StartGame(options);
    PlayFor(0.2f);
    auto* user = ControllerManager::Instance->UserController;
    user->SetRunCount(3);
    user->SetHighestEpisode(3);
    user->SetIsWorkshopTutorialCompleted(true);
    user->SetIsCardTutorialCompleted(true);
    user->SetIsEventsTutorialCompleted(true);
    PlayFor(12.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    EXPECT_EQ(GameController::GameType, GameType::EventBoss) << "the bot entered the boss event";
    EXPECT_FALSE(user->HasEventBossFreeJoin());
    EXPECT_EQ(user->GetRunCount(), 3) << "an event run is no default run";

    // In a default run, a finished task is claimed from the HUD.
    ControllerManager::Instance->ConfigController->IsDailyTaskEnabled = true;
    // Tasks and progress entries match by position. Only entry 0 is brought to its target, 5 of 5,
    // so exactly one task can be claimed.
    user->SetDailyTasks({static_cast<int>(DailyTask::CompleteLevels), 0, 2, 3, 4});
    std::vector<DailyTaskProgressData> progress(5);
    for (auto& p : progress) p.TargetValue = BigAmount(5);
    progress[0].CurrentValue = BigAmount(5);
    user->SetDailyTaskProgresses(progress);
    user->SetDailyTaskStartTime(static_cast<std::int32_t>(WallClock::UtcNow()));
    // The game type is static and still says boss event. It has to change before the scene loads,
    // or the new run would be another event run.
    GameController::GameType = GameType::Default;
    SceneManager::LoadScene(SceneNames::Gameplay);
    // Carries out the requested load here, so the bot's next frames already belong to the new run.
    SceneManager::CommitPendingLoad();
    // Read after the event run, so that the 10 gems checked below can come only from this stretch
    // of play.
    const int gems = user->GetGem();
    PlayFor(6.0f);
    EXPECT_EQ(user->GetFinishedDailyTaskCount(), 1);
    EXPECT_EQ(user->GetGem(), gems + 10);
    WallClock::SetTimeZone("");
}

TEST_F(AutoplayTest, BotLeavesALockedTabAloneAndPlays) {
    // A first-episode player who can pay for a card while the Cards tab is still locked: with gems
    // given, and with gems bought in the store first.
    struct Case {
        const char* Name;
        int Gems;
        std::string Buy;
    };
    const std::vector<Case> cases = {{"gems to spend", 25, ""},
                                     {"a gem pack bought first", 0, "velmora.gem1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameServiceOptions options;
        options.Autoplay = true;
        options.AutoplayBuy = c.Buy;
        options.StoreAnswer = "approve";
        StartGame(options);
        PlayFor(0.2f);
        auto* user = ControllerManager::Instance->UserController;
        user->SetRunCount(1);  // back for a second run, the workshop seen
        user->SetIsWorkshopTutorialCompleted(true);
        user->SetGem(c.Gems);
        PlayFor(20.0f);
        EXPECT_GE(user->GetGem(), 20) << "the gems are there and the card stays undrawn";
        EXPECT_EQ(user->GetCurrentUser().CardCountDictionary.Size(), 0u);
        EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay) << "the bot pressed PLAY";
        EXPECT_EQ(user->GetRunCount(), 2);
        GameObject::Destroy(ControllerManager::Instance->GetGameObject());
        Frames(1);
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
    }
}
