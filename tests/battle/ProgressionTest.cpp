/*
 * Follows purchases made outside a run into the run itself. Workshop levels, a card and potion
 * upgrades are bought through the real purchase classes on one user profile, then gameplay is
 * opened and its own economy controller has to derive the same multipliers from that profile. The
 * last step compares a spawned warrior's attack with those multipliers, so the whole chain from
 * shop to unit is covered. The purchases have to come before the gameplay scene opens.
 */
#include "GameTestSupport.h"
#include "battle/GameController.h"
#include "battle/SpawnController.h"
#include "combat/Character.h"
#include "economy/CardData.h"
#include "economy/CardPurchase.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/PotionPurchase.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "economy/WorkshopPurchase.h"
#include "economy/WorkshopUpgradeData.h"

class ProgressionTest : public GameTest {};

// What the menu's shops bought reaches the next run: the workshop level, the card in its slot and the
// potion upgrade all show in a spawned warrior's attack.
TEST_F(ProgressionTest, ABuiltUpProfileReachesTheNextRunsUnits) {
    ControllerManager* registry = Registry();
    UserController& user = *registry->UserController;
    user.InitUser();
    const GameResources& resources = *registry->GameResources;
    // The workshop needs an economy controller before any gameplay scene exists, so one is built
    // by hand. It is destroyed again before the run opens, and the checks then use the controller
    // of the run.
    auto* menuEconomy = GameObject::Create("MenuEconomy")->AddComponent<EconomyController>();
    menuEconomy->SetCollaborators(registry->GameResources, &user, registry->ConfigController);

    WorkshopPurchase workshop(user, *menuEconomy, resources);
    workshop.GrantStarterGroups();
    user.SetCrown(BigAmount(1e6));
    const WorkshopUpgradeData& power = *resources.GetWorkshopUpgradeData("Power");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(workshop.BuyUpgrade(power), WorkshopPurchase::Result::Success);

    CardPurchase cards(user, resources);
    UserController::IntMap counts;
    counts.Set("Power", 2);  // the draw makes three copies: two stars
    user.SetCardCounts(counts);
    user.SetGem(20);
    CardEnum drawn = CardEnum::None;
    // Draws until Power comes up, however many other cards come first. The gems are refilled
    // before each draw so that the price never ends the loop early, and stopping at the first
    // Power keeps its copies at 2 + 1 = 3.
    while (drawn != CardEnum::Power) {
        user.SetGem(20);
        ASSERT_EQ(cards.DrawCard(&drawn), CardPurchase::Result::Success);
    }
    ASSERT_EQ(cards.Select(CardEnum::Power), 0);

    PotionPurchase potions(user, resources);
    user.SetPotion(BigAmount(1200));
    const PotionUnitUpgradeData& warriorPower =
        *resources.GetPotionUnitUpgradeData(PotionUpgrade::WarriorPower);
    ASSERT_EQ(potions.Buy(warriorPower), PotionPurchase::Result::Success);
    ASSERT_EQ(potions.Buy(warriorPower), PotionPurchase::Result::Success);
    GameObject::Destroy(menuEconomy->GetGameObject());

    OpenGameplay();
    EconomyController* economy = GameController::Instance->EconomyController;
    const int stars = GameUtilities::GetCardStarCount(cards.GetCopies(CardEnum::Power));
    EXPECT_EQ(stars, 2);
    // Card values are indexed from zero, so two stars read entry 1.
    const double card =
        EconomyController::GetCardValue(stars - 1, resources.GetCardData(CardEnum::Power)).ToDouble();
    const double level = EconomyController::GetWorkshopUpgradeValue(3, power).ToDouble();
    EXPECT_DOUBLE_EQ(economy->Cards.AttackMultiplier, card);
    // The workshop's power multiplier already contains the card's factor; multiplying by the card
    // again would count it twice.
    EXPECT_DOUBLE_EQ(economy->Workshop.PowerMultiplier, level * card);
    EXPECT_EQ(economy->GetPotionPowerMultiplier(0),
              EconomyController::GetPotionUpgradeValue(2, warriorPower));
    EXPECT_GT(economy->Workshop.PowerMultiplier, 1.0);
    EXPECT_GT(economy->GetPotionPowerMultiplier(0), BigAmount(1));

    // Entries of the list can be empty and units can lack data, so both are tested before the id
    // is read.
    Character* warrior = nullptr;
    for (const Ref<Character>& c : GameController::Instance->SpawnController->HomeCharacters)
        if (c && c->UnitData && c->UnitData->UnitId == 0) warrior = c.Get();
    ASSERT_NE(warrior, nullptr) << "the run starts with a warrior";
    EXPECT_EQ(warrior->AttackPower,
              economy->GetUpgradeValue(0, UpgradeType::Power) * economy->GetPotionPowerMultiplier(0));
    const BigAmount fresh = BigAmount(resources.GetUnitData(0).BasePower);
    EXPECT_GT(warrior->AttackPower, fresh * BigAmount(level * card)) << "the potion counts on top";
}
