#include <algorithm>
#include <set>

#include "GameTestSupport.h"
#include "battle/ArmyPageUI.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/LuckyUnitElementUI.h"
#include "battle/SpawnController.h"
#include "battle/UnitUI.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/UnlockUnitUI.h"
#include "battle/WorldController.h"
#include "battle/WorldModel.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/StoreHash.h"
#include "economy/UnitData.h"
#include "economy/UnitPortraits.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiPalette.h"
#include "sim/SimBot.h"
#include "sim/SimStrategy.h"

namespace {
// Matches a part of a line, not the whole. Captured lines pile up until they are cleared, so a
// test that looks for the same text repeatedly has to clear them in between.
bool LoggedContaining(const std::string& part) {
    for (const std::string& line : Log::Captured())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

/// A run whose army holds `kinds` (in that order), with `gold` and a stored offer.
WorldModel RunWith(const std::vector<int>& kinds, double gold, std::vector<int> offer = {},
                   int offerIndex = 0) {
    WorldModel m;
    for (int id : kinds) m.AddUnitId(id);
    m.Gold = BigAmount(gold);
    // A level that a new run would not start on, so a test can tell that the stored run was
    // resumed and not replaced.
    m.Level = 7;
    m.LastBallOrders = std::move(offer);
    // The index is the number of kinds owned when the offer was drawn. An offer drawn with one
    // kind in the army carries 1 and is spent once a second kind joins.
    m.LastBallOrderIndex = offerIndex;
    return m;
}
}  // namespace

class UnlockUnitTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Registry()->UserController->InitUser();
    }
    // Has to run before OpenGameplay, which loads the stored run.
    void SaveRun(const WorldModel& m) {
        ASSERT_TRUE(StoreHash::Write(KeyValueStore::Instance(), "world", "world_hash", m.ToJson()));
    }
    WorldController* World() const { return GameController::Instance->WorldController; }
    ArmyPageUI* Army() const { return GameController::Instance->GameplayUI->ArmyPageUI; }
    PWPopupController* Popups() const { return ControllerManager::Instance->PopupController; }
    // Null when nothing is open or the active popup is of another type, which is how the tests see
    // that a tap opened nothing.
    UnlockUnitPopup* Unlock() const { return dynamic_cast<UnlockUnitPopup*>(Popups()->ActivePopup()); }
    GameState State() const { return GameController::Instance->CurrentState(); }
    /// Taps NEW UNIT with `gold` in the run; returns the popup it opened, or null.
    UnlockUnitPopup* TapNewUnit(double gold) {
        World()->SetGold(BigAmount(gold));
        // A swipe to the end of the list, where the unlock row is.
        Army()->ScrollRect->SetVerticalNormalizedPosition(0.0f);
        // The scroll needs a frame to take effect before the row can be clicked at its new place.
        // The result of the click is not checked; a tap that fails shows up as a null return.
        Frames(1);
        UiDriver::Click(Army()->UnlockNewUnitButton->GetGameObject());
        return Unlock();
    }
    std::vector<int> CardIds() const {
        std::vector<int> ids;
        // With no unlock popup open the list is empty, so a comparison with an offer fails instead
        // of crashing.
        if (UnlockUnitPopup* popup = Unlock())
            for (UnlockUnitUI* card : popup->Cards()) ids.push_back(card->UnitId());
        return ids;
    }
    void CloseWithButton() {
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("CloseButton", Unlock()->GetGameObject())));
        // Gives the closing animation time to finish, so the popup no longer counts as active and
        // the game state has settled.
        Seconds(0.4f);
    }
};

