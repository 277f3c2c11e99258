#include <map>

#include "EconomyTestSupport.h"
#include "economy/CardPurchase.h"
#include "economy/CurrencyCheck.h"
#include "economy/GameUtilities.h"
#include "economy/PersistenceSettings.h"
#include "economy/PotionPurchase.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/PotionUpgrade.h"
#include "economy/ProgressRepair.h"
#include "economy/WorkshopPurchase.h"
#include "economy/WorkshopUpgradeData.h"
#include "platform/random/Random.h"

class CollectionPurchaseTest : public EconomyTest {
protected:
    // The base fixture goes first because `Users` comes from it. A failed settings load ends SetUp
    // at the assertion, so InitUser does not run without settings.
    void SetUp() override {
        EconomyTest::SetUp();
        ASSERT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok);
        Users->InitUser();
    }
    // A card that is not listed has no entry at all, which Copies reads as 0.
    void SetCounts(std::initializer_list<std::pair<const char*, int>> counts) {
        UserController::IntMap map;
        for (auto& [name, copies] : counts) map.Set(name, copies);
        Users->SetCardCounts(map);
    }
    /// Every drawable card complete except `open`.
    void OnlyDrawable(CardEnum open) {
        // 80 copies make a card complete. `open` gets no entry, so it counts as 0 copies and a
        // random draw has a single possible outcome. Passing CardEnum::None matches no card in the
        // loop and leaves the whole collection complete.
        UserController::IntMap map;
        for (int v = 0; v <= static_cast<int>(CardEnum::MaxUnit); ++v)
            if (static_cast<CardEnum>(v) != open) map.Set(CardEnumName(static_cast<CardEnum>(v)), 80);
        Users->SetCardCounts(map);
    }
    int Copies(const char* name) { return Users->GetCurrentUser().CardCountDictionary.GetOr(name, 0); }
    const PotionUnitUpgradeData& Potion(PotionUpgrade p) { return *Resources->GetPotionUnitUpgradeData(p); }
    // A missing entry reads as -1, so a test can tell "no entry stored" from a stored level 0.
    int PotionLevel(const char* name) {
        return Users->GetCurrentUser().PotionUpgradeLevelsDictionary.GetOr(name, -1);
    }
};

