#include "MenuShopTestSupport.h"
#include "economy/CardData.h"
#include "economy/CardEnum.h"
#include "economy/GameUtilities.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "shell/CardElementUI.h"
#include "shell/CardInfoPopup.h"
#include "shell/CardPageUI.h"
#include "shell/MenuSceneController.h"
#include "shell/NewCardPopup.h"
#include "shell/TabBarUI.h"

class CardPageTest : public MenuShopTest {
protected:
    CardPageUI* Page() const { return MenuSceneController::Instance->CardPageUI; }
    CardElementUI* Card(CardEnum card) const { return Page()->InventoryElement(card); }
    // A bad index throws from at(), and a negative one becomes a huge size_t and throws as well.
    CardElementUI* Slot(int index) const { return Page()->SlotElements().at(static_cast<size_t>(index)); }
    // A card without an entry counts as 0 copies.
    int Copies(const char* name) const { return User().GetCurrentUser().CardCountDictionary.GetOr(name, 0); }
    const std::vector<std::string>& Selected() const { return User().GetCurrentUser().SelectedCardList; }
    /// Every ordinary card complete but `open`, so a draw can only give `open`.
    static UserController::IntMap OnlyDrawable(CardEnum open, int openCopies = -1) {
        UserController::IntMap counts;
        // The walk covers the enum values from 0 up to and including MaxUnit.
        for (int v = 0; v <= static_cast<int>(CardEnum::MaxUnit); ++v) {
            const auto card = static_cast<CardEnum>(v);
            // With openCopies left at -1 the open card gets no entry at all, as if never drawn; 0
            // or more is stored as its count.
            if (card != open)
                counts.Set(CardEnumName(card), 80);
            else if (openCopies >= 0)
                counts.Set(CardEnumName(card), openCopies);
        }
        return counts;
    }
    // 0 is the bottom of the list and 1 the top. The two frames let the elements reach their new
    // places before a tap aims at them.
    void ScrollTo(float normalized) {
        Page()->ScrollRect->SetVerticalNormalizedPosition(normalized);
        Frames(2);
    }
};

TEST_F(CardPageTest, AFreshPlayerSeesOneEmptySlotAndTwentyLockedCards) {
    OpenMenu();
    ShowTab(1);
    // Slot(0) below relies on this element, so the test stops here if the count is wrong.
    ASSERT_EQ(Page()->SlotElements().size(), 1u);
    EXPECT_TRUE(Slot(0)->IsEmpty());
    EXPECT_FALSE(Slot(0)->IsSelectionEnabled());
    // The text reads filled slots over unlocked slots.
    EXPECT_EQ(TextOf(Page()->ActiveText->GetGameObject()), "0/1");
    EXPECT_EQ(TextOf(Page()->UnlockSlotGemCostText->GetGameObject()), "50");
    for (int v = 0; v < 20; ++v) {
        CardElementUI* card = Card(static_cast<CardEnum>(v));
        ASSERT_NE(card, nullptr) << v;
        EXPECT_TRUE(card->IsLocked()) << v;  // the special cards 11..19 are listed too, locked
    }
    EXPECT_TRUE(UiDriver::IsShown(Page()->BuyNewSlotButton->GetGameObject()));
}

