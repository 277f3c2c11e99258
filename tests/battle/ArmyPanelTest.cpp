// The army panel as a player meets it: one whole row at a time with dots for the kinds, NEW UNIT always
// in view with how far the gold is from its price, the x1 / x10 / MAX switch and the hold hint.

#include <set>

#include "GameTestSupport.h"
#include "battle/ArmyPageUI.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/SpawnController.h"
#include "battle/UnitUI.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "battle/WorldModel.h"
#include "combat/Character.h"
#include "economy/EconomyController.h"
#include "economy/Methods.h"
#include "economy/SettingsController.h"
#include "economy/StoreHash.h"
#include "economy/UserController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiPalette.h"

class ArmyPanelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Registry()->UserController->InitUser();
    }
    void SaveRun(const std::vector<int>& kinds, double gold) {
        WorldModel m;
        for (int id : kinds) m.AddUnitId(id);
        m.Gold = BigAmount(gold);
        ASSERT_TRUE(StoreHash::Write(KeyValueStore::Instance(), "world", "world_hash", m.ToJson()));
    }
    WorldController* World() const { return GameController::Instance->WorldController; }
    ArmyPageUI* Army() const { return GameController::Instance->GameplayUI->ArmyPageUI; }
    EconomyController* Economy() const { return GameController::Instance->EconomyController; }
    SettingsController* Settings() { return Registry()->SettingsController; }
    UpgradeButtonUI* ButtonOf(int unitId, UpgradeType type) const {
        UnitUI* row = Army()->RowOf(unitId);
        if (!row) return nullptr;
        for (auto* b : row->UpgradeButtonUIs)
            if (b->UpgradeType == type) return b;
        return nullptr;
    }
    /// Whether `element` lies wholly inside the list's viewport (true) or wholly outside it (false);
    /// a row cut by the viewport's edge fails the test.
    ::testing::AssertionResult WholeOrHidden(GameObject* element, bool& inside) const {
        const Rect view = UiDriver::WindowRect(Army()->ScrollRect->Viewport->GetGameObject());
        const Rect r = UiDriver::WindowRect(element);
        const bool within = r.y >= view.y - 0.5f && r.YMax() <= view.YMax() + 0.5f;
        const bool outside = r.YMax() <= view.y + 0.5f || r.y >= view.YMax() - 0.5f;
        inside = within;
        if (within || outside) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << element->Name << " is cut by the list's edge";
    }
};

TEST_F(ArmyPanelTest, TwoKindsShowOneWholeRowAtATimeWithDotsAndNewUnitStaysInView) {
    SaveRun({0, 1}, 0);
    OpenGameplay();
    Seconds(0.5f);
    ASSERT_EQ(Army()->UnitUIs().size(), 2u);
    GameObject* unlock = Army()->UnlockNewUnitButton->GetGameObject();
    GameObject* dots = Army()->RowDotsTransform->GetGameObject();
    EXPECT_TRUE(UiDriver::IsShown(dots)) << "two kinds: the dots show that the list has more";

    // A swipe that stops between rows settles on a whole row; NEW UNIT never moves.
    const Rect unlockAt = UiDriver::WindowRect(unlock);
    std::set<int> seen;
    for (float swipe : {-60.0f, -110.0f, 40.0f, -400.0f, 400.0f}) {
        SCOPED_TRACE(swipe);
        ASSERT_TRUE(UiDriver::Drag(Army()->ScrollRect->GetGameObject(), {0, swipe}, 6));
        Seconds(1.0f);
        int whole = 0;
        for (UnitUI* row : Army()->UnitUIs()) {
            bool inside = false;
            EXPECT_TRUE(WholeOrHidden(row->GetGameObject(), inside));
            whole += inside ? 1 : 0;
        }
        EXPECT_EQ(whole, 1) << "exactly one whole row in view";
        EXPECT_TRUE(UiDriver::IsHittable(unlock));
        EXPECT_EQ(UiDriver::WindowRect(unlock).y, unlockAt.y);
        // The row in view is the one its dot marks, and its buttons take taps.
        seen.insert(Army()->RowInView());
        UnitUI* shown = Army()->UnitUIs()[static_cast<size_t>(Army()->RowInView())];
        EXPECT_TRUE(UiDriver::IsHittable(shown->UpgradeButtonUIs.back()->GetGameObject()));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1})) << "the swipes reached both rows";
    // A dot takes the list to its row.
    for (int row : {1, 0}) {
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("ArmyRowDot" + std::to_string(row))));
        Seconds(1.0f);
        EXPECT_EQ(Army()->RowInView(), row);
        bool inside = false;
        EXPECT_TRUE(WholeOrHidden(Army()->UnitUIs()[static_cast<size_t>(row)]->GetGameObject(), inside));
        EXPECT_TRUE(inside);
    }
}

