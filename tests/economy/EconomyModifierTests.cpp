/*
 * Checks how workshop levels, selected cards and potion levels from the profile are folded into
 * the modifier fields of a controller. The flow is the same throughout: fill the profile, build a
 * controller, then read its Workshop, Cards and Potions fields. The order matters because the
 * fields are computed while the controller is being set up, so a later profile change does not
 * reach it. Expected values are taken from the loaded catalogue through the helpers below, which
 * keeps these tests valid when the authored numbers change.
 */
#include <charconv>

#include "EconomyTestSupport.h"
#include "economy/CardData.h"
#include "economy/GameUtilities.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/WorkshopUpgradeData.h"

namespace {
// The key is looked up in the catalogue and dereferenced at once, so it has to name an existing
// upgrade.
double WorkshopValue(GameResources* resources, const char* key, int level) {
    return EconomyController::GetWorkshopUpgradeValue(level, *resources->GetWorkshopUpgradeData(key))
        .ToDouble();
}
// Copies are first turned into stars, and the curve level is one less than the star count: 3
// copies make 2 stars and read level 1.
double CardValue(GameResources* resources, CardEnum card, int copies) {
    int stars = GameUtilities::GetCardStarCount(copies);
    return EconomyController::GetCardValue(stars - 1, resources->GetCardData(card)).ToDouble();
}
}  // namespace

// With an empty profile each modifier has to leave its formula unchanged, apart from the few
// fields with a real starting value checked at the end.
TEST_F(EconomyTest, FreshProfileLeavesNeutralModifiers) {
    EconomyController* e = NewEconomy();
    // Factors rest at 1, and so do the ricochet and multishot counts.
    for (double multiplier :
         {e->Workshop.PowerMultiplier, e->Workshop.AttackSpeedMultiplier,
          e->Workshop.CriticalFactorMultiplier, e->Workshop.MoveSpeedMultiplier,
          e->Workshop.AttackRangeMultiplier, e->Workshop.ProjectileSpeedMultiplier,
          e->Workshop.AreaDamageRadiusMultiplier, e->Workshop.HealthMultiplier, e->Workshop.KnockbackForce,
          e->Workshop.CashKillMultiplier, e->Workshop.CashLevelBonusMultiplier,
          e->Workshop.CrownsKillBonusMultiplier, e->Workshop.RicochetCount, e->Workshop.MultishotCount})
        EXPECT_EQ(multiplier, 1.0);
    // Chances, percentages and added amounts rest at 0. The cost decreases belong here, since a
    // leftover 1 would take one percent off a price.
    for (double zero :
         {e->Workshop.CriticalChance, e->Workshop.RicochetChance, e->Workshop.MultishotChance,
          e->Workshop.KnockbackChance, e->Workshop.ReviveChance, e->Workshop.HealthRegen,
          e->Workshop.DefensePercentage, e->Workshop.DefenseAbsolute, e->Workshop.CrownsLevelBonus,
          e->Workshop.PowerCostDecrease, e->Workshop.HealthCostDecrease, e->Workshop.AttackSpeedCostDecrease,
          e->Workshop.UnitCostDecrease, e->Workshop.StartCash, e->Workshop.InterestPerLevel,
          e->Cards.MaxUnitAddition})
        EXPECT_EQ(zero, 0.0);
    // These starting values are not neutral: 20 units, a shield of 20 for kind 0 and a stun of 0.2
    // for kinds 2 and 3.
    EXPECT_EQ(e->Workshop.MaxUnitCount, 20.0);
    EXPECT_EQ(e->Potions[0].ShieldPercentage, BigAmount(20));
    EXPECT_EQ(e->Potions[2].StunDuration, BigAmount(0.2));
    EXPECT_EQ(e->Potions[3].StunDuration, BigAmount(0.2));
    EXPECT_EQ(e->Potions[1].PowerMultiplier, BigAmount(1));
    EXPECT_EQ(e->Potions[0].SplashDamage, BigAmount(0));
}

