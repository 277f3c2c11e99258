#include "MenuShopTestSupport.h"
#include "economy/EconomyController.h"
#include "shell/EventsPageUI.h"
#include "shell/MenuSceneController.h"
#include "shell/PotionUnitUpgradeUI.h"
#include "shell/PotionsPageUI.h"

class PotionsPageTest : public MenuShopTest {
protected:
    void ShowPotions() {
        ShowTab(4);
        ASSERT_TRUE(UiDriver::Click(Named("PotionsTab")));
        Frames(2);
    }
    PotionsPageUI* Page() const { return MenuSceneController::Instance->EventsPageUI->PotionsPage; }
    // Searches below the page object, so an object of the same name elsewhere in the scene cannot
    // match. Gives null when the name is not found.
    PotionUnitUpgradeUI* Element(const std::string& name) const {
        GameObject* object = Named("PotionUpgrade_" + name, Page()->GetGameObject());
        return object ? object->GetComponent<PotionUnitUpgradeUI>() : nullptr;
    }
    // The -1 fallback tells an upgrade that has no entry yet from one with a stored level, so a
    // refused first purchase can be proved by reading -1.
    int Level(const char* name) const {
        return User().GetCurrentUser().PotionUpgradeLevelsDictionary.GetOr(name, -1);
    }
};

TEST_F(PotionsPageTest, AFreshPlayerSeesEachKindsFirstUpgradeOnOfferAndTheRestWaiting) {
    OpenMenu();
    ShowPotions();
    EXPECT_TRUE(UiDriver::IsShown(Page()->GetGameObject()));
    for (const char* first : {"WarriorPower", "ArcherPower", "BladePower", "WizardPower", "HealerPower"}) {
        PotionUnitUpgradeUI* element = Element(first);
        ASSERT_NE(element, nullptr) << first;
        EXPECT_TRUE(element->IsAvailable());
        EXPECT_TRUE(element->NotBoughtParent->ActiveSelf());
        EXPECT_EQ(TextOf(element->UnlockCostText->GetGameObject()), "400");
    }
    PotionUnitUpgradeUI* health = Element("WarriorHealth");
    EXPECT_FALSE(health->IsAvailable());
    EXPECT_EQ(TextOf(health->UnlockText->GetGameObject()), "Upgrade Warrior Power Level 3 to unlock");
    EXPECT_FALSE(health->DesriptionText->GetGameObject()->ActiveSelf());
    // An unbought upgrade's description carries the curve's base value.
    EXPECT_NE(TextOf(Element("WarriorPower")->DesriptionText->GetGameObject()).find("1.00"),
              std::string::npos);
}

TEST_F(PotionsPageTest, ThreeLevelsOfTheFirstUpgradeOpenTheSecondAtTwiceThePrice) {
    // The balance is the exact sum of the first three prices, 400 + 800 + 1600 = 2800, so three
    // purchases must end on zero and any wrong charge shows up.
    OpenMenu([](UserController& user) { user.SetPotion(BigAmount(400 + 800 + 1600)); });
    ShowPotions();
    PotionUnitUpgradeUI* power = Element("WarriorPower");
    PotionUnitUpgradeUI* health = Element("WarriorHealth");
    // Taken once, so both quick taps land on the same spot even if the element's layout changes
    // after the first purchase.
    const Vector2 at = UiDriver::WindowCenter(power->Button->GetGameObject());
    TapAt(at);
    TapAt(at);  // a double tap buys one level
    EXPECT_EQ(Level("WarriorPower"), 1);
    EXPECT_EQ(User().GetPotion(), BigAmount(800 + 1600));
    EXPECT_TRUE(power->BoughtParent->ActiveSelf());
    // Puts time between the double tap and the next purchases, so that the following two taps both
    // count and lift the level from 1 to 3.
    Frames(20);
    Tap(power->Button->GetGameObject());
    Tap(power->Button->GetGameObject());
    EXPECT_EQ(Level("WarriorPower"), 3);
    EXPECT_EQ(User().GetPotion(), BigAmount(0)) << "exactly the price leaves nothing";
    EXPECT_TRUE(health->IsAvailable());
    // The price doubles with each level and also with each step down the chain: the second upgrade
    // starts at 800, where the first one started at 400.
    EXPECT_EQ(health->Price(), BigAmount(800));
    EXPECT_EQ(TextOf(health->UnlockCostText->GetGameObject()), "800");
    EXPECT_EQ(UiDriver::ReadColor(health->UnlockCostText->GetGameObject()), UiPalette::PRICE_UNAFFORDABLE);
    Tap(health->Button->GetGameObject());
    EXPECT_EQ(Level("WarriorHealth"), -1) << "too few potions buy nothing";
}

TEST_F(PotionsPageTest, AHairyPriceIsPaidByTheRoundBalanceAndTheTopLevelShowsMaxed) {
    OpenMenu([](UserController& user) {
        UserController::IntMap levels;
        for (const char* name : {"WarriorPower", "WarriorHealth", "WarriorSplashDamage", "WarriorShield"})
            levels.Set(name, 3);
        levels.Set("WarriorUnlimitedShield", 4);
        levels.Set("ArcherPower", 10);
        user.SetPotionUpgradeLevelsDictionary(levels);
        user.SetPotion(BigAmount(102400));
    });
    ShowPotions();
    PotionUnitUpgradeUI* last = Element("WarriorUnlimitedShield");
    ASSERT_EQ(last->Price(), EconomyController::GetPotionUpgradeCost(4, 4));
    EXPECT_EQ(UiDriver::ReadColor(last->CostText->GetGameObject()), UiPalette::PRICE_AFFORDABLE);
    last->OnButtonClicked();
    EXPECT_EQ(Level("WarriorUnlimitedShield"), 5);
    EXPECT_EQ(User().GetPotion(), BigAmount(0));

    Page()->SelectUnitTab(1);
    Frames(2);
    PotionUnitUpgradeUI* archer = Element("ArcherPower");
    EXPECT_EQ(TextOf(archer->CostText->GetGameObject()), "MAXED");
    EXPECT_EQ(UiDriver::ReadColor(archer->CostText->GetGameObject()), UiPalette::PRICE_MAXED)
        << "done, not refused";
    EXPECT_FALSE(UiDriver::IsInteractable(archer->Button->GetGameObject()));
}

TEST_F(PotionsPageTest, ScreenshotOfTheWarriorChain) {
    OpenMenu([](UserController& user) {
        UserController::IntMap levels;
        levels.Set("WarriorPower", 4);
        levels.Set("WarriorHealth", 1);
        user.SetPotionUpgradeLevelsDictionary(levels);
        user.SetPotion(BigAmount(5000));
    });
    ShowPotions();
    Seconds(0.5f);
    Screenshot("potions-page.png");
    // WarriorHealth stands at level 1, short of the 3 that would open the next upgrade, so the
    // picture shows a locked element as well.
    EXPECT_TRUE(Element("WarriorSplashDamage")->IsAvailable() == false);
}