TEST_F(CardPageTest, DrawingWithExactlyTwentyGemsRevealsTheCardAndMarksOnlyAFirstCopyNew) {
    OpenMenu([](UserController& user) {
        // Twenty gems are the whole price of a draw, so the balance ends at exactly 0.
        user.SetGem(20);
        // With the other ordinary cards complete, the random draw has Range as its one possible
        // result.
        user.SetCardCounts(OnlyDrawable(CardEnum::Range));
    });
    ShowTab(1);
    // The point is worked out once, before the popup opens, so both taps land on the same spot of
    // the screen.
    const Vector2 draw = UiDriver::WindowCenter(Page()->NewCardButton->GetGameObject());
    TapAt(draw);
    TapAt(draw);  // a double tap draws once
    EXPECT_EQ(User().GetGem(), 0);
    EXPECT_EQ(Copies("Range"), 1);
    EXPECT_FALSE(Card(CardEnum::Range)->IsLocked());
    ASSERT_TRUE(Popups().IsPopupActive());
    auto* reveal = dynamic_cast<NewCardPopup*>(Popups().ActivePopup());
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->Card, CardEnum::Range);
    // The popup is open but its animation is still running; two seconds later it has to be
    // finished.
    EXPECT_FALSE(reveal->IsRevealComplete());
    Seconds(2.0f);
    EXPECT_TRUE(reveal->IsRevealComplete());
    EXPECT_FLOAT_EQ(reveal->CardCanvasGroup->Alpha, 1.0f);
    // The label is shown and hidden through its alpha, so the colour is read here and not the
    // active state.
    EXPECT_FLOAT_EQ(reveal->NewText->GetColor().a, 1.0f) << "a first copy is new";
    EXPECT_FLOAT_EQ(reveal->DescriptionText->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(reveal->ClaimButtonTransform->LocalScale().x, 1.0f);
    Screenshot("new-card-popup.png");
    Tap(Named("ClaimButton", reveal->GetGameObject()));
    Seconds(0.5f);
    EXPECT_FALSE(Popups().IsPopupActive());

    // The first draw took every gem, so a second one needs a new balance.
    User().SetGem(20);
    Tap(Page()->NewCardButton->GetGameObject());
    // The first popup was closed, so its pointer is replaced before anything reads it.
    reveal = dynamic_cast<NewCardPopup*>(Popups().ActivePopup());
    ASSERT_NE(reveal, nullptr);
    Seconds(2.0f);
    EXPECT_EQ(Copies("Range"), 2);
    EXPECT_FLOAT_EQ(reveal->NewText->GetColor().a, 0.0f) << "a second copy is not";
}

TEST_F(CardPageTest, TooFewGemsChangeNothingAndSendThePlayerToTheStore) {
    OpenMenu([](UserController& user) { user.SetGem(19); });
    ShowTab(1);
    int raised = 0;
    Subscription s = Page()->NotEnoughGem.Subscribe([&] { ++raised; });
    EXPECT_EQ(UiDriver::ReadColor(Page()->NewCardCostText->GetGameObject()), UiPalette::PRICE_UNAFFORDABLE);
    Tap(Page()->NewCardButton->GetGameObject());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(User().GetGem(), 19);
    EXPECT_TRUE(User().GetCurrentUser().CardCountDictionary.Empty());
    EXPECT_FALSE(Popups().IsPopupActive());
    auto* bar = UiDriver::FindByName("TabBar")->GetComponent<TabBarUI>();
    EXPECT_EQ(bar->SelectedIndex(), TabBarUI::STORE_TAB);
}

TEST_F(CardPageTest, ShortPressesPutCardsIntoSlotsAndTakeThemOut) {
    OpenMenu([](UserController& user) {
        UserController::IntMap counts;
        counts.Set("Power", 10);
        counts.Set("Health", 1);
        user.SetCardCounts(counts);
    });
    ShowTab(1);
    // Ten copies: four stars and two of the twelve towards the fifth.
    CardElementUI* power = Card(CardEnum::Power);
    EXPECT_EQ(power->StarCount(), 4);
    EXPECT_EQ(TextOf(power->CountText->GetGameObject()), "2/12");
    // The bar fills by the same 2 of 12, about 0.17.
    EXPECT_FLOAT_EQ(power->ProgressFill->FillAmount, 2.0f / 12.0f);
    CardElementUI* health = Card(CardEnum::Health);
    EXPECT_EQ(health->StarCount(), 1);
    EXPECT_EQ(TextOf(health->CountText->GetGameObject()), "1/3");

    // The cards sit low in the list and the slots at its top, so the test scrolls down before
    // tapping cards and up again before tapping a slot.
    ScrollTo(0.0f);
    Tap(power->GetGameObject());
    // The list holds one entry for each unlocked slot: a card's name, or "None" while the slot is
    // free.
    EXPECT_EQ(Selected(), std::vector<std::string>{"Power"});
    EXPECT_EQ(TextOf(Page()->ActiveText->GetGameObject()), "1/1");
    EXPECT_TRUE(power->SelectedImageObject->ActiveSelf());
    EXPECT_EQ(Slot(0)->Data()->Card, CardEnum::Power);
    EXPECT_EQ(Slot(0)->StarCount(), 4);

    Tap(health->GetGameObject());
    EXPECT_EQ(Selected(), std::vector<std::string>{"Power"}) << "every slot is full";
    EXPECT_FALSE(health->SelectedImageObject->ActiveSelf());
    Tap(Card(CardEnum::Cash)->GetGameObject());  // not owned: locked, nothing happens
    EXPECT_EQ(Selected(), std::vector<std::string>{"Power"});

    Tap(power->GetGameObject());
    EXPECT_EQ(Selected(), std::vector<std::string>{"None"})
        << "a selected card comes out even with no free slot";
    EXPECT_FALSE(power->SelectedImageObject->ActiveSelf());
    EXPECT_TRUE(Slot(0)->IsEmpty());

    Tap(health->GetGameObject());
    ScrollTo(1.0f);
    Tap(Slot(0)->GetGameObject());
    EXPECT_EQ(Selected(), std::vector<std::string>{"None"}) << "a tap on a filled slot empties it";
    EXPECT_FALSE(health->SelectedImageObject->ActiveSelf());
    EXPECT_EQ(TextOf(Page()->ActiveText->GetGameObject()), "0/1");
}