TEST_F(CollectionPurchaseTest, ABalanceOfExactlyTheShownPriceIsAcceptedAndLeavesNothing) {
    // Prices built from real powers can come out a hair above their round value.
    const BigAmount hairy = EconomyController::GetPotionUpgradeCost(4, 4);
    // The price works out as 400 x 2^4 x 2^4 = 102400, plus a tiny excess from the floating-point
    // powers. Without that excess the first row below would be a plain equal comparison and prove
    // nothing about tolerance.
    ASSERT_GT(hairy, BigAmount(102400)) << "the case this guards against";
    struct Case {
        BigAmount Balance, Price;
        bool Affordable;
        BigAmount Left;
    };
    // The tolerance has to absorb the excess in `hairy` but stay far below a real shortfall:
    // 102399 against 102400 and 99.99 against 100 are both refused. The 3e40 row repeats the exact
    // match at a size where a double no longer holds single units. `Left` is read for affordable
    // rows alone, so in the refused rows it just repeats the balance.
    const Case cases[] = {
        {BigAmount(102400), hairy, true, BigAmount(0)},
        {BigAmount(102399), hairy, false, BigAmount(102399)},
        {BigAmount(100), BigAmount(100), true, BigAmount(0)},
        {BigAmount(99.99), BigAmount(100), false, BigAmount(99.99)},
        {BigAmount(250), BigAmount(100), true, BigAmount(150)},
        {BigAmount(0), BigAmount(0), true, BigAmount(0)},
        {BigAmount::FromMantissaExponent(3, 40), BigAmount::FromMantissaExponent(3, 40), true, BigAmount(0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CurrencyCheck::CanAfford(c.Balance, c.Price), c.Affordable) << c.Balance.ToDouble();
        if (c.Affordable) {
            EXPECT_EQ(CurrencyCheck::Pay(c.Balance, c.Price), c.Left) << c.Balance.ToDouble();
        }
    }

    // The same through the potion shop: the chain's last upgrade at level 4 costs the hairy price.
    UserController::IntMap levels;
    // Level 3 in each of the four earlier upgrades opens the next one, so the fifth in the chain
    // becomes available.
    for (const char* name : {"WarriorPower", "WarriorHealth", "WarriorSplashDamage", "WarriorShield"})
        levels.Set(name, 3);
    // Order 4 and level 4 together give the same GetPotionUpgradeCost(4, 4) price as above.
    levels.Set("WarriorUnlimitedShield", 4);
    Users->SetPotionUpgradeLevelsDictionary(levels);
    PotionPurchase potions(*Users, *Resources);
    const PotionUnitUpgradeData& last = Potion(PotionUpgrade::WarriorUnlimitedShield);
    ASSERT_EQ(potions.GetOrder(last), 4);
    ASSERT_EQ(potions.GetCost(last), hairy);
    // The balance is the round number, slightly less than the price. Buy must still succeed and
    // end on exactly 0, not on a small negative remainder.
    Users->SetPotion(BigAmount(102400));
    EXPECT_TRUE(potions.CanBuy(last));
    EXPECT_EQ(potions.Buy(last), PotionPurchase::Result::Success);
    EXPECT_EQ(Users->GetPotion(), BigAmount(0));
    EXPECT_EQ(PotionLevel("WarriorUnlimitedShield"), 5);
}

TEST_F(CollectionPurchaseTest, DrawsAreUniformOverTheUnfinishedOrdinaryCards) {
    // Seeded draws over a collection that does not change: each of the eleven ordinary cards about
    // 1/11 of the time, a complete card and the special cards never.
    Random::Seed(12345);
    // The counts go directly to GetRandomNewCard, so no draw adds a copy and the odds stay the
    // same for all 20000 draws.
    OrderedMap<std::string, int> counts;
    counts.Set("Power", 80);   // complete: no longer drawn
    counts.Set("Health", 79);  // one short: still drawn
    std::map<CardEnum, int> seen;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) ++seen[GameUtilities::GetRandomNewCard(counts)];
    EXPECT_EQ(seen.count(CardEnum::Power), 0u);
    // With Power complete ten candidates remain, so each should come up about 20000 / 10 = 2000
    // times. The 8% margin allows 160 either way, nearly four standard deviations (about 42 each),
    // and the fixed seed keeps the result repeatable.
    const double expected = draws / 10.0;
    for (int v = 1; v <= static_cast<int>(CardEnum::MaxUnit); ++v) {
        const auto card = static_cast<CardEnum>(v);
        EXPECT_NEAR(seen[card], expected, expected * 0.08) << CardEnumName(card);
    }
    // `count` is used here because `seen[card]` would insert an entry for a card that was not
    // drawn.
    for (int v = static_cast<int>(CardEnum::FreeUpgrades); v < static_cast<int>(CardEnum::MaxCardCount); ++v)
        EXPECT_EQ(seen.count(static_cast<CardEnum>(v)), 0u) << v;
}

TEST_F(CollectionPurchaseTest, DrawingCostsTwentyGemsAndAddsOneCopy) {
    CardPurchase cards(*Users, *Resources);
    OnlyDrawable(CardEnum::Range);
    Users->SetGem(19);
    EXPECT_EQ(cards.DrawCard(), CardPurchase::Result::NotEnough);
    EXPECT_EQ(Users->GetGem(), 19);
    EXPECT_EQ(Copies("Range"), 0);

    Users->SetGem(20);
    CardEnum drawn = CardEnum::None;
    EXPECT_EQ(cards.DrawCard(&drawn), CardPurchase::Result::Success);
    EXPECT_EQ(drawn, CardEnum::Range);
    EXPECT_EQ(Users->GetGem(), 0) << "exactly the price leaves nothing";
    EXPECT_EQ(Copies("Range"), 1);

    // A complete collection takes no gems for a draw it cannot make.
    OnlyDrawable(CardEnum::None);
    Users->SetGem(100);
    EXPECT_FALSE(cards.CanDraw());
    EXPECT_EQ(cards.DrawCard(), CardPurchase::Result::NoCardLeft);
    EXPECT_EQ(Users->GetGem(), 100);
}

