#include <set>

#include "GameTestSupport.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/LevelController.h"
#include "battle/WorldController.h"
#include "economy/ConfigController.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "live/DailyTaskDraw.h"
#include "live/DailyTaskPopup.h"
#include "live/DailyTaskUI.h"
#include "live/LiveProgressRepair.h"
#include "platform/sdl/SdlApp.h"
#include "platform/time/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiFactory.h"
#include "services/AdvertisementController.h"

// The daily tasks in the battle HUD: the day's draw, counting the current task from the battle's
// events, the button's states and the claim popup.
class DailyTaskTest : public GameTest {
protected:
    static constexpr std::int64_t NOW = 1'700'000'000;

    // The user must be initialised before its run count is set. Three runs are the least at which
    // the task button shows, so a battle opened by a test has it unless the test changes a
    // condition.
    void SetUp() override {
        GameTest::SetUp();
        ControllerManager* registry = Registry();
        registry->UserController->InitUser();
        registry->ConfigController->IsDailyTaskEnabled = true;
        User()->SetRunCount(3);
        Frames(1);
    }
    UserController* User() const { return ControllerManager::Instance->UserController; }
    const GameResources& Resources() const { return *ControllerManager::Instance->GameResources; }
    // Looked up afresh on each call, because OpenGameplay can be called several times in one test.
    // Null without a battle, or when the slot holds another type.
    DailyTaskUI* Hud() const {
        return GameController::Instance
                   ? dynamic_cast<DailyTaskUI*>(GameController::Instance->GameplayUI->DailyTaskUI)
                   : nullptr;
    }
    // Needs an open battle; unlike Hud, it does not check the instance.
    WorldController* World() const { return GameController::Instance->WorldController; }
    /// Today's tasks, drawn now, with these counts so far and targets.
    void Tasks(std::vector<DailyTask> kinds, std::vector<std::pair<double, double>> counts,
               int finished = 0) {
        // The two lists are matched by index, so counts needs at least as many entries as kinds.
        // The pairs are count so far, then target.
        std::vector<std::int32_t> tasks;
        std::vector<DailyTaskProgressData> progresses;
        for (size_t i = 0; i < kinds.size(); ++i) {
            tasks.push_back(static_cast<std::int32_t>(kinds[i]));
            DailyTaskProgressData p;
            p.CurrentValue = BigAmount(counts[i].first);
            p.TargetValue = BigAmount(counts[i].second);
            progresses.push_back(p);
        }
        User()->SetDailyTasks(tasks);
        User()->SetDailyTaskProgresses(progresses);
        User()->SetFinishedDailyTaskCount(finished);
        // Stamping the draw with the present time opens a full day window, so the next
        // OpenGameplay keeps these tasks instead of drawing its own.
        User()->SetDailyTaskStartTime(static_cast<std::int32_t>(WallClock::UtcNow()));
    }
    // The index is the place in the list, not the kind of task; at() throws for a place that does
    // not exist.
    double Count(int index) const {
        return User()
            ->GetCurrentUser()
            .DailyTaskProgresses.at(static_cast<size_t>(index))
            .CurrentValue.ToDouble();
    }
    // Goes through the real button, so a button that cannot be clicked gives null. The frames let
    // the popup become the active one, and the cast gives null if a different popup is on top.
    DailyTaskPopup* OpenPopup() {
        if (!UiDriver::Click(Hud()->Button->GetGameObject())) return nullptr;
        Frames(2);
        return dynamic_cast<DailyTaskPopup*>(ControllerManager::Instance->PopupController->ActivePopup());
    }
};

