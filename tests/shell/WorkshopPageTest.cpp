#include "MenuShopTestSupport.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "economy/WorkshopUpgradeData.h"
#include "platform/ui/ScrollRect.h"
#include "shell/MenuSceneController.h"
#include "shell/WorkshopInformationPopup.h"
#include "shell/WorkshopPageUI.h"
#include "shell/WorkshopTabBar.h"
#include "shell/WorkshopUnlockGroupUI.h"
#include "shell/WorkshopUpgradeElementUI.h"

#include <string>

class WorkshopPageTest : public MenuShopTest {
protected:
    WorkshopPageUI* Page() const { return MenuSceneController::Instance->WorkshopPageUI; }
    // Finds an element by object name below the page, for example "WorkshopUpgrade_Power". The
    // result is null while the upgrade's group is locked, so check it before use where that is in
    // doubt.
    WorkshopUpgradeElementUI* Element(const std::string& upgrade) const {
        GameObject* object = Named("WorkshopUpgrade_" + upgrade, Page()->GetGameObject());
        return object ? object->GetComponent<WorkshopUpgradeElementUI>() : nullptr;
    }
    // Returns the first live unlock offer among the direct children of the tab's content, or null
    // when the tab has none left. The index must be a valid tab, as it is not checked.
    WorkshopUnlockGroupUI* Offer(int tab) const {
        Transform* content = Page()->ContentTransforms[static_cast<size_t>(tab)];
        for (int i = 0; i < content->ChildCount(); ++i) {
            GameObject* child = content->GetChild(i)->GetGameObject();
            // An object marked for destruction can still be listed as a child. Without this skip,
            // a bought offer could be returned in place of its successor.
            if (child->IsDestroyPending()) continue;
            if (auto* offer = child->GetComponent<WorkshopUnlockGroupUI>()) return offer;
        }
        return nullptr;
    }
    // Reads the stored level, not the displayed one. The default of -1 keeps an upgrade with no
    // entry apart from one that is owned at level 0.
    int Level(const char* name) const {
        return User().GetCurrentUser().WorkshopLevelDictionary.GetOr(name, -1);
    }
    // Dereferences the lookup result directly, so the name has to exist in the game resources.
    static const WorkshopUpgradeData& Data(const char* name) {
        return *ControllerManager::Instance->GameResources->GetWorkshopUpgradeData(name);
    }
    static int MaxOf(const char* name) { return Data(name).MaxLevel; }
    static std::string LevelLine(const char* name, int level) {
        return "Level " + std::to_string(level) + "/" + std::to_string(MaxOf(name));
    }
    // Gives the cost of going from the given level to the next: Price("Power", 0) pays for level
    // 1.
    BigAmount Price(const char* name, int level) const {
        return MenuSceneController::Instance->EconomyController->GetWorkshopUpgradeCost(level, Data(name));
    }
};

TEST_F(WorkshopPageTest, AFreshPlayerOwnsTheStarterGroupsAndEachTabOffersItsNextGroup) {
    OpenMenu();
    ShowTab(3);
    // Both tables are indexed by tab. Tab 1, for instance, offers "Unlock Armor" and already holds
    // Health and HealthRegen.
    const char* offers[] = {"Unlock Critical Strikes", "Unlock Armor", "Unlock Crowns"};
    const char* starters[][2] = {
        {"Power", "AttackSpeed"}, {"Health", "HealthRegen"}, {"CashKillBonus", "CashLevelBonus"}};
    for (int tab = 0; tab < 3; ++tab) {
        ASSERT_NE(Offer(tab), nullptr) << tab;
        EXPECT_EQ(TextOf(Offer(tab)->TitleText->GetGameObject()), offers[tab]);
        for (const char* name : starters[tab]) {
            ASSERT_NE(Element(name), nullptr) << name;
            EXPECT_EQ(Level(name), 0);
            EXPECT_EQ(TextOf(Element(name)->LevelText->GetGameObject()), LevelLine(name, 0));
        }
    }
    // Only the selected tab shows.
    EXPECT_TRUE(UiDriver::IsShown(Element("Power")->GetGameObject()));
    EXPECT_FALSE(UiDriver::IsShown(Element("Health")->GetGameObject()));
    ASSERT_TRUE(UiDriver::Click(Named("TabDefense")));
    Frames(2);
    EXPECT_TRUE(UiDriver::IsShown(Element("Health")->GetGameObject()));
    EXPECT_EQ(Page()->SelectedCategory(), WorkshopCategory::Defense);
}