TEST_F(ArmyPanelTest, OneKindHasNoDotsAndNewUnitShowsHowFarTheGoldIs) {
    OpenGameplay();
    Seconds(0.3f);
    EXPECT_FALSE(UiDriver::IsShown(Army()->RowDotsTransform->GetGameObject()));
    struct Case {
        double Gold;
        const char* Line;
        float Fill;
        bool Interactable;
    };
    // The first new kind costs 2,500.
    for (Case c : {Case{0, "$2.50K to go", 0.0f, false}, Case{1000, "$1.50K to go", 0.4f, false},
                   Case{2499, "$1 to go", 2499.0f / 2500.0f, false}, Case{2500, "Ready!", 1.0f, true},
                   Case{9000, "Ready!", 1.0f, true}}) {
        SCOPED_TRACE(c.Gold);
        World()->SetGold(BigAmount(c.Gold));
        EXPECT_EQ(Army()->UnlockNewUnitProgressText->GetText(), c.Line);
        EXPECT_NEAR(Army()->UnlockNewUnitProgressFill->FillAmount, c.Fill, 1e-4);
        EXPECT_EQ(Army()->UnlockNewUnitButton->Interactable, c.Interactable);
        EXPECT_EQ(Army()->UnlockNewUnitCostText->GetColor(),
                  c.Interactable ? UiPalette::PRICE_AFFORDABLE : UiPalette::PRICE_OUT_OF_REACH);
        EXPECT_EQ(UiFactory::ButtonFace(Army()->UnlockNewUnitButton)->GetColor(),
                  UiFactory::StyleColor(c.Interactable ? ButtonStyle::Green : ButtonStyle::Grey))
            << "out of reach it is greyed out";
    }
}

TEST_F(ArmyPanelTest, TheSwitchBuysTenOrAsManyAsTheGoldPaysForEachLevelAPurchaseOfItsOwn) {
    OpenGameplay();
    Seconds(0.3f);
    UpgradeButtonUI* power = ButtonOf(0, UpgradeType::Power);
    UpgradeButtonUI* units = ButtonOf(0, UpgradeType::Unit);
    ASSERT_TRUE(power && units);
    EXPECT_EQ(Army()->BuyAmountText->GetText(), "BUY x1");
    int upgraded = 0, clicked = 0, spawned = 0;
    Subscription a = WorldController::UnitUpgraded.Subscribe([&](int, UpgradeType) { ++upgraded; });
    Subscription b = UpgradeButtonUI::UpgradeButtonClicked.Subscribe([&](int, UpgradeType) { ++clicked; });
    Subscription c =
        Character::CharacterSpawned.Subscribe([&](Character* ch) { spawned += ch->IsHome ? 1 : 0; });

    auto sum = [&](UpgradeType type, int from, int count) {
        BigAmount total;
        for (int level = from; level < from + count; ++level)
            total = total + Economy()->GetUpgradeCostAt(level, 0, type);
        return total;
    };
    // x10: the button shows the ten levels' total, and one tap buys them.
    ASSERT_TRUE(UiDriver::Click(Army()->BuyAmountButton->GetGameObject()));
    EXPECT_EQ(Army()->BuyAmountText->GetText(), "BUY x10");
    EXPECT_EQ(Settings()->GetSettings().BuyAmount, "x10") << "stored with the settings";
    World()->SetGold(sum(UpgradeType::Power, 0, 10));
    EXPECT_EQ(power->CostText->GetText(), Methods::NotateGold(sum(UpgradeType::Power, 0, 10)));
    EXPECT_EQ(
        power->ValueText->GetText(),
        UpgradeButtonUI::GainText(UpgradeType::Power, World()->QuoteUpgrade(0, UpgradeType::Power, 10).Gain));
    ASSERT_TRUE(UiDriver::Click(power->GetGameObject()));
    EXPECT_EQ(World()->GetUpgradeLevel(0, UpgradeType::Power), 10);
    EXPECT_EQ(World()->Gold, BigAmount());
    EXPECT_EQ(upgraded, 10) << "daily tasks and the characters hear every level";
    EXPECT_EQ(clicked, 10);

    // x10 of extra units stops at the army's room.
    Economy()->Workshop.MaxUnitCount = 4;
    World()->SetGold(BigAmount(1e9));
    upgraded = clicked = spawned = 0;
    EXPECT_EQ(units->ValueText->GetText(), "+3 units");
    ASSERT_TRUE(UiDriver::Click(units->GetGameObject()));
    Frames(2);
    EXPECT_EQ(World()->GetWorldModel().ArmySize(), 4);
    EXPECT_EQ(Army()->RowOf(0)->CountText->GetText(), "4") << "the row's badge counts the kind's units";
    EXPECT_EQ(spawned, 3);
    EXPECT_EQ(upgraded, 3);
    EXPECT_EQ(units->CostText->GetText(), "FULL");
    EXPECT_FALSE(units->IsEnabled());

    // MAX: as many as the gold pays for, shown as their total.
    ASSERT_TRUE(UiDriver::Click(Army()->BuyAmountButton->GetGameObject()));
    EXPECT_EQ(Army()->BuyAmountText->GetText(), "BUY MAX");
    const BigAmount thirteen = sum(UpgradeType::Health, 0, 13);
    World()->SetGold(thirteen + Economy()->GetUpgradeCostAt(13, 0, UpgradeType::Health) - BigAmount(1));
    UpgradeButtonUI* health = ButtonOf(0, UpgradeType::Health);
    EXPECT_EQ(health->CostText->GetText(), Methods::NotateGold(thirteen));
    ASSERT_TRUE(UiDriver::Click(health->GetGameObject()));
    EXPECT_EQ(World()->GetUpgradeLevel(0, UpgradeType::Health), 13);

    // Back to x1 after one more tap, and the next battle starts with the stored choice.
    ASSERT_TRUE(UiDriver::Click(Army()->BuyAmountButton->GetGameObject()));
    EXPECT_EQ(Army()->BuyAmountText->GetText(), "BUY x1");
    ASSERT_TRUE(UiDriver::Click(Army()->BuyAmountButton->GetGameObject()));
    OpenGameplay();
    EXPECT_EQ(Army()->BuyAmountText->GetText(), "BUY x10");
}