TEST_F(DailyTaskTest, TheFirstBattleDrawsFiveDistinctTasksTheSecondWatchingFiveAdverts) {
    // Episode 3 makes the episode scaling visible: kinds that scale must have targets three times
    // their table range.
    User()->SetCurrentEpisode(3);
    OpenGameplay();
    const auto& tasks = User()->GetCurrentUser().DailyTasks;
    const auto& progresses = User()->GetCurrentUser().DailyTaskProgresses;
    ASSERT_EQ(tasks.size(), 5u);
    ASSERT_EQ(progresses.size(), 5u);
    EXPECT_EQ(User()->GetDailyTaskStartTime(), WallClock::UtcNow());
    EXPECT_EQ(tasks[1], static_cast<int>(DailyTask::WatchAds));
    EXPECT_EQ(progresses[1].TargetValue.ToDouble(), 5.0);
    // A set drops duplicates, so a size of five proves that no kind was drawn twice.
    EXPECT_EQ(std::set<std::int32_t>(tasks.begin(), tasks.end()).size(), 5u);
    for (size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(progresses[i].CurrentValue.ToDouble(), 0.0);
        // The advert task has a fixed target of 5, checked above, and so is left out of the range
        // checks for drawn tasks.
        if (i == 1) continue;
        EXPECT_GE(tasks[i], 1);
        EXPECT_LE(tasks[i], 9);
        const DailyTaskData* data = Resources().GetDailyTask(static_cast<DailyTask>(tasks[i]));
        ASSERT_NE(data, nullptr);
        const double scale = data->IsEpisodeMultiplyEnabled ? 3.0 : 1.0;
        const double target = progresses[i].TargetValue.ToDouble();
        EXPECT_GE(target, data->MinValue * scale);
        // Whole-number kinds are drawn below the maximum and scaled afterwards. A draw of 4 in
        // episode 3 gives 12, and 12 / 3 is whole again; a target of 13 would show that scaling
        // came before the draw. Other kinds may reach the maximum itself.
        if (data->ValueType == DailyTaskValueType::IntegerType) {
            EXPECT_LT(target, data->MaxValue * scale);
            EXPECT_EQ(target / scale, std::floor(target / scale));
        } else {
            EXPECT_LE(target, data->MaxValue * scale);
        }
    }
}

TEST_F(DailyTaskTest, TasksAreDrawnOncePerDayWindowWhateverTheClockDoes) {
    OpenGameplay();
    const auto first = User()->GetCurrentUser().DailyTasks;
    const std::int64_t drawnAt = User()->GetDailyTaskStartTime();
    User()->SetFinishedDailyTaskCount(2);
    struct Step {
        std::int64_t At;
        bool Redrawn;
    };
    // Within the day, and the clock turned back (the player changes the device time): the same tasks.
    for (const Step& step : {Step{drawnAt + 86399, false}, Step{drawnAt - 3 * 86400, false},
                             Step{drawnAt + 3600, false}, Step{drawnAt + 86400, true}}) {
        SCOPED_TRACE(step.At - drawnAt);
        WallClock::SetUtcNow(step.At);
        OpenGameplay();
        EXPECT_EQ(User()->GetDailyTaskStartTime(), step.Redrawn ? step.At : drawnAt);
        // Within the day the player keeps his place in the list; a new draw starts a new set.
        EXPECT_EQ(User()->GetFinishedDailyTaskCount(), step.Redrawn ? 0 : 2);
    }
    (void)first;
}

TEST_F(DailyTaskTest, AWeekOfDailyTasksKeepsComingAfterEachDaysFiveClaims) {
    const std::int64_t monday = NOW;
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        WallClock::SetUtcNow(monday + day * 86400 + day * 600);  // a little later each day
        OpenGameplay();
        ASSERT_TRUE(Hud()->IsShown()) << "a new day's tasks are current again";
        EXPECT_EQ(UiDriver::ReadText(Hud()->DailyTaskCountText->GetGameObject()), "1/5");
        for (int task = 0; task < 5; ++task) {
            SCOPED_TRACE(task);
            // The current task reaches its target, and the player claims it in the popup.
            auto progresses = User()->GetDailyTaskProgresses();
            progresses.at(static_cast<size_t>(task)).CurrentValue =
                progresses[static_cast<size_t>(task)].TargetValue;
            User()->SetDailyTaskProgresses(progresses);
            Hud()->UpdateUI();
            DailyTaskPopup* popup = OpenPopup();
            ASSERT_NE(popup, nullptr);
            const int gems = User()->GetGem();
            ASSERT_TRUE(UiDriver::Click(popup->ClaimButton->GetGameObject()));
            Seconds(0.5f);
            EXPECT_EQ(User()->GetGem(), gems + DailyTaskPopup::CLAIM_GEMS);
        }
        EXPECT_EQ(User()->GetFinishedDailyTaskCount(), 5);
        EXPECT_FALSE(Hud()->IsShown()) << "done for the day";
        // Later the same day nothing new is drawn.
        WallClock::SetUtcNow(monday + day * 86400 + day * 600 + 3600);
        OpenGameplay();
        EXPECT_FALSE(Hud()->IsShown());
    }
}

