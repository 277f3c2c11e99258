#include <cmath>

#include "GameTestSupport.h"
#include "battle/BattleFeedbackUI.h"
#include "battle/BattlefieldGround.h"
#include "battle/DungeonMobSpawner.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/HpParentUI.h"
#include "battle/HpUI.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/LevelOvertime.h"
#include "battle/SpawnController.h"
#include "battle/UnitPopup.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/WorldController.h"
#include "battle/ZoomOverTime.h"
#include "combat/Character.h"
#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/DisplayOptions.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Text.h"

class LevelFlowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Registry()->UserController->InitUser();
        User = ControllerManager::Instance->UserController;
    }
    /// The battle as GameTest opens it, with its episode's end counted.
    void OpenGameplay(GameType type) {
        GameTest::OpenGameplay(type);
        Completed = Levels()->LevelCompleted.Subscribe([this] { ++LevelsCompleted; });
        Episode = Levels()->EpisodeCompleted.Subscribe([this] { ++EpisodesCompleted; });
    }
    void TearDown() override {
        LevelController::NextFormationDelay = 0.0f;
        DisplayOptions::ReducedMotion = false;
        GameTest::TearDown();
    }
    LevelController* Levels() const { return GameController::Instance->LevelController; }
    WorldController* World() const { return GameController::Instance->WorldController; }
    /// Kills every enemy of the current level and lets it notice.
    void ClearLevel() {
        Level* level = Levels()->CurrentLevel();
        ASSERT_NE(level, nullptr);
        for (auto& c : CharacterList(level->Characters))
            if (c && !c->IsDead) c->Die();
        Frames(2);
    }

    UserController* User = nullptr;
    int LevelsCompleted = 0;
    int EpisodesCompleted = 0;
    Subscription Completed;
    Subscription Episode;
};

TEST_F(LevelFlowTest, DefaultLevelsAdvanceAndTheThirtiethEndsTheEpisode) {
    OpenGameplay(GameType::Default);
    Level* first = Levels()->CurrentLevel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->No, 1);
    EXPECT_EQ(first->Characters.size(), 4u) << "level 1 generates its minimum";
    ClearLevel();
    EXPECT_EQ(World()->GetLevel(), 2);
    // Progress is held twice, in the running world and in the user's profile, and both have to
    // move together.
    EXPECT_EQ(User->GetLevel(), 2);
    EXPECT_EQ(Levels()->CurrentLevel()->No, 2);
    EXPECT_EQ(LevelsCompleted, 1);

    // Only the level number is changed; the formation on the field is still that of level 2.
    // Completion goes by the number, so finishing it counts as finishing level 30.
    World()->WorldModel.Level = 30;
    Levels()->CurrentLevel()->CompleteLevel();
    EXPECT_EQ(EpisodesCompleted, 1);
    EXPECT_EQ(World()->GetLevel(), 30) << "nothing is loaded after the last level";
    EXPECT_EQ(LevelsCompleted, 1);
}

TEST_F(LevelFlowTest, CompletionsAfterTheEndAreIgnored) {
    OpenGameplay(GameType::Default);
    // The battle is already over when the last enemy dies, so the clear must neither advance the
    // level nor raise an event.
    GameController::Instance->ChangeState(GameState::EndGame);
    ClearLevel();
    EXPECT_EQ(World()->GetLevel(), 1);
    EXPECT_EQ(LevelsCompleted, 0);
}