TEST_F(UnlockUnitTest, OfferHoldsUpToTwoDistinctKindsOutsideTheArmy) {
    OpenGameplay();
    struct Case {
        std::vector<int> Army;
        size_t Offered;
    };
    for (const Case& c :
         {Case{{0}, 2u}, Case{{0, 2, 4}, 2u}, Case{{0, 1, 2, 3}, 1u}, Case{{0, 1, 2, 3, 4}, 0u}}) {
        std::set<int> firsts;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            Random::Seed(seed);
            World()->WorldModel = RunWith(c.Army, 0);
            const UnlockUnitPopup::Offer offer = UnlockUnitPopup::PrepareOffer(*World());
            SCOPED_TRACE(::testing::Message() << "army of " << c.Army.size() << ", seed " << seed);
            EXPECT_TRUE(offer.IsNew);
            ASSERT_EQ(offer.UnitIds.size(), c.Offered);
            EXPECT_EQ(std::set<int>(offer.UnitIds.begin(), offer.UnitIds.end()).size(), c.Offered);
            for (int id : offer.UnitIds) EXPECT_FALSE(World()->GetWorldModel().ContainsUnitId(id)) << id;
            EXPECT_EQ(World()->GetWorldModel().LastBallOrders, offer.UnitIds) << "the offer is stored";
            EXPECT_EQ(World()->GetWorldModel().LastBallOrderIndex, static_cast<int>(c.Army.size()));
            if (!offer.UnitIds.empty()) firsts.insert(offer.UnitIds.front());
        }
        // Every kind left can come first: the draw is not stuck on one order.
        EXPECT_EQ(firsts.size(), static_cast<size_t>(Registry()->GameResources->TotalUnit()) - c.Army.size());
    }
}

TEST_F(UnlockUnitTest, ReopeningOrRestartingShowsTheSameOfferWithoutTheRoulette) {
    OpenGameplay();
    UnlockUnitPopup* popup = TapNewUnit(3000);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(State(), GameState::Paused) << "the run waits while the popup is open";
    EXPECT_FALSE(popup->IsAnimationSkipped());
    EXPECT_TRUE(UiDriver::IsShown(popup->RandomUnitParent));
    EXPECT_FALSE(UiDriver::IsShown(popup->UnitSelectParent));
    // Copied by value, since the popup it comes from is closed before the comparison.
    const std::vector<int> offer = popup->OfferedUnits();
    ASSERT_EQ(offer.size(), 2u);
    ASSERT_NE(Analytics(), nullptr);
    const auto& crash = Analytics()->CrashLines();
    EXPECT_NE(std::find(crash.begin(), crash.end(), "UnlockUnitPopup Opened"), crash.end());
    CloseWithButton();
    EXPECT_FALSE(Popups()->IsPopupActive());
    EXPECT_EQ(State(), GameState::Playing) << "closing resumes the run";

    popup = TapNewUnit(3000);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsAnimationSkipped()) << "straight to the cards";
    EXPECT_TRUE(UiDriver::IsShown(popup->UnitSelectParent));
    EXPECT_EQ(CardIds(), offer);
    // Still the single kind owned at the first draw, so the stored offer remained valid and was
    // not replaced.
    EXPECT_EQ(World()->GetWorldModel().LastBallOrderIndex, 1) << "no second draw";
    CloseWithButton();

    // The stored run keeps the offer across a restart of the scene.
    World()->ForceSaveLevelData();
    OpenGameplay();
    popup = TapNewUnit(3000);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsAnimationSkipped());
    EXPECT_EQ(CardIds(), offer);
}