TEST_F(DailyTaskTest, OnlyTheCurrentTaskCounts) {
    Tasks({DailyTask::UpgradePower, DailyTask::WatchAds, DailyTask::CompleteLevels, DailyTask::UpgradeHealth,
           DailyTask::KillEnemy},
          {{0, 3}, {0, 5}, {0, 5}, {0, 15}, {0, 50}});
    OpenGameplay();
    WorldController::UnitUpgraded.Raise(0, UpgradeType::Power);
    WorldController::UnitUpgraded.Raise(2, UpgradeType::Health);
    WorldController::UnitUpgraded.Raise(1, UpgradeType::Power);
    GameController::Instance->LevelController->LevelCompleted.Raise();
    EXPECT_EQ(Count(0), 2.0);
    EXPECT_EQ(Count(2), 0.0);
    EXPECT_EQ(Count(3), 0.0);
    EXPECT_FALSE(Hud()->IsClaimable());
    WorldController::UnitUpgraded.Raise(4, UpgradeType::Power);
    EXPECT_TRUE(Hud()->IsClaimable());
    EXPECT_EQ(Hud()->ButtonSprite(), Resources().BlueButtonSprite());
    WorldController::UnitUpgraded.Raise(4, UpgradeType::Power);
    EXPECT_EQ(Count(0), 4.0) << "progress beyond the target keeps counting";
}

TEST_F(DailyTaskTest, TheClaimPaysTenGemsOnceAndTheNextTaskCounts) {
    Tasks({DailyTask::CompleteLevels, DailyTask::WatchAds, DailyTask::KillEnemy, DailyTask::UpgradeHealth,
           DailyTask::SpawnWarrior},
          {{0, 2}, {0, 5}, {0, 20}, {0, 15}, {0, 10}});
    OpenGameplay();
    DailyTaskPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(UiDriver::ReadText(popup->TitleText->GetGameObject()), "Daily 1/5");
    EXPECT_EQ(UiDriver::ReadText(popup->TaskDescriptionText->GetGameObject()), "Clear levels 0/2");
    EXPECT_FALSE(UiDriver::IsInteractable(popup->ClaimButton->GetGameObject()));
    Image* face = UiFactory::ButtonFace(popup->ClaimButton);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetColor(), UiFactory::StyleColor(ButtonStyle::Grey)) << "CLAIM looks inactive at 0/2";
    EXPECT_EQ(UiFactory::ButtonLabel(popup->ClaimButton)->GetColor(), UiPalette::TEXT_MUTED);
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Paused) << "reading a task holds the run";
    Seconds(0.3f);
    SdlApp::RenderToPng(std::string(VELMORA_BINARY_DIR) + "/daily_task_popup_unclaimable.png", 540, 960);
    UiDriver::Click(popup->ClaimButton->GetGameObject());
    popup->OnClaimButtonClicked();
    EXPECT_EQ(User()->GetFinishedDailyTaskCount(), 0) << "no claim before the target";
    // The popup follows the battle while it is open.
    GameController::Instance->LevelController->LevelCompleted.Raise();
    GameController::Instance->LevelController->LevelCompleted.Raise();
    Frames(1);
    EXPECT_EQ(UiDriver::ReadText(popup->TaskDescriptionText->GetGameObject()), "Clear levels 2/2");
    ASSERT_TRUE(UiDriver::IsInteractable(popup->ClaimButton->GetGameObject()));
    EXPECT_EQ(face->GetColor(), UiFactory::StyleColor(ButtonStyle::Green)) << "and inviting once claimable";
    EXPECT_EQ(UiFactory::ButtonLabel(popup->ClaimButton)->GetColor(), UiPalette::TEXT_WHITE);
    Seconds(0.3f);
    SdlApp::RenderToPng(std::string(VELMORA_BINARY_DIR) + "/daily_task_popup.png", 540, 960);

    const int gems = User()->GetGem();
    popup->OnClaimButtonClicked();
    popup->OnClaimButtonClicked();
    Seconds(0.5f);
    EXPECT_EQ(User()->GetGem(), gems + DailyTaskPopup::CLAIM_GEMS);
    EXPECT_EQ(User()->GetFinishedDailyTaskCount(), 1);
    EXPECT_EQ(ControllerManager::Instance->PopupController->ActivePopup(), nullptr);
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Playing)
        << "the run goes on after the claim";
    EXPECT_EQ(UiDriver::ReadText(Hud()->DailyTaskCountText->GetGameObject()), "2/5");
    EXPECT_FALSE(Hud()->IsClaimable());
    // The advert task is current now: levels no longer count, adverts do.
    GameController::Instance->LevelController->LevelCompleted.Raise();
    EXPECT_EQ(Count(0), 2.0);
    ControllerManager::Instance->AdvertisementController->OnRewardedAdRewarded.Raise();
    EXPECT_EQ(Count(1), 1.0);
}

