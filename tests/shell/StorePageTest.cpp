#include "AdTestSupport.h"
#include "core/SceneNames.h"
#include "economy/UserController.h"
#include "platform/input/Input.h"
#include "platform/services/LocalStorePurchasingService.h"
#include "platform/services/LocalStoreSheet.h"
#include "platform/time/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "services/IAPManager.h"
#include "services/PurchaseController.h"
#include "shell/MenuSceneController.h"
#include "shell/StorePageUI.h"
#include "shell/TabBarUI.h"

// The store page: its rows and prices, what ownership and progress show, buying through its
// buttons and the store's sheet, and the daily gems.
class StorePageTest : public AdTest {
protected:
    // The mark for a speed purchase in this session is static and outlives scenes and tests, so it
    // is cleared on both sides of each test.
    void SetUp() override {
        AdTest::SetUp();
        PurchaseController::IsGameSpeedBoughtThisSession = false;
    }
    void TearDown() override {
        PurchaseController::IsGameSpeedBoughtThisSession = false;
        AdTest::TearDown();
    }
    /// The registry with the ad SDK and the store started, then the menu.
    void OpenStore(bool storeReadyFirst = true) {
        GameServiceOptions options = QuickAds();
        // Makes a purchase wait for an answer on the store's sheet, so a test can approve or
        // cancel it.
        options.StoreAnswer = "ask";
        StartAds(options);
        // The second lets the store finish initialising before the page exists. Passing false
        // builds the page while the store is still starting.
        if (storeReadyFirst) Seconds(1.0f);
        OpenMenu();
    }
    // Loads the menu scene anew, which replaces the page. Pointers taken from the earlier page
    // must not be used afterwards, and Page() finds the current one.
    void OpenMenu() {
        SceneManager::LoadScene(SceneNames::Menu);
        SceneManager::CommitPendingLoad();
        Frames(2);
    }
    StorePageUI* Page() const { return MenuSceneController::Instance->StorePageUI; }
    PurchaseController* Purchases() const { return ControllerManager::Instance->PurchaseController; }
    // Gives null if the controller runs another kind of service, or none.
    LocalStorePurchasingService* Store() const {
        return dynamic_cast<LocalStorePurchasingService*>(Purchases()->Service());
    }
    // Looks at the whole parent chain, so an active row inside a hidden group counts as not shown.
    // A null object counts as not shown too.
    static bool Shown(GameObject* object) { return object && object->ActiveInHierarchy(); }
};

TEST_F(StorePageTest, EveryProductRowShowsItsStorePrice) {
    OpenStore();
    ASSERT_TRUE(Purchases()->IsInitialized());
    for (const StoreProductDefinition& product : IAPManager::Catalogue()) {
        SCOPED_TRACE(product.Id);
        Text* label = Page()->PriceTextOf(product.Id);
        ASSERT_NE(label, nullptr);
        const StoreProduct* sold = Purchases()->FindProduct(product.Id);
        ASSERT_NE(sold, nullptr);
        // The expected text is built from the store's own price, so the loop holds for the whole
        // catalogue. The fixed amounts checked after it guard against an error shared by the store
        // and the formatter.
        EXPECT_EQ(label->GetText(), LocalStorePurchasingService::FormatPrice(sold->LocalizedPrice, "USD"));
        EXPECT_NE(UiDriver::FindByName("BuyButton_" + product.Id, Page()->GetGameObject()), nullptr);
    }
    EXPECT_EQ(Page()->Gem1PriceText->GetText(), "$0.99");
    EXPECT_EQ(Page()->Gem6PriceText->GetText(), "$19.99");
    // Not sold by the store: its label keeps its text and its row stays hidden.
    EXPECT_EQ(Page()->RemoveAdsPriceText->GetText(), StorePageUI::PRICE_PLACEHOLDER);
    EXPECT_FALSE(Shown(Page()->RemoveAdsParent));
}

TEST_F(StorePageTest, PriceLabelsKeepTheirTextWhenTheStoreWasNotReadyYet) {
    OpenStore(false);
    ASSERT_FALSE(Purchases()->IsInitialized());
    // The store becomes ready while the page is already open. The label must stay as it was,
    // because prices are not refreshed on an existing page.
    Seconds(1.0f);
    ASSERT_TRUE(Purchases()->IsInitialized());
    EXPECT_EQ(Page()->Gem1PriceText->GetText(), StorePageUI::PRICE_PLACEHOLDER);
    OpenMenu();
    EXPECT_EQ(Page()->Gem1PriceText->GetText(), "$0.99") << "set when the page is made again";
}