TEST_F(CollectionPurchaseTest, SlotsCostTheirTableAndStopAtSeventeen) {
    CardPurchase cards(*Users, *Resources);
    EXPECT_EQ(cards.GetSlotCount(), 1);
    EXPECT_EQ(cards.GetSlotCost(), 50);
    Users->SetGem(49);
    EXPECT_EQ(cards.BuySlot(), CardPurchase::Result::NotEnough);
    EXPECT_EQ(cards.GetSlotCount(), 1);

    int paid = 0;
    for (int n = 1; n < CardPurchase::MAX_SLOT_COUNT; ++n) {
        const int price = GameUtilities::NewCardSlotCosts[static_cast<size_t>(n)];
        ASSERT_EQ(cards.GetSlotCost(), price) << n;
        Users->SetGem(price);
        ASSERT_EQ(cards.BuySlot(), CardPurchase::Result::Success) << n;
        EXPECT_EQ(Users->GetGem(), 0);
        paid += price;
    }
    EXPECT_EQ(paid, 50 + 100 + 200 + 300 + 400 + 500 + 600 + 750 + 1000 + 1200 + 1400 + 1600 + 1800 + 2500 +
                        3500 + 4500);
    EXPECT_EQ(cards.GetSlotCount(), 17);
    EXPECT_EQ(Users->GetCurrentUser().SelectedCardList, std::vector<std::string>(17, "None"));
    EXPECT_FALSE(cards.HasSlotOffer());
    Users->SetGem(1000000);
    EXPECT_EQ(cards.BuySlot(), CardPurchase::Result::NoSlotLeft);
    EXPECT_EQ(Users->GetGem(), 1000000);
    EXPECT_EQ(cards.GetSlotCount(), 17);
}

TEST_F(CollectionPurchaseTest, OnlyOwnedCardsGoIntoFreeSlotsOnceEach) {
    CardPurchase cards(*Users, *Resources);
    SetCounts({{"Power", 3}, {"Health", 1}});
    // Select returns the index of the slot it filled, or -1 when it changed nothing.
    EXPECT_EQ(cards.Select(CardEnum::Cash), -1) << "not owned";
    EXPECT_EQ(cards.Select(CardEnum::Power), 0);
    EXPECT_EQ(cards.Select(CardEnum::Power), -1) << "already in a slot";
    EXPECT_EQ(cards.Select(CardEnum::Health), -1) << "no free slot";
    EXPECT_EQ(cards.GetActiveCount(), 1);

    Users->SetGem(50);
    ASSERT_EQ(cards.BuySlot(), CardPurchase::Result::Success);
    EXPECT_EQ(cards.Select(CardEnum::Health), 1);
    EXPECT_EQ(Users->GetCurrentUser().SelectedCardList, (std::vector<std::string>{"Power", "Health"}));
    EXPECT_TRUE(cards.TakeOut(0));
    EXPECT_FALSE(cards.TakeOut(0)) << "already empty";
    EXPECT_FALSE(cards.TakeOut(5)) << "no such slot";
    // Taking out Power leaves a gap at slot 0 and Health stays at index 1; the remaining cards do
    // not move up.
    EXPECT_EQ(cards.GetFreeSlot(), 0);
    EXPECT_EQ(cards.GetSlotOf(CardEnum::Health), 1);
    EXPECT_EQ(cards.Select(CardEnum::Power), 0) << "back into the first free slot";
}