// A card can act on its own, scale a workshop value or have no effect, depending on what it is
// combined with.
TEST_F(EconomyTest, CardsWorkAloneOrOnlyThroughTheirWorkshopCounterpart) {
    // The lambda is called on the spot, so the filled map can be passed as a single argument.
    Users->SetCardCounts([] {
        UserController::IntMap counts;
        counts.Set("Power", 3);  // 2 stars: curve level 1
        counts.Set("CriticalChance", 40);
        counts.Set("DeathRay", 5);
        counts.Set("MaxUnit", 0);
        counts.Set("Range", 12);
        return counts;
    }());
    // Names that match no usable card stand between valid ones on purpose: they must be skipped
    // without stopping the cards after them.
    Users->SetSelectedCards(
        {"Power", "CriticalChance", "DeathRay", "None", "NoSuchCard", "MaxUnit", "Range"});
    // Built only now because the selection is read during setup.
    EconomyController* e = NewEconomy();

    double power = CardValue(Resources, CardEnum::Power, 3);
    // Pins the helper's conversion from copies to curve level before the other checks rely on it.
    EXPECT_DOUBLE_EQ(power,
                     EconomyController::GetCardValue(1, Resources->GetCardData(CardEnum::Power)).ToDouble());
    EXPECT_DOUBLE_EQ(e->Cards.AttackMultiplier, power);
    // Without a workshop level the workshop part is 1, so the product is the card's value alone.
    EXPECT_DOUBLE_EQ(e->Workshop.PowerMultiplier, power);
    EXPECT_DOUBLE_EQ(e->Workshop.AttackRangeMultiplier, CardValue(Resources, CardEnum::Range, 12));
    // The unit limit is additive where the others multiply: the card's value goes on top of 20,
    // and it counts even with 0 copies stored.
    EXPECT_DOUBLE_EQ(e->Workshop.MaxUnitCount, 20.0 + CardValue(Resources, CardEnum::MaxUnit, 0));
    // The critical card only scales a workshop critical chance; without one it does nothing.
    EXPECT_DOUBLE_EQ(e->Cards.CriticalChanceMultiplier, CardValue(Resources, CardEnum::CriticalChance, 40));
    // The card's multiplier is present, but 0 times anything stays 0.
    EXPECT_EQ(e->Workshop.CriticalChance, 0.0);
    // Unselected cards keep their construction values.
    EXPECT_EQ(e->Cards.HealthMultiplier, 1.0);
    EXPECT_EQ(e->Workshop.HealthMultiplier, 1.0);
}

// A selected card without a modifier of its own must leave the result equal to that of an empty
// profile.
TEST_F(EconomyTest, SpecialCardChangesNothing) {
    // Serves as the reference, so it has to be built before the card is selected.
    EconomyController* before = NewEconomy();
    Users->SetCardCounts([] {
        UserController::IntMap counts;
        counts.Set("DeathRay", 30);
        return counts;
    }());
    Users->SetSelectedCards({"DeathRay"});
    EconomyController* after = NewEconomy();
    EXPECT_EQ(after->Workshop.PowerMultiplier, before->Workshop.PowerMultiplier);
    EXPECT_EQ(after->Cards.AttackMultiplier, 1.0);
    EXPECT_EQ(after->Workshop.MaxUnitCount, 20.0);
}

