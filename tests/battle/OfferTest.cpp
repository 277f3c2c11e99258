/*
 * Plays the rewarded offer from end to end against local adverts: a battle is opened with
 * shortened intervals, the offer button is waited for and clicked, and the popup is accepted,
 * closed or left without a video. Each answer is then checked in the recorded analytics events, in
 * the player's gold or gems and in the game state. The timings depend on each other, since the
 * waits in the tests are chosen to fall just after the intervals set by the fixture.
 */
#include "AdTestSupport.h"
#include "battle/GameplayUI.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/OfferButtonUI.h"
#include "battle/OfferPopup.h"
#include "battle/WorldController.h"
#include "economy/ConfigController.h"
#include "economy/Methods.h"
#include "gameui/PWPopupController.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"

// The in-run offer: when its button shows, what the popup offers, and the answers it reports.
class OfferTest : public AdTest {
protected:
    // The intervals are shortened before the gameplay scene opens, and the wait of just over LOAD
    // gives the adverts time to load. With these values the button is due at 1 s, stays for 3 s
    // and returns 2 s later. The default highest episode of 2 leaves the type of offer open, while
    // 1 forces cash.
    void Battle(GameType type = GameType::Default, int highestEpisode = 2) {
        StartAds();
        User()->SetHighestEpisode(highestEpisode);
        User()->SetCurrentEpisode(1);
        ControllerManager::Instance->ConfigController->RewardedOfferFirstInterval = 1.0f;
        ControllerManager::Instance->ConfigController->RewardedOfferInterval = 2.0f;
        ControllerManager::Instance->ConfigController->RewardedOfferShowDuration = 3.0f;
        ControllerManager::Instance->AnalyticsController->Init();
        Seconds(LOAD + 0.1f);
        OpenGameplay(type);
    }
    OfferButtonUI* Button() const { return GameController::Instance->GameplayUI->OfferButtonUI; }
    // Null both when no popup is open and when the active one is of another type, so a null result
    // also serves as the check that the offer has closed.
    OfferPopup* Popup() const {
        return dynamic_cast<OfferPopup*>(ControllerManager::Instance->PopupController->ActivePopup());
    }
    // Counts only events with exactly two parameters in this order, the offer type first and the
    // response second. Without an analytics service the count is 0.
    int Responses(const std::string& type, const std::string& answer) const {
        int n = 0;
        if (auto* a = Analytics())
            for (auto& e : a->Events())
                if (e.Name == "rewarded_offer_resp" && e.Parameters.size() == 2 &&
                    e.Parameters[0].Name == "offer_type" && e.Parameters[0].Text == type &&
                    e.Parameters[1].Name == "response" && e.Parameters[1].Text == answer)
                    ++n;
        return n;
    }
    // Waiting 1.5 s lands after the first interval of 1 s. A failed ASSERT here only leaves this
    // helper, and the calling test carries on.
    void TapOffer() {
        Seconds(1.5f);
        ASSERT_TRUE(Button()->IsShown());
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("OfferButton")));
        Frames(2);
        ASSERT_NE(Popup(), nullptr);
    }
};

TEST_F(OfferTest, TheButtonComesAndGoesOnItsTimesInNormalRunsOnly) {
    Battle();
    EXPECT_FALSE(Button()->IsShown());
    Seconds(1.1f);
    EXPECT_TRUE(Button()->IsShown());
    Seconds(3.1f);  // the ring has drained
    EXPECT_FALSE(Button()->IsShown());
    EXPECT_TRUE(Button()->IsWaiting());
    Seconds(2.1f);
    EXPECT_TRUE(Button()->IsShown()) << "back after the interval";

    for (GameType type : {GameType::EventBoss, GameType::EventDungeon}) {
        OpenGameplay(type);
        Seconds(4.0f);
        EXPECT_FALSE(Button()->IsShown());
        EXPECT_FALSE(Button()->IsWaiting()) << "no wait is started in event runs";
    }
}