TEST_F(StorePageTest, BuyingGemsThroughThePageAndTheSheet) {
    OpenStore();
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("Tab0")));
    Frames(2);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("ScrollGemButton")));
    // Leaves time for the scroll to finish, since a button outside the visible area could not be
    // hit.
    Seconds(0.6f);
    GameObject* buy = UiDriver::FindByName("BuyButton_velmora.gem1", Page()->GetGameObject());
    ASSERT_TRUE(UiDriver::IsHittable(buy)) << "scrolled into view";
    // Set on purpose, so the later check proves that the buy button clears it before a new
    // purchase.
    IAPManager::IsRestoreTransactionsTriggered = true;
    ASSERT_TRUE(UiDriver::Click(buy));
    Frames(2);
    EXPECT_FALSE(IAPManager::IsRestoreTransactionsTriggered) << "a purchase button clears the restore mark";
    ASSERT_TRUE(Store()->IsSheetShown());
    EXPECT_EQ(Store()->Sheet()->TitleText(), "100 Gems");
    EXPECT_EQ(Store()->Sheet()->PriceText(), "$0.99");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("StoreBuyButton")));
    Seconds(0.3f);
    // The gems arrive after the sheet is approved, and the amount in the menu must follow without
    // reloading the scene.
    EXPECT_EQ(User()->GetGem(), 100);
    EXPECT_EQ(UiDriver::ReadText(UiDriver::FindByName("Amount", UiDriver::FindByName("Gems"))), "100");
    // Cancel on the sheet pays nothing.
    ASSERT_TRUE(UiDriver::Click(buy));
    Frames(2);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("StoreCancelButton")));
    Seconds(0.3f);
    EXPECT_EQ(User()->GetGem(), 100);
}

TEST_F(StorePageTest, OwnershipAndProgressDecideWhatIsShown) {
    OpenStore();
    struct Case {
        bool Speed, SpeedX3, BoughtThisSession, Starter, Epic;
        int Episode;
        bool ShowsSpeed, ShowsX3, ShowsStarter, ShowsEpic, ShowsTickets;
    };
    // The speed row shows until it is bought. The triple speed row needs the normal speed owned,
    // itself not owned, and no speed purchase in this session. Each pack shows until bought, and
    // tickets appear from episode 3. In the third row, for example, the session mark alone hides
    // the triple speed.
    const Case cases[] = {
        {false, false, false, false, false, 1, true, false, true, true, false},
        {true, false, false, true, false, 2, false, true, false, true, false},
        {true, false, true, true, true, 3, false, false, false, false, true},
        {true, true, false, false, true, 5, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        User()->SetGameSpeedBought(c.Speed);
        User()->SetGameSpeedX3Bought(c.SpeedX3);
        User()->SetStarterPackBought(c.Starter);
        User()->SetEpicPackBought(c.Epic);
        User()->SetHighestEpisode(c.Episode);
        StorePageUI::IsGameSpeedBoughtThisSession = c.BoughtThisSession;
        // Setting the values does not have to redraw the page, so the layout is refreshed by hand
        // for each case.
        Page()->UpdateLayout();
        EXPECT_EQ(Shown(Page()->GameSpeedParent), c.ShowsSpeed);
        EXPECT_EQ(Shown(Page()->GameSpeedX3Parent), c.ShowsX3);
        EXPECT_EQ(Shown(Page()->StartPackParent), c.ShowsStarter);
        EXPECT_EQ(Shown(Page()->EpicPackParent), c.ShowsEpic);
        for (GameObject* tickets : {Page()->TitleTicketsParent, Page()->GroupTickets1, Page()->GroupTickets2})
            EXPECT_EQ(Shown(tickets), c.ShowsTickets);
    }
}

TEST_F(StorePageTest, BuyingTheSpeedHidesItAtOnceAndTheTripleSpeedUntilTheNextStart) {
    OpenStore();
    // Approves the sheet without a click after 0.1 s, well inside the half second waited below.
    Store()->Settings().SheetAnswer = LocalStoreSettings::Answer::Approve;
    Store()->Settings().AnswerSeconds = 0.1f;
    Page()->StoreButtonClicked(PurchaseController::STORE_ID_GAME_SPEED);
    Seconds(0.5f);
    ASSERT_TRUE(User()->IsGameSpeedBought());
    EXPECT_FALSE(Shown(Page()->GameSpeedParent));
    EXPECT_FALSE(Shown(Page()->GameSpeedX3Parent));
    // A new page must still hide the triple speed, because the session mark is static and survives
    // the scene change.
    OpenMenu();
    EXPECT_FALSE(Shown(Page()->GameSpeedX3Parent)) << "still this run of the app";
    PurchaseController::IsGameSpeedBoughtThisSession = false;  // the next start
    OpenMenu();
    EXPECT_TRUE(Shown(Page()->GameSpeedX3Parent));
}

TEST_F(StorePageTest, DailyGemsGiveAFreeGiftThenTwoVideosADay) {
    OpenStore();
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("Tab0")));
    User()->SetRunCount(2);
    Page()->UpdateRewardedGemSection();
    // Kept as the fixed base for the day's limits, so later clock changes are exact offsets from
    // the time of the first gift.
    const std::int64_t now = WallClock::UtcNow();
    EXPECT_EQ(Page()->RewardedInfoText->GetText(), "FREE");
    EXPECT_EQ(Page()->RewardedGemCountText->GetText(), "<sprite=0> x 5");
    EXPECT_TRUE(Shown(Page()->TabBarRewardedNotification));

    // The free gift pays 5 gems, does not count as a video, and sets the next gift one day ahead.
    // The section then switches to offering videos for 20 gems each.
    ASSERT_TRUE(UiDriver::Click(Page()->RewardedGemButton->GetGameObject()));
    EXPECT_EQ(User()->GetGem(), 5);
    EXPECT_EQ(User()->GetRewardedGemWatchCount(), 0);
    EXPECT_EQ(User()->GetDailyFreeGemClaimTime(), now + 86400);
    ASSERT_TRUE(Ads()->IsRewardedVideoLoaded());
    EXPECT_EQ(Page()->RewardedGemCountText->GetText(), "<sprite=0> x 20");
    EXPECT_EQ(Page()->RewardedInfoText->GetText(), "<sprite=0> 2/2");

    for (int video = 1; video <= 2; ++video) {
        SCOPED_TRACE(video);
        ASSERT_TRUE(UiDriver::Click(Page()->RewardedGemButton->GetGameObject()));
        Seconds(5.3f);  // plays out and closes itself
        EXPECT_EQ(User()->GetRewardedGemWatchCount(), video);
        // The first video brings the total to 5 + 20 = 25 and the second to 5 + 40 = 45.
        EXPECT_EQ(User()->GetGem(), 5 + 20 * video);
        Seconds(LOAD + 0.1f);  // the next video loads, and the section refreshes
    }
    EXPECT_FALSE(Shown(Page()->RewardedAvailableParent));
    EXPECT_TRUE(Shown(Page()->RewardedCompletedParent));
    EXPECT_FALSE(Shown(Page()->TabBarRewardedNotification));
    // Calls the handler directly, as the button is hidden by now. The daily limit must therefore
    // hold in the handler and not just in the layout.
    Page()->RewardedGemButtonClicked();
    Seconds(5.3f);
    EXPECT_EQ(User()->GetGem(), 45) << "two videos a day at most";

    // At the very second of the next gift it is not free yet; one second later it is.
    WallClock::SetUtcNow(now + 86400);
    Page()->UpdateRewardedGemSection();
    EXPECT_TRUE(Shown(Page()->RewardedCompletedParent));
    WallClock::SetUtcNow(now + 86401);
    Page()->UpdateRewardedGemSection();
    EXPECT_EQ(Page()->RewardedInfoText->GetText(), "FREE");
    // The new gift adds 5 to the 45 gems and resets the video count to 0.
    Page()->RewardedGemButtonClicked();
    EXPECT_EQ(User()->GetGem(), 50);
    EXPECT_EQ(User()->GetRewardedGemWatchCount(), 0) << "the new gift starts a new day of videos";
}