TEST_F(LevelFlowTest, DungeonPaysFirstClearsAndTheTenthOpensTheNextTier) {
    // The best levels are listed per tier: 10 in the first, 3 in the second. The current dungeon
    // level counts from zero, so 2 means that level 3 is being played.
    User->SetHighestEventDungeonTier(2);
    User->SetHighestEventDungeonLevels({10, 3});
    User->SetEventDungeonLevel(2);
    OpenGameplay(GameType::EventDungeon);
    // A replayed level (best 3 >= 3) pays nothing; a new one pays tier x number x 10.
    Levels()->CurrentLevel()->CompleteLevel();
    EXPECT_EQ(World()->Potion, BigAmount(0));
    EXPECT_EQ(User->GetEventDungeonLevel(), 3);
    Frames(1);
    Levels()->CurrentLevel()->CompleteLevel();
    // The first new level is number 4 of tier 2: 2 x 4 x 10 = 80 potions, plus 4 gems, one for
    // each step of its number.
    EXPECT_EQ(World()->Potion, BigAmount(2 * 4 * 10));
    EXPECT_EQ(World()->EventRewardGem, 4);
    EXPECT_EQ(User->GetHighestEventDungeonLevels(), (std::vector<std::int32_t>{10, 4}));

    // Level 10, again counted from zero. It pays 2 x 10 x 10 = 200 potions and 10 gems, lifts the
    // best of tier 2 to 10 and opens tier 3, whose own best starts at 0.
    User->SetEventDungeonLevel(9);
    const BigAmount potions = World()->Potion;
    Frames(1);
    Levels()->CurrentLevel()->CompleteLevel();
    EXPECT_EQ(World()->Potion, potions + BigAmount(200));
    EXPECT_EQ(World()->EventRewardGem, 4 + 10);
    EXPECT_EQ(User->GetHighestEventDungeonTier(), 3);
    EXPECT_EQ(User->GetHighestEventDungeonLevels(), (std::vector<std::int32_t>{10, 10, 0}));
    EXPECT_EQ(EpisodesCompleted, 1);
}

TEST_F(LevelFlowTest, DungeonSendsItsWaveEvenlyAndSkipsTheIntervalAPauseCut) {
    User->SetEventDungeonLevel(0);
    OpenGameplay(GameType::EventDungeon);
    DungeonMobSpawner* spawner = GameController::Instance->DungeonMobSpawner;
    const int count = spawner->EnemyCount();
    // With a single enemy there would be no second interval for the pause to cut.
    ASSERT_GT(count, 1);
    // The wave is spread evenly over its whole spawn time, so each enemy gets an equal share of
    // it.
    const float interval = DungeonMobSpawner::SPAWN_TIME / static_cast<float>(count);
    Level* level = Levels()->CurrentLevel();
    // The level may already hold characters of its own, so arrivals are counted on top of this
    // number.
    const size_t authored = level->Characters.size();
    Seconds(interval + 2 * FRAME_SECONDS);
    EXPECT_EQ(level->Characters.size(), authored + 1);
    const Vector3 centre = level->SpawnTransform->Position();
    const Vector3 p = level->Characters.back()->GetTransform().Position();
    // New enemies appear on a circle around the spawn point; the distance is fixed, whatever the
    // direction.
    EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), DungeonMobSpawner::SPAWN_DISTANCE, 0.05);
    // One arrival has moved the index to 2. The pause then cuts the next interval short, so the
    // second arrival leaves the index at 4 and not 3: one place in the wave is lost, not
    // postponed.
    EXPECT_EQ(spawner->EnemyIndex, 2);

    GameController::Instance->PauseGame(true);
    Seconds(interval * 2.0f);
    GameController::Instance->PauseGame(false);
    EXPECT_EQ(level->Characters.size(), authored + 1) << "nothing arrives while paused";
    Seconds(interval * 1.2f);
    EXPECT_EQ(level->Characters.size(), authored + 2);
    EXPECT_EQ(spawner->EnemyIndex, 4) << "the interrupted interval is not sent again";
    EXPECT_FALSE(spawner->IsAllEnemiesSpawned);
    EXPECT_FALSE(level->IsLevelCompleted());
}