TEST_F(OfferTest, APlayerStillInTheFirstEpisodeIsAlwaysOfferedCash) {
    Battle(GameType::Default, 1);
    // Repeated, because a single cash offer could also come from a choice that varies between
    // shows.
    for (int i = 0; i < 8; ++i) {
        ControllerManager::Instance->PopupController->Show<OfferPopup>(nullptr);
        Frames(2);
        ASSERT_NE(Popup(), nullptr);
        EXPECT_EQ(Popup()->GetOfferType(), OfferType::Cash);
        EXPECT_TRUE(Popup()->CashParent->ActiveInHierarchy());
        EXPECT_FALSE(Popup()->GemParent->ActiveInHierarchy());
    }
}

TEST_F(OfferTest, AcceptingPaysOnTheVideosCloseAndReportsTrue) {
    Battle();
    TapOffer();
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Paused);
    ASSERT_TRUE(UiDriver::IsShown(Popup()->LoadedButton));
    // The type and the amount are read now because the popup is gone by the time the reward is
    // checked. Either type may come up here, so both branches below have to hold.
    const OfferType type = Popup()->GetOfferType();
    const BigAmount cash = Popup()->OfferCash();
    const BigAmount goldBefore = GameController::Instance->WorldController->Gold;
    if (type == OfferType::Cash) {
        BigAmount expected =
            GameController::Instance->LevelController->CurrentLevel()->CalculatedCash * BigAmount(4.0);
        EXPECT_EQ(cash, expected);
        EXPECT_EQ(UiDriver::ReadText(Popup()->CashText->GetGameObject()), "$ " + Methods::Notate(cash, 2));
    } else {
        EXPECT_EQ(UiDriver::ReadText(Popup()->GemText->GetGameObject()), " 5");
    }
    // The acceptance is reported at the click, while the reward is checked only after the 5.5 s
    // that let the video play and close.
    ASSERT_TRUE(UiDriver::Click(Popup()->LoadedButton));
    EXPECT_EQ(Responses(OfferTypeName(type), "True"), 1);
    Seconds(5.5f);
    EXPECT_EQ(Popup(), nullptr);
    if (type == OfferType::Cash)
        EXPECT_GE(GameController::Instance->WorldController->Gold, goldBefore + cash);
    else
        EXPECT_EQ(User()->GetGem(), 5);
    // The popup also closes after an accepted offer, and that close must not be counted as a
    // refusal.
    EXPECT_EQ(Responses(OfferTypeName(type), "False"), 0);
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Playing) << "resumed";
    EXPECT_TRUE(Button()->IsWaiting());
}

TEST_F(OfferTest, TurningTheOfferDownReportsFalse) {
    Battle();
    TapOffer();
    const OfferType type = Popup()->GetOfferType();
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("CloseButton", Popup()->GetGameObject())));
    Seconds(0.5f);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Responses(OfferTypeName(type), "False"), 1);
    EXPECT_EQ(Responses(OfferTypeName(type), "True"), 0);
    EXPECT_TRUE(Log::WasCaptured(std::string("Offer type: ") + OfferTypeName(type) + " rejected"));
    EXPECT_EQ(User()->GetGem(), 0);
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Playing);
}

TEST_F(OfferTest, NothingLoadedShowsLoadingAndWatchDoesNothing) {
    // Battle() is not used, since it would start adverts that do load. With both fill rates at 0
    // the popup has no video to play.
    StartAds(QuickAds(), [](LocalAdSettings& s) {
        s.Rewarded.Fill = 0.0f;
        s.Interstitial.Fill = 0.0f;
    });
    ControllerManager::Instance->ConfigController->RewardedOfferFirstInterval = 1.0f;
    OpenGameplay();
    TapOffer();
    EXPECT_TRUE(UiDriver::IsShown(Popup()->LoadingButton));
    EXPECT_FALSE(UiDriver::IsShown(Popup()->LoadedButton));
    // Calls the handler directly, because the button for a loaded video is hidden and cannot be
    // clicked.
    Popup()->OnButtonClicked();
    Seconds(1.0f);
    EXPECT_NE(Popup(), nullptr);
    EXPECT_EQ(User()->GetGem(), 0);
}