TEST_F(UnlockUnitTest, RouletteStopsOnTheOfferedKindsThenShowsTheCards) {
    OpenGameplay();
    UnlockUnitPopup* popup = TapNewUnit(3000);
    ASSERT_NE(popup, nullptr);
    const std::vector<int> offer = popup->OfferedUnits();
    ASSERT_EQ(offer.size(), 2u);
    const auto& elements = popup->LuckyUnitElements;
    // The roulette ends on this element. With two kinds offered, the pair sits at last - 1 and
    // last, which is why last must be at least 1.
    const int last = popup->LastSelectedIndex();
    ASSERT_GE(last, 1);
    ASSERT_LT(last, static_cast<int>(elements.size()));
    for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
        const bool offered = i == last - 1 || i == last;
        EXPECT_EQ(elements[i]->IsSelected, offered) << i;
        if (offered) {
            // Maps the element to its place in the offer: index last - 1 gives offer[0] and index
            // last gives offer[1].
            EXPECT_EQ(elements[i]->UnitId, offer[i - (last - 1)]) << "offered kinds in offer order";
        }
        EXPECT_FALSE(World()->GetWorldModel().ContainsUnitId(elements[i]->UnitId)) << "only kinds to be had";
        EXPECT_EQ(elements[i]->OutlineAlpha(), 0.0f) << "outlines start dark";
    }
    // Each step comes no earlier than the one before, and the full run ends at the set duration.
    const int steps = popup->LoopCount * static_cast<int>(elements.size());
    for (int s = 1; s < steps; ++s) EXPECT_GE(popup->StepTime(s), popup->StepTime(s - 1)) << s;
    EXPECT_FLOAT_EQ(popup->StepTime(steps - 1), popup->SelectAnimationDuration);
    // At an even pace the first step would come after duration / steps. It comes sooner, so the
    // steps after it have to be spread wider to still end at the full duration.
    EXPECT_LT(popup->StepTime(0), popup->SelectAnimationDuration / steps) << "the roulette starts fast";

    // Mid-flash the outlines are lit; after the intro and the pause the roulette runs.
    Seconds(UnlockUnitPopup::FLASH_SECONDS);
    EXPECT_GT(elements[0]->OutlineAlpha(), 0.9f);
    // One flash has already passed, so FLASH_LOOPS - 1 remain. The pause follows, and the extra
    // 0.2 s puts the check a little way into the roulette.
    Seconds(UnlockUnitPopup::FLASH_SECONDS * (UnlockUnitPopup::FLASH_LOOPS - 1) +
            UnlockUnitPopup::INTRO_PAUSE_SECONDS + 0.2f);
    EXPECT_TRUE(popup->IsRouletteRunning());
    EXPECT_FALSE(popup->IsAnimationSkipped());
    // The 1.2 s cover the 0.8 s of the last pulse and leave a margin for the switch to the cards.
    Seconds(popup->SelectAnimationDuration + 1.2f);  // the last pulse ends 0.8 s after the stop
    // The roulette page is gone now, but its last state shows where it stopped.
    for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
        if (elements[i]->IsSelected) {
            EXPECT_EQ(elements[i]->OutlineAlpha(), 1.0f) << "offered kinds stay lit: " << i;
        } else {
            EXPECT_LT(elements[i]->OutlineAlpha(), 0.01f) << "passed kinds fade out: " << i;
        }
        EXPECT_NEAR(elements[i]->GetTransform().LocalScale().x, 1.0f, 1e-4f) << "pulses end at rest";
    }
    EXPECT_TRUE(popup->IsAnimationSkipped()) << "the cards follow the roulette by themselves";
    EXPECT_TRUE(UiDriver::IsShown(popup->UnitSelectParent));
    EXPECT_FALSE(UiDriver::IsShown(popup->RandomUnitParent));
    EXPECT_EQ(CardIds(), offer);
    // With one kind owned the next one costs 2500. The price is formatted by the same function the
    // game uses, so the test does not depend on the notation.
    EXPECT_EQ(UiDriver::ReadText(popup->CostText->GetGameObject()), Methods::NotateGold(BigAmount(2500)));
}

TEST_F(UnlockUnitTest, SkipShowsTheCardsWithNameDescriptionAndPortrait) {
    OpenGameplay();
    UnlockUnitPopup* popup = TapNewUnit(3000);
    ASSERT_NE(popup, nullptr);
    // One second in, the animation is still going on, so the skip has something to interrupt.
    Seconds(1.0f);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("SkipButton", popup->GetGameObject())));
    EXPECT_TRUE(popup->IsAnimationSkipped());
    EXPECT_FALSE(popup->IsRouletteRunning());
    ASSERT_EQ(popup->Cards().size(), 2u);
    const GameResources* resources = ControllerManager::Instance->GameResources;
    for (UnlockUnitUI* card : popup->Cards()) {
        const UnitData& data = resources->GetUnitData(card->UnitId());
        EXPECT_EQ(UiDriver::ReadText(card->NameText->GetGameObject()), data.Name);
        EXPECT_EQ(UiDriver::ReadText(card->DescriptionText->GetGameObject()), data.Description);
        EXPECT_EQ(card->IconImage->Icon, UnitIcon(card->UnitId()));
        EXPECT_TRUE(UiDriver::IsInteractable(card->Button->GetGameObject()));
    }
    // The roulette that was skipped never runs later.
    Seconds(10.0f);
    EXPECT_EQ(popup->Cards().size(), 2u);
}

