#include <algorithm>
#include <filesystem>
#include <fstream>

#include "GameTestSupport.h"
#include "battle/ArmyPageUI.h"
#include "battle/FirstBattleTutorial.h"
#include "battle/FirstBattleTutorialUI.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "battle/UnitUI.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/UnlockUnitUI.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"

class FirstBattleTutorialTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Registry()->UserController->InitUser();
        User = ControllerManager::Instance->UserController;
    }
    /// A player's first run, as the play button starts it.
    void OpenFirstRun(int runCount = 1) {
        User->SetRunCount(runCount);
        OpenGameplay(GameType::Default);
    }
    FirstBattleTutorial* Lesson() const {
        return GameController::Instance->GetGameObject()->GetComponent<FirstBattleTutorial>();
    }
    FirstBattleTutorialUI* Overlay() const {
        return UiDriver::FindByName("FirstBattleTutorialCanvas")->GetComponent<FirstBattleTutorialUI>();
    }
    WorldController* World() const { return GameController::Instance->WorldController; }
    LevelController* Levels() const { return GameController::Instance->LevelController; }
    UpgradeButtonUI* Upgrade(UpgradeType type) const {
        UnitUI* row = GameController::Instance->GameplayUI->ArmyPageUI->RowOf(0);
        for (UpgradeButtonUI* b : row->UpgradeButtonUIs)
            if (b->UpgradeType == type) return b;
        return nullptr;
    }
    GameObject* UpgradeObject(UpgradeType type) const { return Upgrade(type)->Button->GetGameObject(); }
    std::vector<Character*> Enemies() const {
        std::vector<Character*> out;
        for (auto& c : Levels()->CurrentLevel()->Characters)
            if (c && !c->IsDead) out.push_back(c.Get());
        return out;
    }
    /// Where the level's enemies stand.
    std::vector<Vector3> EnemyPositions() const {
        std::vector<Vector3> out;
        for (Character* c : Enemies()) out.push_back(c->GetTransform().Position());
        return out;
    }
    static float Moved(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
        float most = 0.0f;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            most = std::max(most, (a[i] - b[i]).Magnitude());
        return most;
    }
    bool LineShown() const { return UiDriver::IsShown(Overlay()->LinePanel->GetGameObject()); }
    void ClearLevel() {
        for (Character* c : Enemies()) c->Die();
        Frames(2);
    }

    UserController* User = nullptr;
};