// Mixes upgrades that have a matching card with ones that do not, and adds unknown names to the
// workshop and potion maps, which must be passed over.
TEST_F(EconomyTest, BuiltUpProfileCombinesWorkshopCardsAndPotions) {
    Users->SetWorkshopUpgradeDataLevels([] {
        UserController::IntMap levels;
        levels.Set("Power", 5);
        levels.Set("CriticalChance", 3);
        levels.Set("Health", 2);
        levels.Set("MaxUnit", 4);
        levels.Set("StartCash", 2);
        levels.Set("InterestPerLevel", 1);
        levels.Set("UnitCostDecrease", 6);
        levels.Set("CashKillBonus", 3);
        levels.Set("MoveSpeed", 2);
        levels.Set("NotAnUpgrade", 9);
        return levels;
    }());
    Users->SetCardCounts([] {
        UserController::IntMap counts;
        counts.Set("Power", 10);
        counts.Set("CriticalChance", 5);
        counts.Set("Cash", 20);
        return counts;
    }());
    Users->SetSelectedCards({"Power", "CriticalChance", "Cash"});
    Users->SetPotionUpgradeLevelsDictionary([] {
        UserController::IntMap levels;
        levels.Set("WarriorPower", 2);
        levels.Set("WizardStunDuration", 4);
        levels.Set("WarriorUnlimitedShield", 1);
        levels.Set("Unknown", 3);
        return levels;
    }());
    // Built after all four setters, since it sees only what the profile holds at this moment.
    EconomyController* e = NewEconomy();

    // Where both a workshop level and a card exist, their values are multiplied.
    EXPECT_DOUBLE_EQ(e->Workshop.PowerMultiplier,
                     WorkshopValue(Resources, "Power", 5) * CardValue(Resources, CardEnum::Power, 10));
    // The same card that did nothing without a workshop chance now scales one.
    EXPECT_DOUBLE_EQ(e->Workshop.CriticalChance, WorkshopValue(Resources, "CriticalChance", 3) *
                                                     CardValue(Resources, CardEnum::CriticalChance, 5));
    EXPECT_DOUBLE_EQ(e->Workshop.HealthMultiplier, WorkshopValue(Resources, "Health", 2));
    EXPECT_DOUBLE_EQ(e->Workshop.CashKillMultiplier,
                     WorkshopValue(Resources, "CashKillBonus", 3) * CardValue(Resources, CardEnum::Cash, 20));
    // One Cash card feeds two modifiers. No workshop level is set for the level bonus, so the
    // card's value stands alone here, while the kill bonus above is a product.
    EXPECT_DOUBLE_EQ(e->Workshop.CashLevelBonusMultiplier, CardValue(Resources, CardEnum::Cash, 20));
    // The workshop value is the whole limit, not an amount added to the starting 20.
    EXPECT_DOUBLE_EQ(e->Workshop.MaxUnitCount, WorkshopValue(Resources, "MaxUnit", 4));
    EXPECT_DOUBLE_EQ(e->Workshop.StartCash, WorkshopValue(Resources, "StartCash", 2));
    EXPECT_DOUBLE_EQ(e->Workshop.InterestPerLevel, WorkshopValue(Resources, "InterestPerLevel", 1));
    EXPECT_DOUBLE_EQ(e->Workshop.UnitCostDecrease, WorkshopValue(Resources, "UnitCostDecrease", 6));
    EXPECT_DOUBLE_EQ(e->Workshop.MoveSpeedMultiplier, WorkshopValue(Resources, "MoveSpeed", 2));
    // The log line has to match to the last digit, so the number is written the way to_chars does
    // it, in the shortest form that reads back as the same double.
    EXPECT_TRUE(Log::WasCaptured("MoveSpeedValue: " + [&] {
        char buffer[32];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, WorkshopValue(Resources, "MoveSpeed", 2));
        // to_chars writes no terminating zero, so the string is built from the range up to the
        // returned end.
        return std::string(buffer, r.ptr);
    }()));
    // An upgrade missing from the map stays at 0 even though its neighbours were raised.
    EXPECT_EQ(e->Workshop.HealthCostDecrease, 0.0);

    auto potion = [&](PotionUpgrade upgrade, int level) {
        return EconomyController::GetPotionUpgradeValue(level, *Resources->GetPotionUnitUpgradeData(upgrade));
    };
    // Array index and upgrade name have to agree on the unit kind: warrior upgrades land in entry
    // 0, the wizard's in entry 3.
    EXPECT_EQ(e->Potions[0].PowerMultiplier, potion(PotionUpgrade::WarriorPower, 2));
    EXPECT_EQ(e->Potions[3].StunDuration, potion(PotionUpgrade::WizardStunDuration, 4));
    EXPECT_EQ(e->Potions[0].ShieldPercentage, potion(PotionUpgrade::WarriorUnlimitedShield, 1));
    EXPECT_EQ(e->GetPotionPowerMultiplier(0), e->Potions[0].PowerMultiplier);
    // Kind 1 has no potion level, so raising the others must not spill over to it.
    EXPECT_EQ(e->Potions[1].PowerMultiplier, BigAmount(1));

    // The workshop price decrease now reaches the unit price.
    double reduction = 1.0 - e->Workshop.UnitCostDecrease * static_cast<double>(0.01f);
    // The percentage is scaled with the widened 0.01f, as in the price formula, because the
    // comparison is exact above 1000 and a plain 0.01 could shift a result near a whole number.
    EXPECT_EQ(e->GetUpgradeCostAt(4, 0, UpgradeType::Unit),
              EconomyController::RoundCost(BigAmount(3.0f) * BigAmount(1.4f).Pow(4) * BigAmount(reduction)));
}