TEST_F(WorkshopPageTest, ATapPaysOnceAndEveryPriceOnThePageFollows) {
    BigAmount price;
    // The balance equals the first price of Power, which tests the boundary: having exactly enough
    // must count as affordable.
    OpenMenu([&](UserController& user) { user.SetCrown(BigAmount(100)); });
    ShowTab(3);
    // Pins the price that the seeded balance relies on. If the data changes, the test stops here
    // instead of failing further down for an unclear reason.
    ASSERT_EQ(Price("Power", 0), BigAmount(100));
    WorkshopUpgradeElementUI* power = Element("Power");
    WorkshopUpgradeElementUI* speed = Element("AttackSpeed");
    ASSERT_TRUE(power->IsButtonEnabled());
    ASSERT_TRUE(speed->IsButtonEnabled());
    EXPECT_EQ(UiDriver::ReadColor(power->CostText->GetGameObject()), UiPalette::PRICE_AFFORDABLE);

    // A double tap: the second tap must not buy a second level.
    GameObject* buy = power->Button->GetGameObject();
    // The point is taken once, before the first tap, so both taps land on the same spot whatever
    // the page does in between.
    const Vector2 at = UiDriver::WindowCenter(buy);
    TapAt(at);
    TapAt(at);
    Frames(20);
    EXPECT_EQ(Level("Power"), 1);
    EXPECT_EQ(User().GetCrown(), BigAmount(0)) << "exactly the price leaves nothing";
    EXPECT_EQ(AnalyticsCount("workshop_upgrade"), 1);
    const auto& sent = Analytics()->Events().back();
    EXPECT_EQ(sent.Name, "workshop_upgrade");

    // Every element and the offer follow the new balance.
    EXPECT_EQ(TextOf(power->CostText->GetGameObject()), "190");
    EXPECT_EQ(TextOf(power->LevelText->GetGameObject()), LevelLine("Power", 1));
    // Health and CashKillBonus belong to tabs that are not showing, so the refresh has to reach
    // hidden pages too.
    for (WorkshopUpgradeElementUI* element : {power, speed, Element("Health"), Element("CashKillBonus")}) {
        EXPECT_FALSE(element->IsButtonEnabled()) << element->GetGameObject()->Name;
        EXPECT_EQ(UiDriver::ReadColor(element->CostText->GetGameObject()), UiPalette::PRICE_UNAFFORDABLE);
    }
    EXPECT_FALSE(Offer(0)->IsButtonEnabled());
    EXPECT_EQ(UiDriver::ReadColor(Offer(0)->CostText->GetGameObject()), UiPalette::PRICE_UNAFFORDABLE);
    Tap(buy);
    EXPECT_EQ(Level("Power"), 1) << "a red price buys nothing";
}

TEST_F(WorkshopPageTest, HoldingTheButtonRepeatsAndItsReleaseBuysNothingMore) {
    // A balance this large keeps money from ending the repeats early.
    OpenMenu([](UserController& user) { user.SetCrown(BigAmount(1e9)); });
    ShowTab(3);
    GameObject* buy = Element("Power")->Button->GetGameObject();
    // One second held: repeats every fourth frame from half a second on, and none on release.
    ASSERT_TRUE(UiDriver::Hold(buy, 60));
    // These frames give an extra purchase caused by the release time to show up before the level
    // is read.
    Frames(2);
    const int level = Level("Power");
    // Half a second leaves 30 of the 60 frames, and one purchase every four frames makes 7 or 8.
    // The range up to 9 allows for where the first repeat falls.
    EXPECT_GE(level, 7);
    EXPECT_LE(level, 9);
    EXPECT_EQ(AnalyticsCount("workshop_upgrade"), level);
    BigAmount paid;
    // Adds up the price of each step taken. At level 8 that is the prices for levels 0 to 7, so a
    // purchase charged at the wrong level shows in the balance.
    for (int l = 0; l < level; ++l) paid += Price("Power", l);
    EXPECT_EQ(User().GetCrown(), BigAmount(1e9) - paid);
}

TEST_F(WorkshopPageTest, TheLastLevelShowsMaxedAndTheButtonStops) {
    OpenMenu([](UserController& user) {
        user.SetCrown(BigAmount(1e12));
        UserController::IntMap levels;
        levels.Set("Power", MaxOf("Power") - 1);
        user.SetWorkshopUpgradeDataLevels(levels);
    });
    ShowTab(3);
    WorkshopUpgradeElementUI* power = Element("Power");
    Tap(power->Button->GetGameObject());
    EXPECT_EQ(Level("Power"), MaxOf("Power"));
    EXPECT_EQ(TextOf(power->CostText->GetGameObject()), "MAXED");
    EXPECT_EQ(UiDriver::ReadColor(power->CostText->GetGameObject()), UiPalette::PRICE_MAXED)
        << "done, not refused";
    EXPECT_FALSE(power->IsButtonEnabled());
    EXPECT_FALSE(UiDriver::IsInteractable(power->Button->GetGameObject()));
}