TEST_F(StorePageTest, AVideoClosedEarlyGivesNothingAndNoVideoShowsLoading) {
    GameServiceOptions options = QuickAds();
    options.StoreAnswer = "ask";
    // Automatic closing is turned off so that the test can end the video itself. This needs the ad
    // settings callback, which is why the services are started here without OpenStore.
    StartAds(options, [](LocalAdSettings& s) { s.AutoClose = false; });
    Seconds(1.0f);
    OpenMenu();
    // A claim time one hour ahead means that no free gift is due, so the button offers a video
    // instead.
    User()->SetDailyFreeGemClaimTime(static_cast<std::int32_t>(WallClock::UtcNow() + 3600));
    Page()->UpdateRewardedGemSection();
    Page()->RewardedGemButtonClicked();
    // One second is well short of the video's length, so closing it now counts as leaving early,
    // and neither gems nor the watch count may change.
    Seconds(1.0f);
    ASSERT_TRUE(Stand()->CloseAd());
    Seconds(0.2f);
    EXPECT_EQ(User()->GetGem(), 0);
    EXPECT_EQ(User()->GetRewardedGemWatchCount(), 0);
    EXPECT_EQ(Page()->RewardedInfoText->GetText(), "Loading...") << "the next video is not loaded yet";
}

TEST_F(StorePageTest, TheMouseWheelScrollsTheStoreOnlyWhileItIsTheShownPage) {
    OpenStore();
    GameObject* list = UiDriver::FindByName("StoreList", Page()->GetGameObject());
    ASSERT_NE(list, nullptr);
    RectTransform* content = Page()->ContentTransform;
    const Vector2 over = UiDriver::WindowCenter(list);
    auto wheel = [&](float notches) {
        Input::InjectPointerMove(over);
        Input::InjectScroll(notches);
        Frames(1);
        Frames(30);
    };
    // The battle page is in front: a turn over where the store would be moves nothing.
    const float hidden = content->AnchoredPosition.y;
    wheel(-3.0f);
    EXPECT_EQ(content->AnchoredPosition.y, hidden);

    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("Tab0")));
    Frames(30);
    const float top = content->AnchoredPosition.y;
    wheel(-3.0f);
    const float down = content->AnchoredPosition.y;
    EXPECT_GT(down, top + 100.0f) << "towards the player: further down the store";
    wheel(3.0f);
    EXPECT_NEAR(content->AnchoredPosition.y, top, 0.5f) << "and back to the top";
}