TEST_F(LevelFlowTest, BossCountdownLeadsToTheBossesAndTheSeventhEndsTheRun) {
    User->SetEventBossLevel(0);
    OpenGameplay(GameType::EventBoss);
    // The countdown is the subject, not the fight: the army must outlast 45 s of it.
    for (auto& home : CharacterList(GameController::Instance->SpawnController->HomeCharacters))
        if (home) home->Health = home->MaxHealth = BigAmount::FromMantissaExponent(1.0, 30);
    EXPECT_FALSE(Levels()->IsBossLevel());
    EXPECT_NEAR(Levels()->BossRemainingTime(), LevelController::BOSS_DURATION, 0.05f);
    // 44 s stay short of the 45 s countdown; the further 1.2 s carry it past the end.
    Seconds(44.0f);
    EXPECT_FALSE(Levels()->IsBossLevel());
    Seconds(1.2f);
    ASSERT_TRUE(Levels()->IsBossLevel()) << "the countdown's end brings boss 1";
    EXPECT_EQ(World()->GetLevel(), 1);
    // Earlier stages may already have raised the event, so later counts are taken relative to this
    // one.
    const int completedBefore = LevelsCompleted;

    Frames(1);
    Levels()->CurrentLevel()->CompleteLevel();
    EXPECT_EQ(User->GetEventBossLevel(), 1);
    EXPECT_EQ(World()->EventRewardGem, 1);
    EXPECT_EQ(World()->Potion, BigAmount(10));
    EXPECT_FALSE(Levels()->IsBossLevel());
    EXPECT_EQ(World()->GetLevel(), 2);
    // The countdown is not refilled after a boss. It is still at zero, so the following boss
    // arrives within these few frames and brings the second of the two completions counted below.
    Frames(3);
    EXPECT_TRUE(Levels()->IsBossLevel()) << "the spent countdown sends the next boss at once";
    EXPECT_EQ(LevelsCompleted, completedBefore + 2);

    // Stages count from zero, so 6 is the seventh boss. Loading it directly avoids playing through
    // those before it.
    User->SetEventBossLevel(6);
    Levels()->LoadBossLevel();
    Frames(1);
    Levels()->CurrentLevel()->CompleteLevel();
    EXPECT_EQ(EpisodesCompleted, 1);
    EXPECT_EQ(User->GetHighestEventBossTier(), 2);
    EXPECT_EQ(User->GetEventBossLevel(), 6) << "the seventh boss does not advance the stage";
}

TEST_F(LevelFlowTest, AClearedLevelShowsItsBannerAndTheNextFormationWaitsForThePause) {
    // With a delay set, progress and rewards are still booked at the moment of the clear; only the
    // loading of the next formation is put off.
    LevelController::NextFormationDelay = 1.2f;
    OpenGameplay(GameType::Default);
    BattleFeedbackUI* feedback = GameController::Instance->GameplayUI->FeedbackUI;
    ASSERT_NE(feedback, nullptr);
    const BigAmount goldBefore = World()->Gold;
    ClearLevel();
    EXPECT_EQ(LevelsCompleted, 1);
    EXPECT_EQ(World()->GetLevel(), 2) << "the level counts and saves at once";
    EXPECT_GT(World()->Gold, goldBefore) << "and its bonus is paid at once";
    // During the pause there is no current level at all, so code that runs in this gap has to
    // allow for null.
    EXPECT_EQ(Levels()->CurrentLevel(), nullptr) << "the next formation is not there yet";
    EXPECT_TRUE(feedback->IsBannerShown());
    EXPECT_EQ(feedback->BannerText->GetText(), "LEVEL 1 CLEARED!");
    EXPECT_GT(feedback->FlyingCount(), 0) << "gold and crowns are on their way to the counters";
    Seconds(1.3f);
    ASSERT_NE(Levels()->CurrentLevel(), nullptr);
    EXPECT_EQ(Levels()->CurrentLevel()->No, 2);
    // Together with the 1.3 s above, about 1.9 s have passed since the clear, enough for the
    // banner and the icons to finish.
    Seconds(0.6f);
    EXPECT_FALSE(feedback->IsBannerShown());
    EXPECT_EQ(feedback->FlyingCount(), 0) << "every icon landed";
}

TEST_F(LevelFlowTest, WithoutThePauseTheNextFormationLoadsInTheSameFrameAsBefore) {
    ASSERT_EQ(LevelController::NextFormationDelay, 0.0f) << "tests and the simulator run without the pause";
    OpenGameplay(GameType::Default);
    ClearLevel();
    ASSERT_NE(Levels()->CurrentLevel(), nullptr);
    EXPECT_EQ(Levels()->CurrentLevel()->No, 2);
    EXPECT_TRUE(GameController::Instance->GameplayUI->FeedbackUI->IsBannerShown())
        << "the banner still shows";
}