TEST_F(EconomyTest, WholeCountUpgradesRoundHalvesToEven) {
    // 2.5 and 3.5 are exact in binary and so are true ties: they go to the even neighbours 2 and
    // 4. Rounding halves up would give 3 for the first, and 2.6 giving 3 rules out plain
    // truncation.
    for (auto [value, count] : {std::pair{2.5f, 2.0}, {3.5f, 4.0}, {2.6f, 3.0}}) {
        // Each pass reloads the catalogue, replacing the previous patch. The value is copied into
        // a capture of its own, since a structured binding cannot be captured directly before
        // C++20.
        LoadCatalogue([value = value](const std::string& file, nlohmann::json& root) {
            // The patch is called for each file that is loaded, and the others have to pass
            // through unchanged.
            if (file != GameResources::WORKSHOP_UPGRADES_FILE) return;
            // With a growth rate of 0 the curve gives its base at any level, so levels 1 and 2
            // below both yield the value under test.
            for (auto& record : root)
                if (record["WorkshopUpgrade"] == "MultishotCount" ||
                    record["WorkshopUpgrade"] == "RicochetCount")
                    record["ValuePolynomialData"] = {{"Base", value},
                                                     {"GrowthRate", 0},
                                                     {"Exponent", 1},
                                                     {"PolynomialOption", "BaseLevel"},
                                                     {"IsInteger", false}};
        });
        Users->SetWorkshopUpgradeDataLevels([] {
            UserController::IntMap levels;
            levels.Set("MultishotCount", 1);
            levels.Set("RicochetCount", 2);
            return levels;
        }());
        // Must follow both the reload and the new levels, as its counts are worked out once from
        // them.
        EconomyController* e = NewEconomy();
        EXPECT_EQ(e->Workshop.MultishotCount, count) << value;
        EXPECT_EQ(e->Workshop.RicochetCount, count) << value;
    }
}

TEST_F(EconomyTest, ModifiersAreFixedForTheLifeOfTheController) {
    EconomyController* running = NewEconomy();
    // Kept as a copy, so a change inside the running controller would show up in the comparison.
    BigAmount before = running->Potions[0].PowerMultiplier;
    Users->SetPotionUpgradeLevelsDictionary([] {
        UserController::IntMap levels;
        levels.Set("WarriorPower", 3);
        return levels;
    }());
    EXPECT_EQ(running->Potions[0].PowerMultiplier, before);
    // A controller built after the change does see the new potion level, which proves the profile
    // was really updated.
    EXPECT_GT(NewEconomy()->Potions[0].PowerMultiplier, before);
}