TEST_F(UnlockUnitTest, ACardIsRefusedWhileTheGoldIsBelowThePriceAndBuysOnceItIsNot) {
    OpenGameplay();
    UnlockUnitPopup* popup = TapNewUnit(3000);
    ASSERT_NE(popup, nullptr);
    popup->SkipAnimation();
    UnlockUnitUI* card = popup->Cards().front();
    const int chosen = card->UnitId();
    int announced = -1;
    Subscription unlocked = UnlockUnitPopup::NewUnitUnlocked.Subscribe([&](int id) { announced = id; });

    World()->SetGold(BigAmount(2499));
    EXPECT_FALSE(card->Button->Interactable);
    EXPECT_EQ(popup->CostText->GetColor(), UiPalette::PRICE_UNAFFORDABLE);
    card->OnButtonClicked();  // a tap that got through anyway
    EXPECT_EQ(World()->GetWorldModel().UnitModels.size(), 1u);
    EXPECT_EQ(Unlock(), popup) << "the popup stays open";
    EXPECT_EQ(announced, -1);

    World()->SetGold(BigAmount(2500));
    EXPECT_TRUE(card->Button->Interactable);
    ASSERT_TRUE(UiDriver::Click(card->Button->GetGameObject()));
    Seconds(0.4f);
    ASSERT_EQ(World()->GetWorldModel().UnitModels.size(), 2u);
    EXPECT_EQ(World()->GetWorldModel().UnitModels[1].UnitId, chosen);
    EXPECT_EQ(World()->Gold, BigAmount(0));
    EXPECT_EQ(announced, chosen);
    EXPECT_TRUE(LoggedContaining("New unit selected: " + std::to_string(chosen)));
    EXPECT_FALSE(Popups()->IsPopupActive());
    EXPECT_EQ(State(), GameState::Playing);
    ASSERT_NE(Army()->RowOf(chosen), nullptr) << "the panel got a row for the new kind";
    EXPECT_TRUE(UiDriver::IsHittable(Army()->UnlockNewUnitButton->GetGameObject()))
        << "the unlock row stays in view under the rows";
    EXPECT_EQ(Army()->UnlockNewUnitTransform->Parent(),
              Army()->ContentTransform->Parent()->Parent()->Parent())
        << "outside the list that scrolls";
    EXPECT_EQ(UiDriver::ReadText(Army()->UnlockNewUnitCostText->GetGameObject()),
              Methods::NotateGold(BigAmount(25000)));
    EXPECT_EQ(GameController::Instance->SpawnController->GetCharactersOfUnitId(chosen, true).size(), 1u);
}

TEST_F(UnlockUnitTest, DarkTapClosesAndResumesAndTheNextOpeningDrawsAfterAChoice) {
    OpenGameplay();
    // TapNewUnit sets the gold again at each call, so 30000 is there for the 2500 of the first
    // purchase and again for the 25000 asked at the last opening.
    UnlockUnitPopup* popup = TapNewUnit(30000);
    ASSERT_NE(popup, nullptr);
    Popups()->OnDarkImageClicked();
    Seconds(0.4f);
    EXPECT_EQ(State(), GameState::Playing);
    popup = TapNewUnit(30000);
    ASSERT_NE(popup, nullptr);
    const int first = popup->OfferedUnits().front();
    // Buys the first offered kind without going through its card, which spends the stored offer.
    popup->OnUnitSelected(first);
    Seconds(0.4f);
    // Two kinds now: the stored offer is spent and a new one is drawn from the kinds left.
    popup = TapNewUnit(30000);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsAnimationSkipped()) << "a new offer plays the roulette";
    // The new offer was drawn with two kinds owned. The earlier one carried 1, no longer matched
    // the army, and so was not shown again.
    EXPECT_EQ(World()->GetWorldModel().LastBallOrderIndex, 2);
    for (int id : popup->OfferedUnits()) EXPECT_NE(id, first);
}

TEST_F(UnlockUnitTest, OneKindLeftOffersOneCardAndMarksOneElement) {
    // Four of the five kinds are owned and the stored offer is empty with index 0, so opening the
    // popup has to draw. The gold of 1e7 covers the price of 2500000.
    SaveRun(RunWith({0, 1, 2, 3}, 1e7));
    OpenGameplay();
    UnlockUnitPopup* popup = TapNewUnit(1e7);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->OfferedUnits(), std::vector<int>{4});
    int marked = 0;
    for (LuckyUnitElementUI* element : popup->LuckyUnitElements) {
        marked += element->IsSelected ? 1 : 0;
        EXPECT_EQ(element->UnitId, 4) << "the only kind left fills the roulette";
    }
    // With a single kind offered just the stopping element is marked, not a pair, although every
    // element shows the same kind.
    EXPECT_EQ(marked, 1);
    popup->SkipAnimation();
    ASSERT_EQ(popup->Cards().size(), 1u);
    EXPECT_EQ(popup->UnlockCost(), BigAmount(2500000));
    popup->OnUnitSelected(4);
    Seconds(0.4f);
    EXPECT_EQ(World()->GetWorldModel().UnitModels.size(), 5u);
    EXPECT_FALSE(Army()->UnlockNewUnitTransform->GetGameObject()->ActiveSelf()) << "every kind is in";
}