TEST_F(LevelFlowTest, TheFieldPlacesZoomOverTimeAndItsLightDriftsWithTheScale) {
    OpenGameplay(GameType::Default);
    auto* ground = SceneManager::ActiveScene()->Find("Battlefield")->GetComponent<BattlefieldGround>();
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(ground->Zoom, nullptr) << "the scene places the effect";
    Seconds(2.0f);
    EXPECT_NEAR(ground->Zoom->Scale, ZoomOverTime::ScaleAt(1.0f, Time::TimeSinceLevelLoad()), 0.5f);
    // One whole cycle of the effect moves the light by whole spacings, so its wrap does not show.
    EXPECT_NEAR(BattlefieldGround::BandPhase(1.0f), 0.0f, 1e-6);
    // The samples at exponents 0, 2.5 and just under 10 give phases 0, 0.5 and 1. They fit the
    // square root of ln(scale) / 10: 2.5 / 10 is 0.25, whose root is 0.5. A phase proportional to
    // the exponent would give 0.25 there.
    EXPECT_NEAR(BattlefieldGround::BandPhase(std::exp(9.9999f)), 1.0f, 1e-3);
    EXPECT_NEAR(BattlefieldGround::BandPhase(std::exp(2.5f)), 0.5f, 1e-5);
    // The logarithm of zero is not finite, so a scale this low has to be answered with a plain 0.
    EXPECT_EQ(BattlefieldGround::BandPhase(0.0f), 0.0f) << "a scale below 1 never comes from the effect";
}

TEST_F(LevelFlowTest, ReducedMotionDropsTheBannersPopAndShortensTheFlights) {
    for (bool reduced : {false, true}) {
        DisplayOptions::ReducedMotion = reduced;
        OpenGameplay(GameType::Default);
        // Each pass opens a new battle, so the feedback object is fetched again and not kept from
        // the pass before.
        BattleFeedbackUI* feedback = GameController::Instance->GameplayUI->FeedbackUI;
        ClearLevel();
        ASSERT_TRUE(feedback->IsBannerShown());
        // Read just two frames after the clear, while a pop would still be growing towards full
        // size.
        const float scale = feedback->Banner->GetTransform().LocalScale().x;
        if (reduced)
            EXPECT_FLOAT_EQ(scale, 1.0f) << "no pop";
        else
            EXPECT_LT(scale, 1.0f) << "the banner pops in";
        // This moment lies between the two flight lengths: the shortened flights are over, the
        // full ones are not.
        Seconds(0.65f);
        if (reduced)
            EXPECT_EQ(feedback->FlyingCount(), 0) << "shorter flights have all landed";
        else
            EXPECT_GT(feedback->FlyingCount(), 0) << "full flights are still on their way";
    }
    DisplayOptions::ReducedMotion = false;
}

