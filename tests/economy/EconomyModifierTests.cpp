#include <charconv>

#include "EconomyTestSupport.h"
#include "economy/CardData.h"
#include "economy/GameUtilities.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/WorkshopUpgradeData.h"

namespace {
double WorkshopValue(GameResources* resources, const char* key, int level) {
    return EconomyController::GetWorkshopUpgradeValue(level, *resources->GetWorkshopUpgradeData(key))
        .ToDouble();
}
double CardValue(GameResources* resources, CardEnum card, int copies) {
    int stars = GameUtilities::GetCardStarCount(copies);
    return EconomyController::GetCardValue(stars - 1, resources->GetCardData(card)).ToDouble();
}
}  // namespace

TEST_F(EconomyTest, FreshProfileLeavesNeutralModifiers) {
    EconomyController* e = NewEconomy();
    for (double multiplier :
         {e->PowerMultiplier, e->AttackSpeedMultiplier, e->CriticalFactorMultiplier, e->MoveSpeedMultiplier,
          e->AttackRangeMultiplier, e->ProjectileSpeedMultiplier, e->AreaDamageRadiusMultiplier,
          e->HealthMultiplier, e->KnockbackForce, e->CashKillMultiplier, e->CashLevelBonusMultiplier,
          e->CrownsKillBonusMultiplier, e->RicochetCount, e->MultishotCount})
        EXPECT_EQ(multiplier, 1.0);
    for (double zero :
         {e->CriticalChance, e->RicochetChance, e->MultishotChance, e->KnockbackChance, e->ReviveChance,
          e->HealthRegen, e->DefensePercentage, e->DefenseAbsolute, e->CrownsLevelBonus, e->PowerCostDecrease,
          e->HealthCostDecrease, e->AttackSpeedCostDecrease, e->UnitCostDecrease, e->StartCash,
          e->InterestPerLevel, e->CardMaxUnitAddition})
        EXPECT_EQ(zero, 0.0);
    EXPECT_EQ(e->MaxUnitCount, 20.0);
    EXPECT_EQ(e->WarriorShieldPercentage, BigAmount(20));
    EXPECT_EQ(e->BladeStunDuration, BigAmount(0.2));
    EXPECT_EQ(e->WizardStunDuration, BigAmount(0.2));
    EXPECT_EQ(e->ArcherPowerMultiplier, BigAmount(1));
    EXPECT_EQ(e->WarriorSplashDamage, BigAmount(0));
}

TEST_F(EconomyTest, CardsWorkAloneOrOnlyThroughTheirWorkshopCounterpart) {
    Users->SetCardCounts([] {
        UserController::IntMap counts;
        counts.Set("Power", 3);  // 2 stars: curve level 1
        counts.Set("CriticalChance", 40);
        counts.Set("DeathRay", 5);
        counts.Set("MaxUnit", 0);
        counts.Set("Range", 12);
        return counts;
    }());
    Users->SetSelectedCards(
        {"Power", "CriticalChance", "DeathRay", "None", "NoSuchCard", "MaxUnit", "Range"});
    EconomyController* e = NewEconomy();

    double power = CardValue(Resources, CardEnum::Power, 3);
    EXPECT_DOUBLE_EQ(power,
                     EconomyController::GetCardValue(1, Resources->GetCardData(CardEnum::Power)).ToDouble());
    EXPECT_DOUBLE_EQ(e->CardAttackMultiplier, power);
    EXPECT_DOUBLE_EQ(e->PowerMultiplier, power);
    EXPECT_DOUBLE_EQ(e->AttackRangeMultiplier, CardValue(Resources, CardEnum::Range, 12));
    EXPECT_DOUBLE_EQ(e->MaxUnitCount, 20.0 + CardValue(Resources, CardEnum::MaxUnit, 0));
    // The critical card only scales a workshop critical chance; without one it does nothing.
    EXPECT_DOUBLE_EQ(e->CardCriticalChanceMultiplier, CardValue(Resources, CardEnum::CriticalChance, 40));
    EXPECT_EQ(e->CriticalChance, 0.0);
    // Unselected cards keep their construction values.
    EXPECT_EQ(e->CardHealthMultiplier, 1.0);
    EXPECT_EQ(e->HealthMultiplier, 1.0);
}

