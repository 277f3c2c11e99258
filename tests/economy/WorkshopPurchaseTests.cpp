#include "EconomyTestSupport.h"
#include "economy/PersistenceSettings.h"
#include "economy/WorkshopPurchase.h"
#include "economy/WorkshopUpgrade.h"
#include "economy/WorkshopUpgradeData.h"
#include "economy/WorkshopUpgradeGroupData.h"

class WorkshopPurchaseTest : public EconomyTest {
protected:
    // The order matters: the base class prepares the shared objects used here, and the user must
    // be initialised before the starter groups are granted into the profile.
    void SetUp() override {
        EconomyTest::SetUp();
        ASSERT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok);
        Users->InitUser();
        Economy = NewEconomy();
        Shop = std::make_unique<WorkshopPurchase>(*Users, *Economy, *Resources);
        Shop->GrantStarterGroups();
    }
    // The name must be in the catalogue, as the pointer is dereferenced unchecked. The result
    // refers to the catalogue's own entry, so tests may compare addresses.
    const WorkshopUpgradeData& Upgrade(const char* name) { return *Resources->GetWorkshopUpgradeData(name); }
    // -1 stands for no entry, meaning the group is still locked, while 0 means available but not
    // yet bought.
    int Level(const char* name) { return Users->GetCurrentUser().WorkshopLevelDictionary.GetOr(name, -1); }

    EconomyController* Economy = nullptr;
    std::unique_ptr<WorkshopPurchase> Shop;
};

TEST_F(WorkshopPurchaseTest, FreshProfileOwnsTheStarterGroupsAndEachTabOffersItsFirstOtherGroup) {
    const User& user = Users->GetCurrentUser();
    EXPECT_EQ(user.UnlockedWorkshopGroups,
              (std::vector<std::string>{"Attack Basics", "Defense Basics", "Utility Basics"}));
    for (const char* name :
         {"Power", "AttackSpeed", "Health", "HealthRegen", "CashKillBonus", "CashLevelBonus"})
        EXPECT_EQ(Level(name), 0) << name;
    EXPECT_EQ(Level("CriticalChance"), -1);
    EXPECT_EQ(Shop->GetNextGroup(WorkshopCategory::Attack)->Title, "Critical Strikes");
    EXPECT_EQ(Shop->GetNextGroup(WorkshopCategory::Defense)->Title, "Armor");
    EXPECT_EQ(Shop->GetNextGroup(WorkshopCategory::Utility)->Title, "Crowns");

    // Granting again neither duplicates a group nor resets a bought level.
    Users->SetCrown(BigAmount(1000));
    // The bought level gives the second grant something to spoil: resetting would bring Power from
    // 1 back to 0.
    ASSERT_EQ(Shop->BuyUpgrade(Upgrade("Power")), WorkshopPurchase::Result::Success);
    Shop->GrantStarterGroups();
    EXPECT_EQ(Users->GetCurrentUser().UnlockedWorkshopGroups.size(), 3u);
    EXPECT_EQ(Level("Power"), 1);
}

TEST_F(WorkshopPurchaseTest, BuyingPaysTheEconomyPriceAndStopsAtTheTopLevel) {
    const WorkshopUpgradeData& power = Upgrade("Power");
    const BigAmount price = Economy->GetWorkshopUpgradeCost(0, power);
    ASSERT_EQ(*Shop->GetUpgradeCost(power), price);

    Users->SetCrown(price - BigAmount(1));
    EXPECT_EQ(Shop->BuyUpgrade(power), WorkshopPurchase::Result::NotEnough);
    EXPECT_EQ(Level("Power"), 0);
    EXPECT_EQ(Users->GetCrown(), price - BigAmount(1));

    int reported = -1;
    Shop->UpgradeBought = [&](const WorkshopUpgradeData& u, int level) {
        EXPECT_EQ(&u, &power);
        reported = level;
    };
    Users->SetCrown(price);
    EXPECT_EQ(Shop->BuyUpgrade(power), WorkshopPurchase::Result::Success);
    EXPECT_EQ(Users->GetCrown(), BigAmount(0)) << "exactly the price leaves nothing";
    EXPECT_EQ(Level("Power"), 1);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(*Shop->GetUpgradeCost(power), Economy->GetWorkshopUpgradeCost(1, power));

    UserController::IntMap levels = Users->GetWorkshopLevelDictionary();
    levels.Set("Power", power.MaxLevel - 1);
    Users->SetWorkshopUpgradeDataLevels(levels);
    Users->SetCrown(BigAmount::FromMantissaExponent(1, 30));
    EXPECT_EQ(Shop->BuyUpgrade(power), WorkshopPurchase::Result::Success);
    EXPECT_FALSE(Shop->GetUpgradeCost(power).has_value());
    const BigAmount left = Users->GetCrown();
    EXPECT_EQ(Shop->BuyUpgrade(power), WorkshopPurchase::Result::Maxed);
    EXPECT_EQ(Level("Power"), power.MaxLevel);
    EXPECT_EQ(Users->GetCrown(), left);
}