TEST(LevelOvertimeTest, StepsFactorsAndTheLineOnScreen) {
    struct Case {
        float Seconds;
        int Steps;
        double Power;
        double Fatigue;
        const char* Line;
    };
    // The moments are counted from the start of overtime, so the table holds for any start.
    constexpr float start = LevelOvertime::START_SECONDS;
    constexpr float warning = start - LevelOvertime::WARNING_SECONDS;
    const Case cases[] = {
        {0.0f, 0, 1.0, 0.0, ""},
        {60.0f, 0, 1.0, 0.0, ""},
        {warning - 0.1f, 0, 1.0, 0.0, ""},
        {warning, 0, 1.0, 0.0, "Enemies enrage in 10s"},
        {start - 0.5f, 0, 1.0, 0.0, "Enemies enrage in 1s"},
        {start, 1, 1.5, 0.05, "Overtime! Enemies x1.50, army -5%/s"},
        {start + 9.9f, 1, 1.5, 0.05, "Overtime! Enemies x1.50, army -5%/s"},
        {start + 10.0f, 2, 2.25, 0.10, "Overtime! Enemies x2.25, army -10%/s"},
        {start + 60.0f, 7, std::pow(1.5, 7), 3.2, "Overtime! Enemies x17.09, army -100%/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Seconds);
        EXPECT_EQ(LevelOvertime::Steps(c.Seconds), c.Steps);
        EXPECT_NEAR(LevelOvertime::PowerFactor(c.Steps).ToDouble(), c.Power, 1e-9);
        EXPECT_NEAR(LevelOvertime::FatigueShare(c.Steps), c.Fatigue, 1e-12);
        EXPECT_EQ(LevelOvertime::HudText(c.Seconds), c.Line);
    }
}

TEST_F(LevelFlowTest, ALevelThatDragsOnGrowsItsEnemiesTiresTheArmyAndEnds) {
    // Neither side can break through: both shrug every blow off, the stall an army meets when its
    // healing outpaces the damage or its last enemy stands out of reach.
    OpenGameplay(GameType::Default);
    World()->Crown = BigAmount(5);
    Level* level = Levels()->CurrentLevel();
    ASSERT_NE(level, nullptr);
    const int enemies = static_cast<int>(level->Characters.size());
    std::vector<BigAmount> power;
    for (auto& c : level->Characters) {
        c->Health = c->MaxHealth = BigAmount::FromMantissaExponent(1.0, 300);
        power.push_back(c->AttackPower);
    }
    for (auto& c : GameController::Instance->SpawnController->HomeCharacters)
        c->Health = c->MaxHealth = BigAmount::FromMantissaExponent(1.0, 300);
    Text* line = GameController::Instance->GameplayUI->OvertimeText;
    ASSERT_NE(line, nullptr);
    const float start = LevelOvertime::START_SECONDS;
    Seconds(start - 15.0f);
    EXPECT_FALSE(line->GetGameObject()->ActiveSelf()) << "nothing shows while the level runs its course";
    for (auto& c : level->Characters) {
        if (!c) continue;
        EXPECT_EQ(c->PowerFactor(), BigAmount(1)) << "no enemy grows before overtime";
    }
    Seconds(10.0f);
    EXPECT_TRUE(line->GetGameObject()->ActiveSelf());
    EXPECT_EQ(line->GetText().rfind("Enemies enrage in ", 0), 0u) << line->GetText();
    Seconds(6.0f);
    EXPECT_EQ(line->GetText().rfind("Overtime! Enemies x1.50", 0), 0u) << line->GetText();
    for (size_t i = 0; i < power.size(); ++i) {
        Character* enemy = level->Characters[i].Get();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->PowerFactor(), BigAmount(1.5));
        EXPECT_NEAR((enemy->AttackPower / power[i]).ToDouble(), 1.5, 1e-9);
    }
    // Within a minute of overtime the army falls and the run ends as a failed run does.
    Seconds(60.0f);
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::EndGame);
    EXPECT_EQ(static_cast<int>(level->Characters.size()), enemies) << "the level was not cleared";
}

TEST_F(LevelFlowTest, AnOrdinaryLevelNeverReachesOvertime) {
    OpenGameplay(GameType::Default);
    Seconds(40.0f);
    EXPECT_GE(LevelsCompleted, 1) << "the army clears its first levels as it always has";
    EXPECT_LT(Levels()->LevelBattleSeconds(), LevelOvertime::START_SECONDS - LevelOvertime::WARNING_SECONDS);
    EXPECT_FALSE(GameController::Instance->GameplayUI->OvertimeText->GetGameObject()->ActiveSelf());
    for (auto& c : Levels()->CurrentLevel()->Characters) {
        if (!c) continue;
        EXPECT_EQ(c->PowerFactor(), BigAmount(1));
    }
}

TEST_F(LevelFlowTest, ABossCountdownThatRunsOutTakesItsEnemiesLabelsInTheSameFrame) {
    User->SetEventBossLevel(0);
    OpenGameplay(GameType::EventBoss);
    Frames(2);
    HpParentUI* layer = GameController::Instance->GameplayUI->HPParentUI;
    std::vector<HpUI*> enemyLabels;
    for (auto& c : Levels()->CurrentLevel()->Characters)
        if (HpUI* label = c ? layer->LabelOf(c.Get()) : nullptr) enemyLabels.push_back(label);
    ASSERT_FALSE(enemyLabels.empty());
    Levels()->SetBossRemainingTime(0.001f);
    Frames(1);  // the countdown runs out in this frame, and this frame is drawn without the labels
    ASSERT_TRUE(Levels()->IsLoadBoss() || Levels()->IsBossLevel());
    for (HpUI* label : enemyLabels) EXPECT_FALSE(label->GetGameObject()->ActiveSelf());
    for (auto& c : GameController::Instance->SpawnController->HomeCharacters) {
        if (!c || c->IsDead) continue;
        EXPECT_NE(layer->LabelOf(c.Get()), nullptr) << "the army keeps its labels";
    }
}