TEST_F(FirstBattleTutorialTest, StepsPointAtUnitsThenPowerWithTheirGoldWhileTheBattleHolds) {
    OpenFirstRun();
    ASSERT_EQ(Lesson()->Step(), FirstBattleStep::Units);
    EXPECT_EQ(Lesson()->Target(), Upgrade(UpgradeType::Unit)->Button);
    EXPECT_GE(World()->Gold, World()->GetUpgradeCost(0, UpgradeType::Unit)) << "the step pays its tap";
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Playing) << "not the game's pause";
    EXPECT_TRUE(UiDriver::IsInteractable(UpgradeObject(UpgradeType::Unit)));
    EXPECT_TRUE(UiDriver::IsHittable(UpgradeObject(UpgradeType::Unit))) << "the hand lets the tap through";
    Frames(1);
    const Rect hand = UiDriver::WindowRect(Overlay()->Hand->GetGameObject());
    const Rect target = UiDriver::WindowRect(UpgradeObject(UpgradeType::Unit));
    EXPECT_NEAR(hand.x + hand.width / 2, target.x + target.width / 2, 2.0f) << "the hand is over UNITS";
    EXPECT_NEAR(hand.YMax(), target.y, 20.0f) << "its finger on the button's top edge";
    const Rect ring = UiDriver::WindowRect(Overlay()->Ring->GetGameObject());
    EXPECT_TRUE(ring.x < target.x && ring.XMax() > target.XMax() && ring.y < target.y &&
                ring.YMax() > target.YMax())
        << "the frame goes round the button";
    EXPECT_TRUE(LineShown());
    EXPECT_EQ(UiDriver::ReadText(Overlay()->LineText->GetGameObject()),
              FirstBattleTutorial::LineOf(FirstBattleStep::Units));

    // Waiting: the enemies stand still and the level's clock does not run.
    const std::vector<Vector3> before = EnemyPositions();
    ASSERT_FALSE(before.empty());
    Seconds(3.0f);
    EXPECT_LT(Moved(before, EnemyPositions()), 0.01f);
    EXPECT_FLOAT_EQ(Levels()->LevelBattleSeconds(), 0.0f);
    for (Character* enemy : Enemies()) EXPECT_TRUE(enemy->IsHeld());

    const int units = World()->GetUpgradeLevel(0, UpgradeType::Unit);
    ASSERT_TRUE(UiDriver::Click(UpgradeObject(UpgradeType::Unit)));
    Frames(1);
    EXPECT_EQ(World()->GetUpgradeLevel(0, UpgradeType::Unit), units + 1);
    ASSERT_EQ(Lesson()->Step(), FirstBattleStep::Power);
    EXPECT_EQ(Lesson()->Target(), Upgrade(UpgradeType::Power)->Button);
    EXPECT_GE(World()->Gold, World()->GetUpgradeCost(0, UpgradeType::Power));
    EXPECT_TRUE(Lesson()->IsHolding());
    Seconds(1.0f);
    EXPECT_LT(Moved(before, EnemyPositions()), 0.01f) << "still waiting for POWER";

    ASSERT_TRUE(UiDriver::Click(UpgradeObject(UpgradeType::Power)));
    Frames(2);
    EXPECT_EQ(Lesson()->Step(), FirstBattleStep::Fight);
    EXPECT_FALSE(Lesson()->IsHolding());
    EXPECT_EQ(Lesson()->Target(), nullptr);
    EXPECT_FALSE(UiDriver::IsShown(Overlay()->Hand->GetGameObject())) << "no hand while the army fights";
    Seconds(2.0f);
    EXPECT_GT(Moved(before, EnemyPositions()), 0.1f) << "the fight goes on once POWER is bought";
    EXPECT_GT(Levels()->LevelBattleSeconds(), 1.0f);
    EXPECT_FALSE(User->IsUnitTutorialCompleted()) << "NEW UNIT is still to come";
}

TEST_F(FirstBattleTutorialTest, OtherTapsWorkAndAGiftSpentElsewhereLetsTheBattleGoOn) {
    OpenFirstRun();
    ASSERT_EQ(Lesson()->Step(), FirstBattleStep::Units);
    const std::vector<Vector3> before = EnemyPositions();
    // Gold for UNITS or for HEALTH, not for both: the lesson does not stand in HEALTH's way.
    World()->SetGold(BigAmount::Max(World()->GetUpgradeCost(0, UpgradeType::Unit),
                                    World()->GetUpgradeCost(0, UpgradeType::Health)));
    ASSERT_TRUE(UiDriver::IsInteractable(UpgradeObject(UpgradeType::Health)));
    const int health = World()->GetUpgradeLevel(0, UpgradeType::Health);
    ASSERT_TRUE(UiDriver::Click(UpgradeObject(UpgradeType::Health)));
    Frames(2);
    EXPECT_EQ(World()->GetUpgradeLevel(0, UpgradeType::Health), health + 1);
    EXPECT_EQ(Lesson()->Step(), FirstBattleStep::Units) << "the step waits for its own tap";
    // Nothing left to pay UNITS with: the battle does not wait for a tap that cannot come.
    ASSERT_LT(World()->Gold, World()->GetUpgradeCost(0, UpgradeType::Unit));
    EXPECT_FALSE(Lesson()->IsHolding());
    Seconds(2.0f);
    EXPECT_GT(Moved(before, EnemyPositions()), 0.1f);
    EXPECT_EQ(Lesson()->Step(), FirstBattleStep::Units) << "it still points at UNITS";
}