TEST_F(WorkshopPurchaseTest, GroupsUnlockInCatalogueOrderAndOpenTheirUpgrades) {
    const WorkshopUpgradeData& chance = Upgrade("CriticalChance");
    Users->SetCrown(BigAmount::FromMantissaExponent(1, 9));
    EXPECT_EQ(Shop->BuyUpgrade(chance), WorkshopPurchase::Result::NotAvailable)
        << "its group is still locked";

    const WorkshopUpgradeGroupData* reach = Resources->GetWorkshopUpgradeGroupData("Reach");
    EXPECT_EQ(Shop->UnlockGroup(*reach), WorkshopPurchase::Result::NotAvailable)
        << "Critical Strikes comes first";

    const WorkshopUpgradeGroupData* critical = Shop->GetNextGroup(WorkshopCategory::Attack);
    Users->SetCrown(critical->Cost - BigAmount(1));
    EXPECT_EQ(Shop->UnlockGroup(*critical), WorkshopPurchase::Result::NotEnough);
    EXPECT_EQ(Shop->GetNextGroup(WorkshopCategory::Attack), critical);

    Users->SetCrown(critical->Cost);
    EXPECT_EQ(Shop->UnlockGroup(*critical), WorkshopPurchase::Result::Success);
    EXPECT_EQ(Users->GetCrown(), BigAmount(0));
    EXPECT_EQ(Users->GetCurrentUser().UnlockedWorkshopGroups.back(), "Critical Strikes");
    EXPECT_EQ(Level("CriticalChance"), 0);
    EXPECT_EQ(Level("CriticalFactor"), 0);
    EXPECT_EQ(Shop->UnlockGroup(*critical), WorkshopPurchase::Result::NotAvailable) << "only once";
    EXPECT_EQ(Shop->GetNextGroup(WorkshopCategory::Attack), reach);
    EXPECT_TRUE(Shop->IsUnlocked(chance));

    // The last group of a tab leaves the tab without an offer.
    Users->SetCrown(BigAmount::FromMantissaExponent(1, 9));
    while (const WorkshopUpgradeGroupData* next = Shop->GetNextGroup(WorkshopCategory::Defense))
        ASSERT_EQ(Shop->UnlockGroup(*next), WorkshopPurchase::Result::Success);
    EXPECT_EQ(Shop->GetNextGroup(WorkshopCategory::Defense), nullptr);
    const WorkshopUpgradeGroupData* starter = Resources->GetWorkshopUpgradeGroupData("Defense Basics");
    EXPECT_EQ(Shop->UnlockGroup(*starter), WorkshopPurchase::Result::NotAvailable);
}

TEST_F(WorkshopPurchaseTest, PurchasesReachTheProfileStore) {
    // The amount has to cover both purchases, the upgrade and the group.
    Users->SetCrown(BigAmount(5000));
    ASSERT_EQ(Shop->BuyUpgrade(Upgrade("Health")), WorkshopPurchase::Result::Success);
    ASSERT_EQ(Shop->UnlockGroup(*Shop->GetNextGroup(WorkshopCategory::Utility)),
              WorkshopPurchase::Result::Success);
    // A second owner reads the stored record back.
    auto* reloaded = GameObject::Create("Reloaded")->AddComponent<UserController>();
    // No save is called between the purchases and this load, so the purchases themselves must have
    // written the profile.
    reloaded->InitUser();
    EXPECT_EQ(reloaded->GetCurrentUser().WorkshopLevelDictionary.GetOr("Health", -1), 1);
    EXPECT_EQ(reloaded->GetCurrentUser().UnlockedWorkshopGroups.back(), "Crowns");
    EXPECT_EQ(reloaded->GetCrown(), Users->GetCrown());
}