TEST_F(WorkshopPageTest, GroupsUnlockInOrderKeepingLevelsHeldAndFillRowsTwoByTwo) {
    OpenMenu([](UserController& user) {
        user.SetCrown(BigAmount(1e9));
        UserController::IntMap levels;
        levels.Set("CriticalChance", 4);  // held from before, kept by the unlock
        user.SetWorkshopUpgradeDataLevels(levels);
    });
    ShowTab(3);
    const BigAmount start = User().GetCrown();
    // Copied before the taps, because afterwards Offer(0) is the next group with its own cost.
    const BigAmount cost = Offer(0)->Data()->Cost;
    const Vector2 at = UiDriver::WindowCenter(Offer(0)->Button->GetGameObject());
    TapAt(at);
    TapAt(at);  // a double tap must not unlock the next group, which takes the offer's place, too
    Frames(20);
    // A second unlock would have put "Reach" at the back of this list and taken its cost from the
    // balance too.
    EXPECT_EQ(User().GetCurrentUser().UnlockedWorkshopGroups.back(), "Critical Strikes");
    EXPECT_EQ(User().GetCrown(), start - cost);
    ASSERT_NE(Element("CriticalChance"), nullptr);
    EXPECT_EQ(Element("CriticalChance")->Level(), 4);
    // This upgrade of the group had no stored level, so the unlock has to start it at 0.
    EXPECT_EQ(Level("CriticalFactor"), 0);
    ASSERT_NE(Offer(0), nullptr);
    EXPECT_EQ(Offer(0)->Data()->Title, "Reach");

    // "Reach" has three upgrades: a row of two and a row of one.
    Tap(Offer(0)->Button->GetGameObject());
    GameObject* range = Element("AttackRange")->GetGameObject();
    GameObject* move = Element("MoveSpeed")->GetGameObject();
    // An element's parent is its row, so the child counts give the row sizes, and the differing
    // parents below show that the rows are separate.
    EXPECT_EQ(range->GetTransform().Parent()->ChildCount(), 2);
    EXPECT_EQ(move->GetTransform().Parent()->ChildCount(), 1);
    EXPECT_NE(range->GetTransform().Parent(), move->GetTransform().Parent());

    // Unlocking the tab's last group leaves it without an offer.
    auto* list = Page()->WorkshopTabBar->Pages[0]->GetComponent<ScrollRect>();
    // The offer is looked up anew each round, since each unlock replaces it. The guard ends the
    // loop after 20 rounds if an unlock stops working, and the check after it then fails instead
    // of the test hanging.
    for (int guard = 0; Offer(0) && guard < 20; ++guard) {
        list->SetVerticalNormalizedPosition(0.0f);  // the offer sits at the bottom of the list
        // Lets the scrolled list settle before the tap takes the button's position.
        Frames(2);
        Tap(Offer(0)->Button->GetGameObject());
    }
    EXPECT_EQ(Offer(0), nullptr);
    EXPECT_NE(Offer(1), nullptr) << "other tabs keep theirs";
}

TEST_F(WorkshopPageTest, TheInformationPopupShowsTheLevels) {
    OpenMenu([](UserController& user) {
        UserController::IntMap levels;
        levels.Set("AttackSpeed", 6);
        user.SetWorkshopUpgradeDataLevels(levels);
    });
    ShowTab(3);
    Tap(Element("AttackSpeed")->InformationButton->GetGameObject());
    ASSERT_TRUE(Popups().IsPopupActive());
    // The cast gives null if a popup of another type is active, which the next line catches.
    auto* popup = dynamic_cast<WorkshopInformationPopup*>(Popups().ActivePopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextOf(popup->CurrentLevelText->GetGameObject()), "Level 6");
    EXPECT_EQ(TextOf(popup->MaxLevelText->GetGameObject()), "Max " + std::to_string(MaxOf("AttackSpeed")));
    EXPECT_EQ(TextOf(popup->DescriptionText->GetGameObject()),
              ControllerManager::Instance->GameResources->GetWorkshopUpgradeData("AttackSpeed")->Description);
    Screenshot("workshop-information-popup.png");
}

TEST_F(WorkshopPageTest, ScreenshotOfABuiltUpWorkshop) {
    OpenMenu([](UserController& user) {
        user.SetCrown(BigAmount(2500));
        UserController::IntMap levels;
        levels.Set("Power", 7);
        // Puts a maxed element beside one at level 7 that still has a price, so the picture holds
        // both states.
        levels.Set("AttackSpeed", MaxOf("AttackSpeed"));
        user.SetWorkshopUpgradeDataLevels(levels);
        user.SetUnlockedWorkshopUpgradeGroups({"Critical Strikes"});
    });
    ShowTab(3);
    Seconds(0.5f);
    Screenshot("workshop-page.png");
    EXPECT_EQ(TextOf(Element("AttackSpeed")->CostText->GetGameObject()), "MAXED");
}