// Episode 1's one-time rewards: the gold of a listed level is paid on arriving there, but only past
// the episode's best level at the start of the run (a level reached before pays nothing again), and
// the player is told what was paid.
TEST_F(LevelFlowTest, AMilestoneLevelPaysItsGoldOnlyTheFirstTimeItIsReached) {
    const auto& milestones = ControllerManager::Instance->GameResources->EpisodeDatas().at(0).Milestones;
    ASSERT_FALSE(milestones.empty());
    const EpisodeMilestone milestone = milestones.front();
    struct Case {
        const char* Name;
        int Best;
        int Reached;
        bool Paid;
    };
    const std::vector<Case> cases = {
        {"first arrival", milestone.Level - 1, milestone.Level, true},
        {"a best far below", 1, milestone.Level, true},
        {"reached before", milestone.Level, milestone.Level, false},
        {"best beyond it", 30, milestone.Level, false},
        {"a level without a reward", 1, milestone.Level + 1, false},
    };
    // The gold a clear brings without any reward, from the same purse.
    const BigAmount purse(100);
    BigAmount ordinary;
    for (const Case& c : cases) {
        User->SetEpisodeHighestLevels({c.Best});
        OpenGameplay(GameType::Default);
        int paid = 0;
        BigAmount paidGold;
        Subscription s = World()->MilestonePaid.Subscribe([&](int level, BigAmount gold) {
            ++paid;
            paidGold = gold;
            EXPECT_EQ(level, c.Reached) << c.Name;
        });
        World()->WorldModel.Level = c.Reached - 1;
        World()->SetGold(purse);
        Levels()->CurrentLevel()->CompleteLevel();
        ASSERT_EQ(World()->GetLevel(), c.Reached) << c.Name;
        const BigAmount gain = World()->Gold - purse;
        EXPECT_EQ(paid, c.Paid ? 1 : 0) << c.Name;
        if (!c.Paid) {
            if (ordinary.IsZero()) ordinary = gain;
            EXPECT_EQ(gain, ordinary) << c.Name;
            continue;
        }
        EXPECT_EQ(paidGold, milestone.Gold) << c.Name;
        BattleFeedbackUI* feedback = GameController::Instance->GameplayUI->FeedbackUI;
        ASSERT_NE(feedback, nullptr);
        // The reward is told as it is paid; the new best follows in turn.
        ASSERT_TRUE(feedback->IsCelebrationShown()) << c.Name;
        EXPECT_EQ(feedback->CelebrationTitle->GetText(), BattleFeedbackUI::MilestoneTitle(milestone.Level));
        EXPECT_EQ(feedback->CelebrationLine->GetText(), BattleFeedbackUI::MilestoneLine(milestone.Gold));
        Seconds(BattleFeedbackUI::CELEBRATION_SECONDS + 0.1f);
        ASSERT_TRUE(feedback->IsCelebrationShown()) << c.Name;
        EXPECT_EQ(feedback->CelebrationTitle->GetText(), "NEW BEST LEVEL!") << c.Name;
    }
    ASSERT_FALSE(ordinary.IsZero());
    // Paid runs got the ordinary clear's gold and the reward on top.
    User->SetEpisodeHighestLevels({1});
    OpenGameplay(GameType::Default);
    World()->WorldModel.Level = milestone.Level - 1;
    World()->SetGold(purse);
    Levels()->CurrentLevel()->CompleteLevel();
    EXPECT_EQ(World()->Gold, purse + ordinary + milestone.Gold);
    EXPECT_EQ(BattleFeedbackUI::MilestoneTitle(10), "FIRST TIME AT LEVEL 10!");
    EXPECT_EQ(BattleFeedbackUI::MilestoneLine(BigAmount(22500)), "Reward: $22.50K to spend on your army");
}