TEST_F(DailyTaskTest, CollectingCountsOnlyRisesAboveTheHighestAmountSeen) {
    // The first task starts complete at 20 of 20, so it can be claimed straight away to make
    // CollectCash current in the middle of a battle.
    Tasks({DailyTask::KillEnemy, DailyTask::CollectCash, DailyTask::WatchAds, DailyTask::UpgradeHealth,
           DailyTask::SpawnWarrior},
          {{20, 20}, {0, 1000}, {0, 5}, {0, 15}, {0, 10}});
    OpenGameplay();
    // This gold arrives while another task is current. It becomes the baseline for collecting and
    // is not counted itself.
    World()->SetGold(BigAmount(100));
    DailyTaskPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    popup->OnClaimButtonClicked();
    Seconds(0.5f);
    ASSERT_EQ(Hud()->CurrentTask(), DailyTask::CollectCash);
    // From the baseline of 100, a rise to 150 counts 50. Falling to 30 and climbing to 130 add
    // nothing, since 150 was already seen. 180 adds only the 30 above that mark, making 80.
    // Spending and earning back the same gold therefore gives no progress.
    for (auto [gold, expected] :
         std::vector<std::pair<int, double>>{{150, 50}, {30, 50}, {130, 50}, {180, 80}}) {
        SCOPED_TRACE(gold);
        World()->SetGold(BigAmount(gold));
        EXPECT_EQ(Count(1), expected);
    }
}

TEST_F(DailyTaskTest, AGainPastTheTargetMakesTheTaskClaimable) {
    // The fractional target covers a kind that is not counted in whole steps, and the single gain
    // of 5000 passes it by far instead of landing on it.
    Tasks({DailyTask::CollectCash, DailyTask::WatchAds, DailyTask::KillEnemy, DailyTask::UpgradeHealth,
           DailyTask::SpawnWarrior},
          {{0, 500.5}, {0, 5}, {0, 20}, {0, 15}, {0, 10}});
    OpenGameplay();
    World()->SetGold(BigAmount(5000));
    EXPECT_TRUE(Hud()->IsClaimable());
    EXPECT_EQ(Hud()->ButtonSprite(), Resources().BlueButtonSprite());
    DailyTaskPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    // The expected text is built with the same notation function as the game's, and the target
    // stands on both sides: the surplus is not shown.
    const std::string target = Methods::Notate(BigAmount(500.5), 2);
    EXPECT_EQ(UiDriver::ReadText(popup->TaskDescriptionText->GetGameObject()),
              "Collect gold " + target + "/" + target);
    EXPECT_TRUE(UiDriver::IsInteractable(popup->ClaimButton->GetGameObject()));
}