TEST_F(ArmyPanelTest, TappingOneButtonAgainAndAgainBringsUpTheHoldHintOnce) {
    OpenGameplay();
    Seconds(0.3f);
    UpgradeButtonUI* health = ButtonOf(0, UpgradeType::Health);
    UpgradeButtonUI* power = ButtonOf(0, UpgradeType::Power);
    World()->SetGold(BigAmount(1e6));
    // Taps on different buttons, or far apart, are not a player hammering one button.
    for (UpgradeButtonUI* b : {health, power, health, power})
        ASSERT_TRUE(UiDriver::Click(b->GetGameObject()));
    EXPECT_FALSE(Army()->IsHoldHintShown());
    ASSERT_TRUE(UiDriver::Click(health->GetGameObject()));
    Seconds(1.2f);
    ASSERT_TRUE(UiDriver::Click(health->GetGameObject()));
    EXPECT_FALSE(Army()->IsHoldHintShown());
    ASSERT_TRUE(UiDriver::Click(health->GetGameObject()));
    ASSERT_TRUE(UiDriver::Click(health->GetGameObject()));
    EXPECT_TRUE(Army()->IsHoldHintShown()) << "the third tap in a row";
    EXPECT_TRUE(Settings()->IsHoldHintShown()) << "remembered with the settings";
    Seconds(static_cast<float>(ArmyPageUI::HINT_SECONDS) + 0.2f);
    EXPECT_FALSE(Army()->IsHoldHintShown());

    // Shown once: the next battle never shows it again.
    OpenGameplay();
    Seconds(0.3f);
    World()->SetGold(BigAmount(1e6));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(UiDriver::Click(ButtonOf(0, UpgradeType::Power)->GetGameObject()));
    EXPECT_FALSE(Army()->IsHoldHintShown());
}

TEST_F(ArmyPanelTest, APlayerWhoHoldsBeforeAnyHintNeverGetsIt) {
    OpenGameplay();
    Seconds(0.3f);
    World()->SetGold(BigAmount(1e6));
    ASSERT_TRUE(UiDriver::Hold(ButtonOf(0, UpgradeType::Health)->GetGameObject(), 60));
    EXPECT_TRUE(Settings()->IsHoldHintShown());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(UiDriver::Click(ButtonOf(0, UpgradeType::Power)->GetGameObject()));
    EXPECT_FALSE(Army()->IsHoldHintShown());
}