TEST_F(FirstBattleTutorialTest, NewUnitAfterTheFirstClearIsAGiftAndEndsTheLessonForGood) {
    OpenFirstRun();
    ASSERT_TRUE(UiDriver::Click(UpgradeObject(UpgradeType::Unit)));
    Frames(1);
    ASSERT_TRUE(UiDriver::Click(UpgradeObject(UpgradeType::Power)));
    Frames(1);
    ASSERT_EQ(Lesson()->Step(), FirstBattleStep::Fight);
    World()->SetGold(BigAmount(10));
    ClearLevel();
    ASSERT_EQ(World()->GetLevel(), 2);
    ASSERT_EQ(Lesson()->Step(), FirstBattleStep::NewUnit);
    EXPECT_GE(World()->Gold, BigAmount(2500)) << "the unlock price stays; the lesson pays it";
    EXPECT_EQ(World()->GetNewUnitCost(), BigAmount(2500));
    Button* unlock = GameController::Instance->GameplayUI->ArmyPageUI->UnlockNewUnitButton;
    EXPECT_EQ(Lesson()->Target(), unlock);
    EXPECT_TRUE(Lesson()->IsHolding());
    const auto& offer = World()->GetWorldModel().LastBallOrders;
    ASSERT_FALSE(offer.empty());
    for (int kind : offer) {
        const auto& gift = FirstBattleTutorial::CurrentSettings().GiftKinds;
        EXPECT_NE(std::find(gift.begin(), gift.end(), kind), gift.end()) << kind;
    }

    // The unlock popup pauses the game and covers the lesson, which waits under it.
    ASSERT_TRUE(UiDriver::Click(unlock->GetGameObject()));
    Seconds(0.6f);
    auto* popup = dynamic_cast<UnlockUnitPopup*>(ControllerManager::Instance->PopupController->ActivePopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(LineShown());
    EXPECT_TRUE(popup->IsAnimationSkipped()) << "the gift's cards show at once";
    ASSERT_FALSE(popup->Cards().empty());
    const int chosen = offer.front();
    ASSERT_TRUE(UiDriver::Click(popup->Cards().front()->Button->GetGameObject()));
    Seconds(1.0f);
    EXPECT_TRUE(World()->GetWorldModel().ContainsUnitId(chosen));
    EXPECT_TRUE(User->IsUnitTutorialCompleted());
    EXPECT_EQ(Lesson()->Step(), FirstBattleStep::Done);
    EXPECT_TRUE(LineShown());
    EXPECT_FALSE(UiDriver::IsShown(Overlay()->SkipButton->GetGameObject()));
    for (Character* enemy : Enemies()) EXPECT_FALSE(enemy->IsHeld()) << "the fight resumes";
    Seconds(FirstBattleTutorial::DONE_SECONDS);
    EXPECT_EQ(Lesson()->Step(), FirstBattleStep::Off);
    EXPECT_FALSE(LineShown());
    EXPECT_EQ(World()->GetNewUnitCost(), BigAmount(25000)) << "the next kind has its usual price";
}

TEST_F(FirstBattleTutorialTest, SkipEndsItAtOnceAndTheGamesPauseNeverReleasesTheHold) {
    OpenFirstRun();
    ASSERT_TRUE(Lesson()->IsHolding());
    // The settings popup pauses and resumes the game; the lesson's own hold outlives that.
    GameController::Instance->PauseGame(true);
    Frames(2);
    EXPECT_FALSE(LineShown()) << "under popups";
    GameController::Instance->PauseGame(false);
    const std::vector<Vector3> before = EnemyPositions();
    Seconds(1.0f);
    EXPECT_LT(Moved(before, EnemyPositions()), 0.01f);
    for (Character* enemy : Enemies()) EXPECT_TRUE(enemy->IsHeld());

    ASSERT_TRUE(UiDriver::IsHittable(Overlay()->SkipButton->GetGameObject()));
    ASSERT_TRUE(UiDriver::Click(Overlay()->SkipButton->GetGameObject()));
    Frames(2);
    EXPECT_TRUE(User->IsUnitTutorialCompleted());
    EXPECT_EQ(Lesson()->Step(), FirstBattleStep::Off);
    EXPECT_FALSE(LineShown());
    Seconds(2.0f);
    EXPECT_GT(Moved(before, EnemyPositions()), 0.1f);
    for (Character* enemy : Enemies()) EXPECT_FALSE(enemy->IsHeld());
}

TEST_F(FirstBattleTutorialTest, ShowsOnlyInAYoungProfilesDefaultRunsUntilDone) {
    struct Case {
        const char* Name;
        int Runs;
        bool Completed;
        GameType Type;
        bool Shown;
    };
    for (const Case& c : {Case{"first run", 1, false, GameType::Default, true},
                          Case{"second run, lesson left early", 2, false, GameType::Default, true},
                          Case{"a veteran profile", 3, false, GameType::Default, false},
                          Case{"already done", 1, true, GameType::Default, false},
                          Case{"no run started", 0, false, GameType::Default, false},
                          Case{"an event run", 1, false, GameType::EventDungeon, false}}) {
        SCOPED_TRACE(c.Name);
        User->SetRunCount(c.Runs);
        User->SetIsUnitTutorialCompleted(c.Completed);
        OpenGameplay(c.Type);
        EXPECT_EQ(Lesson()->Step() != FirstBattleStep::Off, c.Shown);
        EXPECT_EQ(Lesson()->IsHolding(), c.Shown);
        EXPECT_EQ(LineShown(), c.Shown);
    }
}

TEST_F(FirstBattleTutorialTest, ARunEndingMidLessonBringsItBackNextTime) {
    OpenFirstRun();
    ASSERT_EQ(Lesson()->Step(), FirstBattleStep::Units);
    GameController::Instance->OnEndRoundButtonClicked();
    EXPECT_EQ(Lesson()->Step(), FirstBattleStep::Off);
    EXPECT_FALSE(User->IsUnitTutorialCompleted());
}

TEST(FirstBattleTutorialLinesTest, EachLineNamesItsButtonAsTheButtonReadsInThatLanguage) {
    struct English {
        ~English() { Texts::SetLanguage(Texts::DEFAULT_LANGUAGE); }
    } restore;
    Texts::SetLanguage("en");
    EXPECT_EQ(FirstBattleTutorial::LineOf(FirstBattleStep::Units),
              "Tap UNITS: one more warrior joins your army");
    EXPECT_EQ(FirstBattleTutorial::LineOf(FirstBattleStep::NewUnit),
              "A gift for your first win! Tap NEW UNIT for a second kind of unit");
    Texts::SetLanguage("de");
    const struct {
        FirstBattleStep Step;
        const char* Button;
    } named[] = {{FirstBattleStep::Units, "upgrade.units"},
                 {FirstBattleStep::Power, "upgrade.power"},
                 {FirstBattleStep::NewUnit, "army.new_unit"}};
    for (const auto& n : named) {
        const std::string line = FirstBattleTutorial::LineOf(n.Step);
        EXPECT_NE(line.find(Texts::Get(n.Button)), std::string::npos) << line;
        EXPECT_EQ(line.find(Texts::GetIn("en", n.Button)), std::string::npos) << line;
    }
    EXPECT_EQ(FirstBattleTutorial::LineOf(FirstBattleStep::Off), "");
}

TEST(FirstBattleTutorialSettingsTest, BadValuesKeepTheDefaults) {
    const std::string dir = ::testing::TempDir() + "/first_battle_settings";
    std::filesystem::create_directories(dir);
    const FirstBattleTutorial::Settings defaults;
    struct Case {
        const char* Text;
        int LastRun;
        std::vector<int> Gift;
    };
    const Case cases[] = {
        {R"({"FirstBattle": {"LastRun": 3, "GiftKinds": [2, 2, 4]}})", 3, {2, 4}},
        {R"({"FirstBattle": {"LastRun": -1, "GiftKinds": "archer"}})", defaults.LastRun, defaults.GiftKinds},
        {R"({"FirstBattle": {"LastRun": 1.5, "GiftKinds": [1, -3]}})", defaults.LastRun, defaults.GiftKinds},
        {R"({"FirstBattle": {"GiftKinds": []}})", defaults.LastRun, {}},
        {R"([1, 2])", defaults.LastRun, defaults.GiftKinds},
        {"{ not json", defaults.LastRun, defaults.GiftKinds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        std::ofstream(dir + "/tutorial.json") << c.Text;
        const FirstBattleTutorial::Settings s = FirstBattleTutorial::LoadSettings(dir);
        EXPECT_EQ(s.LastRun, c.LastRun);
        EXPECT_EQ(s.GiftKinds, c.Gift);
    }
    std::filesystem::remove(dir + "/tutorial.json");
    EXPECT_EQ(FirstBattleTutorial::LoadSettings(dir).LastRun, defaults.LastRun) << "no file";
}