TEST_F(CollectionPurchaseTest, PotionChainsOpenAtLevelThreeAndDoubleTheirPrices) {
    PotionPurchase potions(*Users, *Resources);
    size_t total = 0;
    ASSERT_EQ(Resources->TotalUnit(), 5);
    for (int tab = 0; tab < Resources->TotalUnit(); ++tab) {
        const auto chain = potions.GetChain(tab);
        ASSERT_FALSE(chain.empty()) << tab;
        total += chain.size();
        for (size_t order = 0; order < chain.size(); ++order) {
            const PotionUnitUpgradeData& upgrade = *chain[order];
            EXPECT_EQ(std::string(PotionUpgradeName(upgrade.Upgrade))
                          .rfind(PotionPurchase::UnitPrefix(*Resources, tab), 0),
                      0u);
            EXPECT_EQ(potions.GetOrder(upgrade), static_cast<int>(order));
            EXPECT_EQ(potions.IsAvailable(upgrade), order == 0);
            // A waiting upgrade shows its first price: 400 doubled per place in the chain.
            EXPECT_EQ(potions.GetCost(upgrade), BigAmount(400 << order));
        }
    }
    EXPECT_EQ(total, Resources->PotionUnitUpgradeDatas().size()) << "every upgrade in exactly one chain";
    const PotionUnitUpgradeData& first = Potion(PotionUpgrade::ArcherPower);
    const PotionUnitUpgradeData& second = Potion(PotionUpgrade::ArcherHealth);
    Users->SetPotion(BigAmount(400 + 800 + 1600));
    for (int price : {400, 800, 1600}) {
        EXPECT_FALSE(potions.IsAvailable(second));
        EXPECT_EQ(potions.Buy(second), PotionPurchase::Result::NotAvailable);
        ASSERT_EQ(potions.GetCost(first), BigAmount(price));
        ASSERT_EQ(potions.Buy(first), PotionPurchase::Result::Success);
    }
    EXPECT_EQ(Users->GetPotion(), BigAmount(0));
    EXPECT_EQ(PotionLevel("ArcherPower"), 3);
    EXPECT_TRUE(potions.IsAvailable(second));
    EXPECT_EQ(potions.GetCost(second), BigAmount(800));
    EXPECT_EQ(potions.Buy(second), PotionPurchase::Result::NotEnough);
    EXPECT_EQ(PotionLevel("ArcherHealth"), -1) << "an unpaid purchase leaves no entry";

    UserController::IntMap levels = Users->GetPotionUpgradeLevelsDictionary();
    levels.Set("ArcherPower", first.MaxLevel);
    Users->SetPotionUpgradeLevelsDictionary(levels);
    Users->SetPotion(BigAmount::FromMantissaExponent(1, 20));
    EXPECT_TRUE(potions.IsMaxed(first));
    EXPECT_FALSE(potions.CanBuy(first));
    EXPECT_EQ(potions.Buy(first), PotionPurchase::Result::Maxed);
    EXPECT_EQ(PotionLevel("ArcherPower"), first.MaxLevel);
}