TEST_F(UnlockUnitTest, WithEveryKindOwnedTheOfferIsEmptyAndTheRowHidden) {
    SaveRun(RunWith({0, 1, 2, 3, 4}, 1e9, {}, 5));
    OpenGameplay();
    EXPECT_FALSE(Army()->UnlockNewUnitTransform->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Army()->UnitUIs().size(), 5u);
    Popups()->ShowUnlockBallPopup<UnlockUnitPopup>(nullptr);
    ASSERT_NE(Unlock(), nullptr);
    EXPECT_TRUE(Unlock()->OfferedUnits().empty());
    EXPECT_TRUE(Unlock()->Cards().empty());
    EXPECT_TRUE(UiDriver::IsShown(UiDriver::FindByName("EmptyText", Unlock()->GetGameObject())));
}

TEST_F(UnlockUnitTest, BadStoredOffersAreDrawnAgainWithoutLosingTheRun) {
    struct Case {
        const char* Why;
        std::vector<int> Army, Offer;
        int Index;
    };
    // A stored offer is kept if it holds as many kinds as are due, all known, distinct and not
    // owned, and if its index equals the number of kinds in the army. Each case breaks this
    // somewhere: {1, 2} with index 5 has good kinds but an army of one, and {3} with index 1 has a
    // good index but one kind too few.
    const Case cases[] = {
        {"a kind already owned", {0}, {0, 1}, 1},
        {"an unknown id", {0}, {7, 1}, 1},
        {"a negative id", {0}, {-1, 1}, 1},
        {"an index beyond the army", {0}, {1, 2}, 5},
        {"a negative index", {0, 1}, {2, 3}, -3},
        {"an index behind the army (kinds joined without a draw)", {0, 1}, {}, 0},
        {"one kind where two are due", {0}, {3}, 1},
        {"a kind twice", {0}, {2, 2}, 1},
        {"three kinds", {0}, {1, 2, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        // Cleared before the scene opens, so the line found below belongs to this case and not to
        // an earlier one.
        Log::ClearCaptured();
        SaveRun(RunWith(c.Army, 100, c.Offer, c.Index));
        OpenGameplay();
        ASSERT_EQ(World()->GetLevel(), 7) << "the run itself is resumed";
        const UnlockUnitPopup::Offer offer = UnlockUnitPopup::PrepareOffer(*World());
        EXPECT_TRUE(offer.IsNew);
        // Each army in the table has one or two of the five kinds, so at least three are left and
        // a full offer of two is due.
        EXPECT_EQ(offer.UnitIds.size(), 2u);
        for (int id : offer.UnitIds) EXPECT_FALSE(World()->GetWorldModel().ContainsUnitId(id));
        EXPECT_EQ(World()->GetWorldModel().LastBallOrderIndex, static_cast<int>(c.Army.size()));
        EXPECT_TRUE(LoggedContaining("Stored unit offer ignored")) << "a log line says why";
    }
    // A sound stored offer is shown as it is.
    Log::ClearCaptured();
    // Index 1 matches the one kind owned, and kinds 3 and 1 are both free. The order must survive
    // too, so 3 is stored before 1.
    SaveRun(RunWith({0}, 100, {3, 1}, 1));
    OpenGameplay();
    const UnlockUnitPopup::Offer kept = UnlockUnitPopup::PrepareOffer(*World());
    EXPECT_FALSE(kept.IsNew);
    EXPECT_EQ(kept.UnitIds, (std::vector<int>{3, 1}));
    EXPECT_FALSE(LoggedContaining("Stored unit offer ignored"));
}

TEST_F(UnlockUnitTest, AFullArmyCannotUnlockEvenWithGold) {
    OpenGameplay();
    // The new run has one unit, so a limit of 1 makes the army full. The gold is set afterwards
    // because that refreshes the page, which then sees the new limit.
    GameController::Instance->EconomyController->Workshop.MaxUnitCount = 1;
    World()->SetGold(BigAmount(1e6));
    EXPECT_FALSE(Army()->UnlockNewUnitButton->Interactable);
    EXPECT_EQ(Army()->UnlockNewUnitText->GetColor(), UiPalette::PRICE_UNAFFORDABLE) << "the label turns red";
    EXPECT_EQ(Army()->UnlockNewUnitCostText->GetColor(), UiPalette::TEXT_WHITE) << "the price is affordable";
    Army()->OnUnlockNewUnitClicked();
    EXPECT_FALSE(Popups()->IsPopupActive());
    // The world refuses on its own as well, whatever the button allows, and the checks below show
    // that neither the kinds nor the gold changed.
    EXPECT_EQ(World()->AddNewUnit(1), WorldController::PurchaseResult::ArmyFull);
    EXPECT_EQ(World()->GetWorldModel().UnitModels.size(), 1u);
    EXPECT_EQ(World()->Gold, BigAmount(1e6));

    // Room again: the button comes back with the next refresh.
    GameController::Instance->EconomyController->Workshop.MaxUnitCount = 20;
    World()->SetGold(BigAmount(1e6));
    EXPECT_TRUE(Army()->UnlockNewUnitButton->Interactable);
    EXPECT_EQ(Army()->UnlockNewUnitText->GetColor(), UiPalette::TEXT_WHITE);
}

TEST_F(UnlockUnitTest, TheSizeTextFollowsSpawnsAndLosses) {
    OpenGameplay();
    auto size = [&] { return UiDriver::ReadText(Army()->MaxUnitCountText->GetGameObject()); };
    // One living unit at the start, against the limit of 20.
    EXPECT_EQ(size(), "1/20");
    World()->SetGold(BigAmount(1e6));
    // Each Unit upgrade adds one unit of kind 0, so two of them take the army from 1 to 3.
    ASSERT_EQ(World()->BuyUpgrade(0, UpgradeType::Unit), WorldController::PurchaseResult::Success);
    ASSERT_EQ(World()->BuyUpgrade(0, UpgradeType::Unit), WorldController::PurchaseResult::Success);
    EXPECT_EQ(size(), "3/20");
    // A revive would put a replacement in the army, and the text could stay at 3.
    GameController::Instance->EconomyController->Workshop.ReviveChance = 0;
    GameController::Instance->SpawnController->DestroyCharacter(0);
    Frames(1);
    EXPECT_EQ(size(), "2/20") << "a unit lost for good leaves the count";
}

TEST_F(UnlockUnitTest, WithoutEnoughGoldTheButtonOpensNothing) {
    OpenGameplay();
    World()->SetGold(BigAmount(2499));
    EXPECT_FALSE(Army()->UnlockNewUnitButton->Interactable);
    EXPECT_EQ(Army()->UnlockNewUnitCostText->GetColor(), UiPalette::PRICE_OUT_OF_REACH);
    Army()->OnUnlockNewUnitClicked();
    EXPECT_FALSE(Popups()->IsPopupActive());
    EXPECT_EQ(State(), GameState::Playing);
}

TEST_F(UnlockUnitTest, TheSimulatorsBotTakesTheOfferThePopupWouldDraw) {
    OpenGameplay();
    World()->SetGold(BigAmount(3000));
    Random::Seed(5);
    SimBot bot(SimStrategy::Create("greedy"));
    ASSERT_GE(bot.Turn(*World()), 1);
    const WorldModel simulated = World()->GetWorldModel();
    ASSERT_EQ(simulated.UnitModels.size(), 2u);
    ASSERT_EQ(simulated.LastBallOrders.size(), 2u);
    EXPECT_EQ(simulated.UnitModels[1].UnitId, simulated.LastBallOrders[0]) << "the first card";
    EXPECT_EQ(simulated.LastBallOrderIndex, 1);
    EXPECT_EQ(bot.Purchases(SimPurchase::Path::NewKind), 1);
    ASSERT_NE(Army()->RowOf(simulated.UnitModels[1].UnitId), nullptr) << "the panel heard of the new kind";

    // The same draw from the same source, made by the popup in a fresh run.
    World()->ClearLevelData();
    OpenGameplay();
    World()->SetGold(BigAmount(3000));
    Random::Seed(5);
    Popups()->ShowUnlockBallPopup<UnlockUnitPopup>(nullptr);
    Seconds(0.3f);
    ASSERT_NE(Unlock(), nullptr);
    EXPECT_EQ(Unlock()->OfferedUnits(), simulated.LastBallOrders);
}