TEST_F(DailyTaskTest, TheButtonShowsOnlyInDefaultRunsFromTheThirdRunWithTheSwitchOnAndATaskLeft) {
    // Run again before each battle so that every case starts from the same counts and a fresh day
    // window; only the finished count varies.
    auto tasks = [&](int finished) {
        Tasks({DailyTask::CollectCash, DailyTask::WatchAds, DailyTask::KillEnemy, DailyTask::UpgradeHealth,
               DailyTask::SpawnWarrior},
              {{0, 500}, {0, 5}, {0, 20}, {0, 15}, {0, 10}}, finished);
    };
    struct Case {
        const char* What;
        GameType Type;
        int Runs;
        bool Switch;
        int Finished;
        bool Shown;
    };
    // Each hidden row breaks a single condition while the others hold. The event rows have five
    // runs, for instance, so only the game type can hide the button. Four finished is the last
    // count with a task left, five the first without.
    const Case cases[] = {
        {"third run", GameType::Default, 3, true, 0, true},
        {"last task", GameType::Default, 3, true, 4, true},
        {"second run", GameType::Default, 2, true, 0, false},
        {"switched off", GameType::Default, 5, false, 0, false},
        {"boss event", GameType::EventBoss, 5, true, 0, false},
        {"dungeon event", GameType::EventDungeon, 5, true, 0, false},
        {"all five claimed", GameType::Default, 5, true, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Run count, switch and tasks are all set before the battle opens, and the HUD is checked
        // straight after.
        User()->SetRunCount(c.Runs);
        ControllerManager::Instance->ConfigController->IsDailyTaskEnabled = c.Switch;
        tasks(c.Finished);
        OpenGameplay(c.Type);
        // The HUD component exists even when the button is hidden, which is what lets a task count
        // without being seen.
        ASSERT_NE(Hud(), nullptr);
        EXPECT_EQ(Hud()->IsShown(), c.Shown);
        EXPECT_EQ(UiDriver::IsShown(Hud()->Button->GetGameObject()), c.Shown);
        // A hidden entry also gives up its height, so it leaves no full-size gap in the HUD.
        const float height = Hud()->GetGameObject()->GetComponent<RectTransform>()->SizeDelta.y;
        EXPECT_EQ(height, c.Shown ? GameplayUI::SLOT_SIZE : DailyTaskUI::HIDDEN_HEIGHT);
    }
    // Switched off, the current task still counts.
    ControllerManager::Instance->ConfigController->IsDailyTaskEnabled = false;
    // Gold of 40 stays well below the target of 500, so any count above zero is enough to show
    // that the events still arrive.
    tasks(0);
    OpenGameplay();
    World()->SetGold(BigAmount(40));
    EXPECT_GT(Count(0), 0.0);
}

TEST_F(DailyTaskTest, DamagedTaskRecordsAreRepairedWithALogLine) {
    // The damage is spread out: the second task is not the adverts, 42 is no known kind,
    // CollectCash appears twice, one count is negative, one target is zero and the finished count
    // is -2.
    Tasks({DailyTask::CollectCash, DailyTask::KillEnemy, static_cast<DailyTask>(42), DailyTask::CollectCash,
           DailyTask::SpawnWarrior},
          {{-5, 500}, {0, 5}, {3, 20}, {0, 15}, {0, 0}}, -2);
    Log::ClearCaptured();
    // The return value counts the repairs made; the check sets a lower bound and not an exact
    // number.
    EXPECT_GE(LiveProgressRepair::Repair(*User(), Resources(), WallClock::UtcNow()), 5);
    // The leading :: is needed because the fixture's User() method hides the type of the same
    // name.
    const ::User& u = User()->GetCurrentUser();
    EXPECT_EQ(u.FinishedDailyTaskCount, 0);
    EXPECT_EQ(u.DailyTasks[1], static_cast<int>(DailyTask::WatchAds)) << "the second task is the adverts";
    EXPECT_EQ(std::set<std::int32_t>(u.DailyTasks.begin(), u.DailyTasks.end()).size(), 5u);
    for (std::int32_t kind : u.DailyTasks)
        EXPECT_NE(Resources().GetDailyTask(static_cast<DailyTask>(kind)), nullptr);
    EXPECT_EQ(u.DailyTaskProgresses[0].CurrentValue.ToDouble(), 0.0);
    // A target of zero would make the task complete before it began, so it has to be replaced with
    // a positive one.
    EXPECT_GT(u.DailyTaskProgresses[4].TargetValue.ToDouble(), 0.0);
    EXPECT_FALSE(Log::Captured().empty());
    // A sound record is left alone.
    EXPECT_EQ(LiveProgressRepair::Repair(*User(), Resources(), WallClock::UtcNow()), 0);

    // Lists that do not match are dropped for a fresh draw; a draw far in the future counts from now.
    User()->SetDailyTasks({1, 0, 2});
    User()->SetDailyTaskStartTime(static_cast<std::int32_t>(WallClock::UtcNow() + 10 * 86400));
    LiveProgressRepair::Repair(*User(), Resources(), WallClock::UtcNow());
    EXPECT_TRUE(User()->GetCurrentUser().DailyTasks.empty());
    EXPECT_EQ(User()->GetDailyTaskStartTime(), -1);
    // With the tasks already dropped, only the start time is wrong here. A clock behind the start
    // never causes a redraw, so a start ten days ahead would hold back the next draw for about
    // eleven days; it is brought back to now.
    User()->SetDailyTaskStartTime(static_cast<std::int32_t>(WallClock::UtcNow() + 10 * 86400));
    LiveProgressRepair::Repair(*User(), Resources(), WallClock::UtcNow());
    EXPECT_EQ(User()->GetDailyTaskStartTime(), WallClock::UtcNow());
}

TEST_F(DailyTaskTest, DamagedEventRecordsAreRepairedWithALogLine) {
    // The boss field is given a dungeon id and the dungeon field an id with an unknown number;
    // both must end up empty.
    User()->SetLastJoinedEventBossId("14_EventDungeon");
    User()->SetLastJoinedEventDungeonId("99_EventDungeon");
    User()->SetHighestEventBossTier(-3);
    User()->SetHighestEventBossLevels({});
    // Tier 2 allows two level entries, so the third is cut off and the -4 becomes 0, leaving 10
    // and 0. In the boss record above, tier -3 rises to 1 and the empty list gains a single 0 to
    // match.
    User()->SetHighestEventDungeonTier(2);
    User()->SetHighestEventDungeonLevels({10, -4, 3});
    User()->SetEventBossLevel(-1);
    // Too high is repaired as well as too low: 400 comes down to 10, while the negative boss level
    // and tickets rise to 0.
    User()->SetEventDungeonLevel(400);
    User()->SetTicket(-7);
    EXPECT_GT(LiveProgressRepair::Repair(*User(), Resources(), WallClock::UtcNow()), 0);
    const ::User& u = User()->GetCurrentUser();
    EXPECT_EQ(u.LastJoinedEventBossId, "");
    EXPECT_EQ(u.LastJoinedEventDungeonId, "");
    EXPECT_EQ(u.HighestEventBossTier, 1);
    EXPECT_EQ(u.HighestEventBossLevels, std::vector<std::int32_t>{0});
    EXPECT_EQ(u.HighestEventDungeonLevels, (std::vector<std::int32_t>{10, 0}));
    EXPECT_EQ(u.EventBossLevel, 0);
    EXPECT_EQ(u.EventDungeonLevel, 10);
    EXPECT_EQ(u.Ticket, 0);
    // A boss id in the boss field is kept. The zero also shows that a second pass finds nothing
    // left to change in what the first one repaired.
    User()->SetLastJoinedEventBossId("13_EventBoss");
    EXPECT_EQ(LiveProgressRepair::Repair(*User(), Resources(), WallClock::UtcNow()), 0);
}