TEST_F(CollectionPurchaseTest, StoredEntriesTheDataCannotExplainAreDroppedOrClampedWithALogLine) {
    UserController::IntMap cards;
    // Each map mixes one kind of problem per entry: names the data does not know are dropped, and
    // values out of range move to the nearest limit. For cards the limits are 1 and 80, so -2
    // becomes 1 and 500 becomes 80; workshop levels start at 0, so -1 becomes 0.
    cards.Set("Power", 3);
    cards.Set("Dragon", 5);
    cards.Set("Health", -2);
    cards.Set("Cash", 500);
    Users->SetCardCounts(cards);
    UserController::IntMap workshop;
    workshop.Set("Power", 99);
    workshop.Set("Teleport", 1);
    workshop.Set("Health", -1);
    Users->SetWorkshopUpgradeDataLevels(workshop);
    UserController::IntMap potions;
    potions.Set("WarriorPower", 12);
    potions.Set("GoblinPower", 2);
    Users->SetPotionUpgradeLevelsDictionary(potions);
    Users->SetUnlockedWorkshopUpgradeGroups({"Attack Basics", "Moon Base", "Attack Basics"});
    // Three slots are unlocked but two cards are stored below. The repair empties the unknown
    // card's slot and pads the list to three, keeping Power in its place.
    Users->SetUnlockedSlotCount(3);
    Users->SetSelectedCards({"Power", "Dragon"});

    EXPECT_GT(ProgressRepair::Repair(*Users, *Resources), 0);
    const User& user = Users->GetCurrentUser();
    EXPECT_EQ(user.CardCountDictionary.GetOr("Power", 0), 3);
    EXPECT_FALSE(user.CardCountDictionary.Contains("Dragon"));
    EXPECT_EQ(user.CardCountDictionary.GetOr("Health", 0), 1);
    EXPECT_EQ(user.CardCountDictionary.GetOr("Cash", 0), 80);
    const int powerMax = Resources->GetWorkshopUpgradeData("Power")->MaxLevel;
    EXPECT_EQ(user.WorkshopLevelDictionary.GetOr("Power", -1), powerMax);
    EXPECT_EQ(user.WorkshopLevelDictionary.GetOr("Health", -1), 0);
    EXPECT_FALSE(user.WorkshopLevelDictionary.Contains("Teleport"));
    EXPECT_EQ(user.PotionUpgradeLevelsDictionary.GetOr("WarriorPower", -1), 10);
    EXPECT_FALSE(user.PotionUpgradeLevelsDictionary.Contains("GoblinPower"));
    EXPECT_EQ(user.UnlockedWorkshopGroups, std::vector<std::string>{"Attack Basics"});
    EXPECT_EQ(user.SelectedCardList, (std::vector<std::string>{"Power", "None", "None"}));
    EXPECT_TRUE(Log::WasCaptured("Dropped card entry \"Dragon\": no such card"));
    EXPECT_TRUE(
        Log::WasCaptured("Clamped workshop upgrade entry \"Power\" from 99 to " + std::to_string(powerMax)));
    EXPECT_TRUE(Log::WasCaptured("Emptied card slot 1 holding \"Dragon\": no such card"));

    // A sound profile is left as it is, and nothing is stored.
    const User before = user;
    // The second run works on the profile the first one corrected, so a result of 0 shows that
    // repairing twice changes nothing more.
    EXPECT_EQ(ProgressRepair::Repair(*Users, *Resources), 0);
    EXPECT_EQ(Users->GetCurrentUser(), before);
}

TEST_F(CollectionPurchaseTest, UnlockingAGroupKeepsALevelAlreadyHeld) {
    EconomyController* economy = NewEconomy();
    WorkshopPurchase shop(*Users, *economy, *Resources);
    // The starter groups come first, so GetNextGroup offers one that still has to be paid for.
    shop.GrantStarterGroups();
    UserController::IntMap levels = Users->GetWorkshopLevelDictionary();
    // The level is set while its group is still locked. Unlocking must fill in a 0 for
    // CriticalFactor, which has no level yet, without resetting this 4.
    levels.Set("CriticalChance", 4);
    Users->SetWorkshopUpgradeDataLevels(levels);
    const WorkshopUpgradeGroupData* group = shop.GetNextGroup(WorkshopCategory::Attack);
    ASSERT_NE(group, nullptr);
    Users->SetCrown(group->Cost);
    EXPECT_TRUE(shop.CanUnlock(*group));
    ASSERT_EQ(shop.UnlockGroup(*group), WorkshopPurchase::Result::Success);
    EXPECT_EQ(Users->GetCrown(), BigAmount(0));
    EXPECT_EQ(Users->GetCurrentUser().WorkshopLevelDictionary.GetOr("CriticalChance", -1), 4);
    // The -1 fallback proves that a 0 was really stored.
    EXPECT_EQ(Users->GetCurrentUser().WorkshopLevelDictionary.GetOr("CriticalFactor", -1), 0);
}
