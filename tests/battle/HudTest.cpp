#include "GameTestSupport.h"
#include "battle/CameraController.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/HpParentUI.h"
#include "battle/HpUI.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/EconomyController.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"

class HudTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Registry()->UserController->InitUser();
    }
    GameplayUI* Hud() const { return GameController::Instance->GameplayUI; }
    WorldController* World() const { return GameController::Instance->WorldController; }
    static bool Shown(Text* text) { return text && UiDriver::IsShown(text->GetGameObject()); }
    UpgradeButtonUI* Button(UpgradeType type) const {
        for (auto* b :
             SceneManager::ActiveScene()->Find("GameplayCanvas")->GetComponentsInChildren<UpgradeButtonUI>())
            if (b->UpgradeType == type) return b;
        return nullptr;
    }
};

TEST_F(HudTest, CountersFollowTheGameType) {
    struct Case {
        GameType Type;
        bool Crowns, Potions, Dungeon;
        const char* LevelPrefix;
    };
    for (Case c : {Case{GameType::Default, true, false, false, "Level 1"},
                   Case{GameType::EventDungeon, false, true, true, "Dungeon 1"},
                   Case{GameType::EventBoss, false, true, false, "Boss 1"}}) {
        SCOPED_TRACE(GameTypeName(c.Type));
        OpenGameplay(c.Type);
        EXPECT_EQ(Shown(Hud()->CrownText), c.Crowns);
        EXPECT_EQ(Shown(Hud()->PotionText), c.Potions);
        EXPECT_EQ(Shown(Hud()->DungeonProgressText), c.Dungeon);
        EXPECT_EQ(UiDriver::ReadText(Hud()->LevelText->GetGameObject()), c.LevelPrefix);
        if (c.Dungeon) {
            EXPECT_EQ(UiDriver::ReadText(Hud()->DungeonProgressText->GetGameObject())
                          .rfind("Enemies defeated 0/", 0),
                      0u);
        }
    }
}

TEST_F(HudTest, BossCountdownTruncatesAndNeverGoesBelowZero) {
    OpenGameplay(GameType::EventBoss);
    auto* levels = GameController::Instance->LevelController;
    ASSERT_FALSE(levels->IsBossLevel());
    for (auto [left, shown] :
         {std::pair{45.9f, "Boss incoming in 45s"}, std::pair{-0.3f, "Boss incoming in 0s"}}) {
        levels->SetBossRemainingTime(left);
        Hud()->Update();
        EXPECT_EQ(UiDriver::ReadText(Hud()->BossIncomingText->GetGameObject()), shown);
    }
}

TEST_F(HudTest, HealthLabelsNeverReadZero) {
    auto* label = GameObject::Create("label")->AddComponent<HpUI>();
    for (auto [health, text] :
         {std::pair{0.4, "1"}, std::pair{0.0, "1"}, std::pair{12.6, "13"}, std::pair{2500.0, "3K"}}) {
        label->SetHealth(BigAmount(health));
        EXPECT_EQ(label->Shown(), text) << health;
    }
}

TEST_F(HudTest, GoldAndPricesShowAndUnaffordableOnesTurnRed) {
    OpenGameplay(GameType::Default);
    UpgradeButtonUI* power = Button(UpgradeType::Power);
    ASSERT_NE(power, nullptr);
    const BigAmount cost =
        GameController::Instance->EconomyController->GetUpgradeCost(power->UnitId(), UpgradeType::Power);
    World()->SetGold(cost - BigAmount(1));
    EXPECT_FALSE(power->IsEnabled());
    EXPECT_EQ(power->CostText->GetColor(), UpgradeButtonUI::DisabledCostColor);
    World()->SetGold(cost);
    EXPECT_TRUE(power->IsEnabled());
    EXPECT_EQ(UiDriver::ReadText(Hud()->GoldText->GetGameObject()), "$" + Methods::Notate(cost, 2));
    ASSERT_TRUE(UiDriver::Click(power->GetGameObject()));
    EXPECT_EQ(World()->GetUpgradeLevel(power->UnitId(), UpgradeType::Power), 1);
    EXPECT_EQ(World()->Gold, BigAmount());
}

TEST_F(HudTest, HoldingAButtonKeepsBuyingWhileTheGoldLasts) {
    OpenGameplay(GameType::Default);
    UpgradeButtonUI* health = Button(UpgradeType::Health);
    ASSERT_NE(health, nullptr);
    World()->SetGold(BigAmount(1e6));
    ASSERT_TRUE(UiDriver::Hold(health->GetGameObject(), 120));
    const int bought = World()->GetUpgradeLevel(health->UnitId(), UpgradeType::Health);
    // A tap's worth on release is not counted here; the repeats come every fourth frame after 0.5 s.
    EXPECT_GE(bought, 20);
    EXPECT_LE(bought, 25);
}

TEST_F(HudTest, ArmyAtItsLimitDisablesUnitButtonsEvenWithGold) {
    OpenGameplay(GameType::Default);
    UpgradeButtonUI* units = Button(UpgradeType::Unit);
    ASSERT_NE(units, nullptr);
    GameController::Instance->EconomyController->Workshop.MaxUnitCount = 2;
    World()->SetGold(BigAmount(1e6));
    ASSERT_TRUE(UiDriver::Click(units->GetGameObject()));  // the second unit
    Frames(2);
    World()->SetGold(BigAmount(1e6));
    EXPECT_FALSE(units->IsEnabled());
    EXPECT_EQ(units->CostText->GetColor(), UpgradeButtonUI::DisabledCostColor);
    EXPECT_TRUE(Button(UpgradeType::Power)->IsEnabled()) << "only the unit button is capped";
}

TEST_F(HudTest, HealthLabelsAreMadeSmallerByTheCameraZoomAndPooledOnesKeepTheirSize) {
    OpenGameplay(GameType::Default);
    auto* camera = GameController::Instance->CameraController;
    auto* spawner = GameController::Instance->SpawnController;
    HpUI* first = Hud()->HPParentUI->LabelOf(spawner->HomeCharacters.front().Get());
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->HPText->FontSize, HpParentUI::LABEL_FONT_SIZE / camera->ZoomChangeRatio);
    const float before = first->HPText->FontSize;
    // A label made while the camera is zoomed out twice as far is half the size.
    camera->ZoomChangeRatio = 2.0f;
    World()->SetGold(BigAmount(1e6));
    ASSERT_EQ(World()->BuyUpgrade(0, UpgradeType::Unit), WorldController::PurchaseResult::Success);
    HpUI* fresh = Hud()->HPParentUI->LabelOf(spawner->HomeCharacters.back().Get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->HPText->FontSize, HpParentUI::LABEL_FONT_SIZE / 2.0f);
    EXPECT_FLOAT_EQ(first->HPText->FontSize, before) << "labels already made keep their size";
}