TEST_F(CardPageTest, ALongPressOpensTheInformationOfAnOwnedCardOnly) {
    OpenMenu([](UserController& user) {
        UserController::IntMap counts;
        counts.Set("Health", 5);  // three stars
        user.SetCardCounts(counts);
    });
    ShowTab(1);
    ScrollTo(0.0f);
    ASSERT_TRUE(UiDriver::LongPress(Card(CardEnum::Cash)->GetGameObject(), 0.5f));
    Frames(2);
    EXPECT_FALSE(Popups().IsPopupActive()) << "not owned";
    ASSERT_TRUE(UiDriver::LongPress(Card(CardEnum::Health)->GetGameObject(), 0.5f));
    Frames(2);
    // Health is owned and the one slot is free, so a short press would have put it in the list.
    EXPECT_EQ(Selected(), std::vector<std::string>{"None"}) << "a long press is no short press";
    auto* info = dynamic_cast<CardInfoPopup*>(Popups().ActivePopup());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->CardEnum, CardEnum::Health);
    // Stars count from 1 and the arrays from 0. Health has three stars, so row 3, at index 2, is
    // highlighted and the others stay grey.
    for (int s = 1; s <= CardInfoPopup::STAR_ROWS; ++s) {
        Text* level = info->LevelTexts[static_cast<size_t>(s - 1)];
        Text* value = info->ValueTexts[static_cast<size_t>(s - 1)];
        EXPECT_EQ(level->GetColor(), s == 3 ? UiPalette::TEXT_WHITE : CardInfoPopup::RowGreyColor) << s;
        EXPECT_EQ(value->GetColor(), s == 3 ? CardInfoPopup::CurrentValueColor : CardInfoPopup::RowGreyColor)
            << s;
    }
    Seconds(0.5f);
    Screenshot("card-info-popup.png");
}

TEST_F(CardPageTest, SlotsAreBoughtUpToSeventeenThenTheOfferGoes) {
    OpenMenu([](UserController& user) { user.SetGem(30000); });
    ShowTab(1);
    int spent = 0;
    // n is the number of slots owned before each purchase: it runs from 1 to 16, and those sixteen
    // purchases end at seventeen slots.
    for (int n = 1; n < 17; ++n) {
        spent += GameUtilities::GetNewCardSlotCost(n);
        // Calling the handler directly spares the test from scrolling to the button before each
        // purchase.
        Page()->OnUnlockNewSlotButtonClicked();
        Frames(1);
    }
    EXPECT_EQ(User().GetUnlockedSlotCount(), 17);
    EXPECT_EQ(Page()->SlotElements().size(), 17u);
    EXPECT_EQ(User().GetGem(), 30000 - spent);
    EXPECT_FALSE(Page()->BuyNewSlotButton->GetGameObject()->ActiveSelf());
    EXPECT_EQ(TextOf(Page()->ActiveText->GetGameObject()), "0/17");
}

TEST_F(CardPageTest, ScreenshotOfACollection) {
    OpenMenu([](UserController& user) {
        user.SetGem(135);
        UserController::IntMap counts;
        counts.Set("Power", 10);
        counts.Set("Health", 3);
        counts.Set("Cash", 1);
        counts.Set("MaxUnit", 33);
        user.SetCardCounts(counts);
        // Two slots go with a selection of two entries; one of them is a card, which gives the
        // "1/2" below.
        user.SetUnlockedSlotCount(2);
        user.SetSelectedCards({"Power", "None"});
    });
    ShowTab(1);
    Seconds(0.5f);
    Screenshot("card-page.png");
    EXPECT_EQ(TextOf(Page()->ActiveText->GetGameObject()), "1/2");
}