TEST_F(EconomyTest, SpecialCardChangesNothing) {
    EconomyController* before = NewEconomy();
    Users->SetCardCounts([] {
        UserController::IntMap counts;
        counts.Set("DeathRay", 30);
        return counts;
    }());
    Users->SetSelectedCards({"DeathRay"});
    EconomyController* after = NewEconomy();
    EXPECT_EQ(after->PowerMultiplier, before->PowerMultiplier);
    EXPECT_EQ(after->CardAttackMultiplier, 1.0);
    EXPECT_EQ(after->MaxUnitCount, 20.0);
}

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
    EconomyController* e = NewEconomy();

    EXPECT_DOUBLE_EQ(e->PowerMultiplier,
                     WorkshopValue(Resources, "Power", 5) * CardValue(Resources, CardEnum::Power, 10));
    EXPECT_DOUBLE_EQ(e->CriticalChance, WorkshopValue(Resources, "CriticalChance", 3) *
                                            CardValue(Resources, CardEnum::CriticalChance, 5));
    EXPECT_DOUBLE_EQ(e->HealthMultiplier, WorkshopValue(Resources, "Health", 2));
    EXPECT_DOUBLE_EQ(e->CashKillMultiplier,
                     WorkshopValue(Resources, "CashKillBonus", 3) * CardValue(Resources, CardEnum::Cash, 20));
    EXPECT_DOUBLE_EQ(e->CashLevelBonusMultiplier, CardValue(Resources, CardEnum::Cash, 20));
    EXPECT_DOUBLE_EQ(e->MaxUnitCount, WorkshopValue(Resources, "MaxUnit", 4));
    EXPECT_DOUBLE_EQ(e->StartCash, WorkshopValue(Resources, "StartCash", 2));
    EXPECT_DOUBLE_EQ(e->InterestPerLevel, WorkshopValue(Resources, "InterestPerLevel", 1));
    EXPECT_DOUBLE_EQ(e->UnitCostDecrease, WorkshopValue(Resources, "UnitCostDecrease", 6));
    EXPECT_DOUBLE_EQ(e->MoveSpeedMultiplier, WorkshopValue(Resources, "MoveSpeed", 2));
    EXPECT_TRUE(Log::WasCaptured("MoveSpeedValue: " + [&] {
        char buffer[32];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, WorkshopValue(Resources, "MoveSpeed", 2));
        return std::string(buffer, r.ptr);
    }()));
    EXPECT_EQ(e->HealthCostDecrease, 0.0);

    auto potion = [&](PotionUpgrade upgrade, int level) {
        return EconomyController::GetPotionUpgradeValue(level, *Resources->GetPotionUnitUpgradeData(upgrade));
    };
    EXPECT_EQ(e->WarriorPowerMultiplier, potion(PotionUpgrade::WarriorPower, 2));
    EXPECT_EQ(e->WizardStunDuration, potion(PotionUpgrade::WizardStunDuration, 4));
    EXPECT_EQ(e->WarriorShieldPercentage, potion(PotionUpgrade::WarriorUnlimitedShield, 1));
    EXPECT_EQ(e->GetPotionPowerMultiplier(0), e->WarriorPowerMultiplier);
    EXPECT_EQ(e->ArcherPowerMultiplier, BigAmount(1));

    // The workshop price decrease now reaches the unit price.
    double reduction = 1.0 - e->UnitCostDecrease * static_cast<double>(0.01f);
    EXPECT_EQ(e->GetUpgradeCostAt(4, 0, UpgradeType::Unit),
              EconomyController::RoundCost(BigAmount(3.0f) * BigAmount(1.4f).Pow(4) * BigAmount(reduction)));
}

TEST_F(EconomyTest, WholeCountUpgradesRoundHalvesToEven) {
    for (auto [value, count] : {std::pair{2.5f, 2.0}, {3.5f, 4.0}, {2.6f, 3.0}}) {
        LoadCatalogue([value = value](const std::string& file, nlohmann::json& root) {
            if (file != GameResources::WORKSHOP_UPGRADES_FILE) return;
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
        EconomyController* e = NewEconomy();
        EXPECT_EQ(e->MultishotCount, count) << value;
        EXPECT_EQ(e->RicochetCount, count) << value;
    }
}

TEST_F(EconomyTest, ModifiersAreFixedForTheLifeOfTheController) {
    EconomyController* running = NewEconomy();
    BigAmount before = running->WarriorPowerMultiplier;
    Users->SetPotionUpgradeLevelsDictionary([] {
        UserController::IntMap levels;
        levels.Set("WarriorPower", 3);
        return levels;
    }());
    EXPECT_EQ(running->WarriorPowerMultiplier, before);
    EXPECT_GT(NewEconomy()->WarriorPowerMultiplier, before);
}