TEST_F(LevelFlowTest, ProgressIsCelebratedOnceEachAboveTheFieldAndInTurn) {
    // A best of 2 in this episode: clearing level 2 reaches 3, past it.
    User->SetEpisodeHighestLevels({2});
    OpenGameplay(GameType::Default);
    BattleFeedbackUI* feedback = GameController::Instance->GameplayUI->FeedbackUI;
    ASSERT_NE(feedback, nullptr);
    ClearLevel();
    EXPECT_FALSE(feedback->IsCelebrationShown()) << "level 2 is no better than the best";
    ClearLevel();
    ASSERT_TRUE(feedback->IsCelebrationShown());
    EXPECT_EQ(feedback->CelebrationTitle->GetText(), "NEW BEST LEVEL!");
    EXPECT_EQ(feedback->CelebrationLine->GetText(), "Level 3, past your best of 2");

    // A new kind while the first is up waits its turn.
    UnlockUnitPopup::NewUnitUnlocked.Raise(1);
    EXPECT_EQ(feedback->CelebrationTitle->GetText(), "NEW BEST LEVEL!");
    EXPECT_EQ(feedback->CelebrationsWaiting(), 1u);
    Seconds(BattleFeedbackUI::CELEBRATION_SECONDS + 0.1f);
    ASSERT_TRUE(feedback->IsCelebrationShown());
    EXPECT_EQ(feedback->CelebrationTitle->GetText(), "NEW UNIT: ARCHER!");
    EXPECT_EQ(feedback->CelebrationLine->GetText(), "Archer joins your army");
    ClearLevel();
    Seconds(BattleFeedbackUI::CELEBRATION_SECONDS + 0.1f);
    EXPECT_FALSE(feedback->IsCelebrationShown()) << "the best is celebrated once a run";

    // Drawn over the field: after every call the units make, and after their health labels.
    UnlockUnitPopup::NewUnitUnlocked.Raise(3);
    Seconds(BattleFeedbackUI::CELEBRATION_SECONDS * 0.5f);
    ASSERT_TRUE(feedback->IsCelebrationShown());
    RecordingRenderer world;
    if (Camera* camera = Camera::Main())
        for (Drawable* d : SceneRenderer::WorldDrawOrder()) d->Draw(world, *camera);
    ASSERT_FALSE(world.Calls.empty()) << "the army is on the field";
    RecordingRenderer frame;
    SceneRenderer::Render(frame);
    size_t title = 0, lastLabel = 0;
    std::vector<std::string> labels;
    for (Text* t :
         GameController::Instance->GameplayUI->HPParentUI->GetGameObject()->GetComponentsInChildren<Text>())
        labels.push_back(t->GetText());
    for (size_t i = 0; i < frame.Calls.size(); ++i) {
        if (frame.Calls[i].Type != RenderCall::Kind::DrawText) continue;
        if (frame.Calls[i].Text == "NEW UNIT: WIZARD!") title = i;
        if (std::find(labels.begin(), labels.end(), frame.Calls[i].Text) != labels.end() && title == 0)
            lastLabel = i;
    }
    ASSERT_GT(title, 0u) << "the celebration is drawn";
    EXPECT_GE(title, world.Calls.size() + 1) << "after the field and its units";
    EXPECT_GT(title, lastLabel) << "after the units' labels";
    Seconds(BattleFeedbackUI::CELEBRATION_SECONDS);

    // While a popup is up, the celebration waits behind it with its time standing still.
    ControllerManager::Instance->PopupController->ShowUnitPopup<UnitPopup>(0, nullptr);
    UnlockUnitPopup::NewUnitUnlocked.Raise(2);
    Seconds(BattleFeedbackUI::CELEBRATION_SECONDS + 0.5f);
    EXPECT_FALSE(feedback->IsCelebrationShown());
    ControllerManager::Instance->PopupController->CloseActivePopup(true, nullptr);
    Seconds(0.5f);
    ASSERT_TRUE(feedback->IsCelebrationShown());
    EXPECT_EQ(feedback->CelebrationTitle->GetText(), "NEW UNIT: BLADE!");

    // The last level's clear is the episode's.
    Seconds(BattleFeedbackUI::CELEBRATION_SECONDS + 0.1f);
    World()->WorldModel.Level = 30;
    ClearLevel();
    ASSERT_TRUE(feedback->IsCelebrationShown());
    EXPECT_EQ(feedback->CelebrationTitle->GetText(), "EPISODE 1 CLEARED!");
    EXPECT_EQ(feedback->CelebrationLine->GetText(), "Episode 2 unlocked");
}
