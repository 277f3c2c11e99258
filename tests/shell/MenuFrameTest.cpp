#include "GameTestSupport.h"
#include "battle/GameController.h"
#include "battle/ResumePopup.h"
#include "battle/WorldController.h"
#include "core/SceneLoadingController.h"
#include "economy/ConfigController.h"
#include "economy/Methods.h"
#include "economy/NotationStyle.h"
#include "economy/RunHistory.h"
#include "economy/SettingsController.h"
#include "economy/StoreHash.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "platform/core/DisplayOptions.h"
#include "platform/input/Input.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/text/Texts.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiFactory.h"
#include "shell/CardPageUI.h"
#include "shell/MainPageUI.h"
#include "shell/RunStatisticsPopup.h"
#include "shell/TabBarUI.h"
#include "shell/TabElementUI.h"

// The menu as the player finds it after the start-up: the tab bar, its pages, locks and
// tutorials, the top bar, the resume offer and the rating request.
class MenuFrameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartGame({});
        Seconds(3.0f);
        ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
        Listen();
    }
    /// Hears the tab bar of the menu now open.
    void Listen() {
        Selected = Bar()->OnTabBarSelected.Subscribe([this](int i) { SelectedTabs.push_back(i); });
        Started = Bar()->TutorialStarted.Subscribe([this] { ++TutorialsStarted; });
    }
    UserController* User() const { return ControllerManager::Instance->UserController; }
    PWPopupController* Popups() const { return ControllerManager::Instance->PopupController; }
    /// Opens the menu again, as after a run, and lets its first frame run.
    void ReloadMenu() {
        SelectedTabs.clear();
        TutorialsStarted = 0;
        SceneManager::LoadScene(SceneNames::Menu);
        SceneManager::CommitPendingLoad();
        Listen();
        Frames(2);
    }
    TabBarUI* Bar() const { return UiDriver::FindByName("TabBar")->GetComponent<TabBarUI>(); }
    TabElementUI* Tab(int i) const {
        return UiDriver::FindByName("Tab" + std::to_string(i))->GetComponent<TabElementUI>();
    }
    bool ClickTab(int i) { return UiDriver::Click(UiDriver::FindByName("Tab" + std::to_string(i))); }
    std::string Title() const { return UiDriver::ReadText(UiDriver::FindByName("PageTitle")); }
    std::string PopupName() const {
        Popup* p = Popups()->ActivePopup();
        return p ? p->GetGameObject()->Name : "";
    }
    bool PlayEnabled() const { return UiDriver::IsInteractable(UiDriver::FindByName("PlayButton")); }
    /// The hint under PLAY names `tab` (empty: no hint shows).
    bool PlayHeldFor(const std::string& tab) const {
        GameObject* hint = UiDriver::FindByName("PlayHintText");
        if (tab.empty()) return !hint || !UiDriver::IsShown(hint);
        return hint && UiDriver::IsShown(hint) && UiDriver::ReadText(hint) == MainPageUI::PlayHint(tab);
    }
    SceneLoadingController* SceneLoading() const {
        return ControllerManager::Instance->SceneLoadingController;
    }
    /// A player far enough on that every tab is open and every tutorial done.
    void Veteran() {
        User()->SetRunCount(9);
        User()->SetHighestEpisode(3);
        User()->SetCurrentEpisode(3);
        User()->SetEpisodeHighestLevels({30, 30, 4});
        User()->SetEpisodeAttemptCounts({2, 2, 1});
        User()->SetIsWorkshopTutorialCompleted(true);
        User()->SetIsCardTutorialCompleted(true);
        User()->SetIsEventsTutorialCompleted(true);
    }

    std::vector<int> SelectedTabs;
    int TutorialsStarted = 0;
    // The handlers write to this fixture's fields, so the subscriptions are kept as its members.
    Subscription Selected;
    Subscription Started;
};

TEST_F(MenuFrameTest, EveryTabOpensItsPageUnderItsTitleWithTheHighlight) {
    Veteran();
    ReloadMenu();
    EXPECT_EQ(Bar()->SelectedIndex(), TabBarUI::BATTLE_TAB) << "the battle page on entry";
    // Entering the menu reports exactly one selection.
    EXPECT_EQ(SelectedTabs, (std::vector<int>{TabBarUI::BATTLE_TAB}));
    const std::vector<std::string> titles = {"STORE", "CARDS", "BATTLE", "WORKSHOP", "EVENTS"};
    // The battle page is open from the start, so it comes last; in this order each click really
    // changes the page.
    for (int i : {0, 1, 3, 4, 2}) {
        SCOPED_TRACE(titles[static_cast<size_t>(i)]);
        ASSERT_TRUE(ClickTab(i));
        EXPECT_EQ(SelectedTabs.back(), i);
        EXPECT_EQ(Title(), titles[static_cast<size_t>(i)]);
        // Every page is checked, not just the open one: a page left behind must be invisible and
        // also let clicks through, or it would swallow those meant for the open page.
        for (int p = 0; p < TabBarUI::TAB_COUNT; ++p) {
            const CanvasGroup* page = Bar()->Pages[static_cast<size_t>(p)];
            EXPECT_EQ(page->Alpha, p == i ? 1.0f : 0.0f);
            EXPECT_EQ(page->Interactable, p == i);
            EXPECT_EQ(page->BlocksRaycasts, p == i);
        }
        // The highlight moves by becoming a child of the chosen tab's item, so its parent tells
        // where it is.
        EXPECT_EQ(Bar()->SelectedRectTransform->GetTransform().Parent(),
                  &Bar()->Items[static_cast<size_t>(i)]->GetTransform());
        GameObject* page = Bar()->Pages[static_cast<size_t>(i)]->GetGameObject();
        if (i == TabBarUI::STORE_TAB) {
            EXPECT_TRUE(UiDriver::IsShown(UiDriver::FindByName("StoreList", page)));
        } else if (i == TabBarUI::CARDS_TAB || i == TabBarUI::WORKSHOP_TAB) {
            // The shops show what they sell.
            const char* content = i == TabBarUI::CARDS_TAB ? "NewCardButton" : "WorkshopUpgrade_Power";
            EXPECT_TRUE(UiDriver::IsShown(UiDriver::FindByName(content, page)));
        } else if (i == TabBarUI::EVENTS_TAB) {
            // The week's events, or the schedule when none is open today.
            EXPECT_TRUE(UiDriver::IsShown(UiDriver::FindByName("EventsContent", page)));
        } else if (i != TabBarUI::BATTLE_TAB) {
            // A page still to be filled shows its title and what it is for.
            EXPECT_EQ(UiDriver::ReadText(UiDriver::FindByName("PageHeading", page)),
                      titles[static_cast<size_t>(i)]);
            EXPECT_TRUE(UiDriver::IsShown(UiDriver::FindByName("PageLine", page)));
        }
    }
    EXPECT_EQ(PopupName(), "") << "a finished tutorial opens no help popup";
}

TEST_F(MenuFrameTest, LockedTabsPlayTheirHintAndKeepThePage) {
    // A new player: cards wait for three runs, events for episode 3.
    for (int i : {TabBarUI::CARDS_TAB, TabBarUI::EVENTS_TAB}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Tab(i)->IsLocked());
        ASSERT_TRUE(ClickTab(i));
        EXPECT_EQ(Bar()->SelectedIndex(), TabBarUI::BATTLE_TAB);
        EXPECT_EQ(Title(), "BATTLE");
        Text* hint = Bar()->UnlockInfoTexts[static_cast<size_t>(i)];
        EXPECT_FALSE(hint->GetText().empty());
        // After 0.4 s the hint has faded in and risen to its full height; a second later it has
        // faded out again.
        Seconds(0.4f);
        EXPECT_NEAR(hint->GetColor().a, 1.0f, 0.01f);
        // The green channel is 32 of 255, about 0.1255, which tells the hint's colour from plain
        // white.
        EXPECT_NEAR(hint->GetColor().g, 0.1254902f, 1e-4f);
        EXPECT_NEAR(Bar()->UnlockInfoRectTransforms[static_cast<size_t>(i)]->AnchoredPosition.y, 200.0f,
                    1.0f);
        Seconds(1.0f);
        EXPECT_NEAR(hint->GetColor().a, 0.0f, 0.01f);
    }
    EXPECT_FALSE(Tab(TabBarUI::STORE_TAB)->IsLocked());
    EXPECT_FALSE(Tab(TabBarUI::WORKSHOP_TAB)->IsLocked());
    // Indexes 1 and 4 are the cards and the events tab.
    EXPECT_EQ(UiDriver::ReadText(Bar()->UnlockInfoTexts[1]->GetGameObject()), "Unlocks after 3 runs");
    EXPECT_EQ(UiDriver::ReadText(Bar()->UnlockInfoTexts[4]->GetGameObject()), "Clear Episode 2 to unlock");
}

TEST_F(MenuFrameTest, WorkshopTutorialAfterTheFirstRunHoldsPlayUntilTheTabIsVisitedOnce) {
    User()->SetRunCount(1);
    const BigAmount crowns = User()->GetCrown();
    ReloadMenu();
    EXPECT_EQ(TutorialsStarted, 1);
    EXPECT_TRUE(Tab(TabBarUI::WORKSHOP_TAB)->IsTutorialEnabled());
    EXPECT_TRUE(UiDriver::IsShown(Tab(TabBarUI::WORKSHOP_TAB)->TutorialHandRectTransform->GetGameObject()));
    // PLAY is held back but not dead: a tap says where to go first and starts nothing.
    EXPECT_TRUE(PlayEnabled());
    EXPECT_TRUE(PlayHeldFor("WORKSHOP"));
    const int runs = User()->GetRunCount();
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("PlayButton")));
    Frames(3);
    EXPECT_EQ(User()->GetRunCount(), runs);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Menu);
    EXPECT_FALSE(SceneLoading()->IsTransitioning());
    Seconds(0.6f);
    EXPECT_NEAR(Tab(TabBarUI::WORKSHOP_TAB)->TutorialHandRectTransform->AnchoredPosition.y, 54.0f, 1.0f)
        << "the hand bobs up";

    ASSERT_TRUE(ClickTab(TabBarUI::WORKSHOP_TAB));
    EXPECT_FALSE(Tab(TabBarUI::WORKSHOP_TAB)->IsTutorialEnabled());
    EXPECT_TRUE(User()->IsWorkshopTutorialCompleted());
    EXPECT_TRUE(PlayEnabled() || !UiDriver::IsShown(UiDriver::FindByName("PlayButton")));
    Seconds(0.5f);
    EXPECT_EQ(PopupName(), "WorkshopHelpPopup");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("ClaimButton")));
    Seconds(0.5f);
    const float gift = ControllerManager::Instance->ConfigController->GetDefaultReal(
        ConfigController::WS_INITIAL_REWARD_KEY);
    EXPECT_EQ(User()->GetCrown(), crowns + BigAmount(static_cast<std::int32_t>(gift)));
    ASSERT_TRUE(ClickTab(TabBarUI::BATTLE_TAB));
    EXPECT_TRUE(PlayEnabled());
    EXPECT_TRUE(PlayHeldFor("")) << "the hint goes with the tutorial";

    ReloadMenu();
    EXPECT_EQ(TutorialsStarted, 0) << "the tutorial runs once";
    EXPECT_FALSE(Tab(TabBarUI::WORKSHOP_TAB)->IsTutorialEnabled());
    EXPECT_TRUE(PlayEnabled());
}

TEST_F(MenuFrameTest, TheTutorialHandWaitsUntilNoPopupIsOpen) {
    // Back after an interrupted first run: the resume offer comes up over the menu first.
    User()->SetRunCount(1);
    User()->SetUserInGame(true);
    User()->SetLevel(4);
    ReloadMenu();
    ASSERT_EQ(PopupName(), "ResumePopup");
    GameObject* hand = Tab(TabBarUI::WORKSHOP_TAB)->TutorialHandRectTransform->GetGameObject();
    EXPECT_EQ(TutorialsStarted, 1) << "the trigger is the same";
    EXPECT_FALSE(UiDriver::IsShown(hand)) << "never over a popup";
    Seconds(1.0f);
    EXPECT_FALSE(UiDriver::IsShown(hand));
    ASSERT_TRUE(
        UiDriver::Click(UiDriver::FindByName("CloseButton", Popups()->ActivePopup()->GetGameObject())));
    Seconds(1.0f);
    ASSERT_EQ(PopupName(), "");
    EXPECT_TRUE(UiDriver::IsShown(hand));
    EXPECT_TRUE(PlayHeldFor("WORKSHOP"));
    // Another popup later (the settings) hides it again for as long as it is open.
    Popups()->ShowMenuSettingsPopup(nullptr);
    Frames(2);
    EXPECT_FALSE(UiDriver::IsShown(hand));
}

TEST_F(MenuFrameTest, CardsAndEventsOpenWithTheirTutorialsAsEpisodesAreReached) {
    User()->SetRunCount(2);
    User()->SetIsWorkshopTutorialCompleted(true);
    User()->SetHighestEpisode(2);
    User()->SetEpisodeHighestLevels({30, 1});
    User()->SetEpisodeAttemptCounts({2, 1});
    const int gems = User()->GetGem();
    ReloadMenu();
    EXPECT_FALSE(Tab(TabBarUI::CARDS_TAB)->IsLocked()) << "episode 2 opens the cards";
    EXPECT_TRUE(Tab(TabBarUI::CARDS_TAB)->IsTutorialEnabled());
    EXPECT_TRUE(Tab(TabBarUI::EVENTS_TAB)->IsLocked());
    ASSERT_TRUE(ClickTab(TabBarUI::CARDS_TAB));
    EXPECT_EQ(Title(), "CARDS");
    Seconds(0.5f);
    EXPECT_EQ(PopupName(), "CardHelpPopup");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("ClaimButton")));
    Seconds(0.5f);
    EXPECT_EQ(User()->GetGem(), gems + 40);

    User()->SetHighestEpisode(3);
    User()->SetEpisodeHighestLevels({30, 30, 1});
    User()->SetEpisodeAttemptCounts({2, 2, 1});
    ReloadMenu();
    EXPECT_FALSE(Tab(TabBarUI::EVENTS_TAB)->IsLocked());
    EXPECT_TRUE(Tab(TabBarUI::EVENTS_TAB)->IsTutorialEnabled());
    EXPECT_TRUE(PlayHeldFor("EVENTS"));
    ASSERT_TRUE(ClickTab(TabBarUI::EVENTS_TAB));
    EXPECT_TRUE(User()->IsEventsTutorialCompleted());
    EXPECT_EQ(PopupName(), "") << "the events tutorial has no help popup";
}

TEST_F(MenuFrameTest, TopBarShowsTheCurrenciesAndTicketsOnlyWhereTheyMatter) {
    // Each pill has a child called Amount, so the pill is found first and the child is searched
    // inside it. Rich text keeps the sprite tag of the icon in front of the number.
    auto amount = [](const char* pill) {
        return UiDriver::ReadRichText(UiDriver::FindByName("Amount", UiDriver::FindByName(pill)));
    };
    User()->SetCrown(BigAmount(1234));
    User()->SetGem(56);
    User()->SetTicket(3);
    User()->SetPotion(BigAmount(78));
    // No frame has run since the setters, so the bar has to follow a change at once.
    EXPECT_EQ(amount("Crowns"), "<sprite=0>" + Methods::Notate(BigAmount(1234), 2));
    EXPECT_EQ(amount("Gems"), "<sprite=0>56");
    EXPECT_EQ(amount("Tickets"), "<sprite=0>3");
    EXPECT_EQ(amount("Potions"), "<sprite=0>78");
    ASSERT_TRUE(ClickTab(TabBarUI::STORE_TAB));
    EXPECT_FALSE(UiDriver::IsShown(UiDriver::FindByName("Tickets"))) << "events are not open yet";

    Veteran();
    ReloadMenu();
    // The menu opens on the battle page, where tickets stay hidden even for a player who has the
    // events.
    EXPECT_FALSE(UiDriver::IsShown(UiDriver::FindByName("Tickets")));
    for (int i : {TabBarUI::STORE_TAB, TabBarUI::EVENTS_TAB}) {
        ASSERT_TRUE(ClickTab(i));
        EXPECT_TRUE(UiDriver::IsShown(UiDriver::FindByName("Tickets")));
    }
    ASSERT_TRUE(ClickTab(TabBarUI::WORKSHOP_TAB));
    EXPECT_FALSE(UiDriver::IsShown(UiDriver::FindByName("Tickets")));
}

TEST_F(MenuFrameTest, ShortOfGemsTheCardsPageSendsThePlayerToTheStore) {
    Veteran();
    ReloadMenu();
    ASSERT_TRUE(ClickTab(TabBarUI::CARDS_TAB));
    UiDriver::FindByName("CardsPage")->GetComponent<CardPageUI>()->NotEnoughGem.Raise();
    EXPECT_EQ(Bar()->SelectedIndex(), TabBarUI::STORE_TAB);
    Seconds(0.6f);
    EXPECT_NEAR(Bar()->StoreContentTransform->AnchoredPosition.y, 825.0f, 1.0f);
}

TEST_F(MenuFrameTest, ResumeIsOfferedOnlyForARunLeftDuringPlay) {
    struct Case {
        bool InGame;
        int Level;
        bool Offered;
    };
    // Both conditions are needed: the in-game flag and a level above 1. Level 7 with the flag is
    // offered, level 1 with it is not, and level 7 without it is not either.
    for (Case c : {Case{true, 7, true}, Case{true, 1, false}, Case{false, 7, false}}) {
        SCOPED_TRACE(std::to_string(c.InGame) + " level " + std::to_string(c.Level));
        User()->SetUserInGame(c.InGame);
        User()->SetLevel(c.Level);
        ReloadMenu();
        Seconds(0.5f);
        EXPECT_EQ(PopupName() == "ResumePopup", c.Offered);
        if (c.Offered) {
            EXPECT_EQ(UiDriver::ReadText(UiDriver::FindByName("LevelText")), "Level: 7");
        }
        // The offer is removed before the next case, so a popup found there was opened by that
        // case's own reload.
        Popups()->KillActivePopup();
    }
}

TEST_F(MenuFrameTest, ResumingRestoresTheStoredArmyAndClosingDiscardsIt) {
    // A run at level 6 with a second kind, stored as the game stores it.
    OpenGameplay(GameType::Default);
    WorldController* world = GameController::Instance->WorldController;
    // The gold only has to cover the purchase of the second unit.
    world->SetGold(BigAmount(1000000));
    ASSERT_EQ(world->AddNewUnit(1), WorldController::PurchaseResult::Success);
    // The level is written straight into the model and then saved, which spares the test from
    // playing up to it.
    world->WorldModel.Level = 6;
    world->SaveWorldData();
    world->ForceSaveLevelData();
    // The count is taken now because the world goes with its scene when the menu loads.
    const size_t kinds = world->GetUnitModels().size();
    // The menu decides on the offer from the user's level and flag, while the army comes from the
    // stored world, so both sides have to be set.
    User()->SetLevel(6);
    User()->SetUserInGame(true);

    ReloadMenu();
    Seconds(0.5f);
    ASSERT_EQ(PopupName(), "ResumePopup");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("ResumeButton")));
    Seconds(1.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    EXPECT_EQ(GameController::GameType, GameType::Default);
    EXPECT_EQ(GameController::Instance->WorldController->GetLevel(), 6);
    EXPECT_EQ(GameController::Instance->WorldController->GetUnitModels().size(), kinds);
    // The two kinds are the unit a run starts with and the one bought above.
    EXPECT_EQ(kinds, 2u);

    // The resumed run is still under way, so leaving for the menu brings the same offer again.
    ReloadMenu();
    Seconds(0.5f);
    ASSERT_EQ(PopupName(), "ResumePopup");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("CloseButton")));
    Seconds(0.5f);
    // Closing the offer removes the stored world together with its hash and clears the flag. The
    // world alone would leave a hash that belongs to nothing.
    EXPECT_FALSE(Store->Has("world"));
    EXPECT_FALSE(Store->Has("world_hash"));
    EXPECT_FALSE(User()->IsUserInGame());
    ReloadMenu();
    Seconds(0.5f);
    EXPECT_EQ(PopupName(), "") << "nothing is left to resume";
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("PlayButton")));
    Seconds(1.0f);
    // With the stored run gone, the play button starts a new one at level 1.
    EXPECT_EQ(GameController::Instance->WorldController->GetLevel(), 1);
}

TEST_F(MenuFrameTest, RatingIsAskedOnceAfterARunWithEveryRequestEarnedMarked) {
    RunMilestones beatBest;
    beatBest.BeatBestLevel = true;
    beatBest.Level = 15;
    RunMilestones clearedOne;
    clearedOne.ClearedEpisode = 1;
    clearedOne.UnlockedEpisode = 2;
    RunMilestones clearedTwo;
    clearedTwo.ClearedEpisode = 2;
    clearedTwo.UnlockedEpisode = 3;
    const RunMilestones nothing;
    struct Case {
        const char* Name;
        int Highest;
        int Level;
        RunMilestones Last;
        bool Asked;
        bool Level15, Episode1, Episode2;
    };
    const std::vector<Case> cases = {
        {"episode 3 reached", 3, 1, clearedTwo, true, true, true, true},
        {"episode 2 reached", 2, 1, clearedOne, true, true, true, false},
        {"level 15 reached", 1, 15, beatBest, true, true, false, false},
        {"level 15 on a run that beat nothing waits", 1, 16, nothing, false, false, false, false},
        {"episode 2 on a replay that beat nothing waits", 2, 9, nothing, false, false, false, false},
        {"not yet", 1, 14, beatBest, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        User()->SetIsRateUsLevel15Requested(false);
        User()->SetIsRateUsEpisode1Requested(false);
        User()->SetIsRateUsEpisode2Requested(false);
        User()->IsRateUsRequestedCurrentSession = false;
        User()->SetHighestEpisode(c.Highest);
        User()->SetLevel(c.Level);
        User()->IsPlayedGameInSession = true;
        User()->LastRunMilestones = c.Last;
        ReloadMenu();
        // A celebrated run shows its ribbon first; the prompt follows it.
        Seconds(MainPageUI::CELEBRATION_SECONDS + 0.5f);
        EXPECT_EQ(PopupName() == "RateUsPopup", c.Asked);
        EXPECT_EQ(User()->IsRateUsLevel15Requested(), c.Level15);
        EXPECT_EQ(User()->IsRateUsEpisode1Requested(), c.Episode1);
        EXPECT_EQ(User()->IsRateUsEpisode2Requested(), c.Episode2);
        Popups()->KillActivePopup();
        if (c.Asked) {
            ReloadMenu();
            Seconds(0.5f);
            EXPECT_EQ(PopupName(), "") << "once a session";
        }
    }
    // The milestone that waited is asked after the next run that beats the best level.
    User()->IsRateUsRequestedCurrentSession = false;
    User()->SetHighestEpisode(1);
    User()->SetLevel(16);
    User()->LastRunMilestones = nothing;
    ReloadMenu();
    Seconds(MainPageUI::CELEBRATION_SECONDS + 0.5f);
    EXPECT_EQ(PopupName(), "");
    EXPECT_FALSE(User()->IsRateUsLevel15Requested()) << "a milestone that waits stays unmarked";
    User()->SetLevel(18);
    beatBest.Level = 18;
    User()->LastRunMilestones = beatBest;
    ReloadMenu();
    Seconds(0.5f);
    EXPECT_EQ(PopupName(), "") << "the ribbon first";
    Seconds(MainPageUI::CELEBRATION_SECONDS);
    EXPECT_EQ(PopupName(), "RateUsPopup");
    EXPECT_TRUE(User()->IsRateUsLevel15Requested());
    Popups()->KillActivePopup();

    // Without a run played in this session nothing is asked.
    User()->IsRateUsRequestedCurrentSession = false;
    User()->IsPlayedGameInSession = false;
    User()->SetIsRateUsLevel15Requested(false);
    User()->SetLevel(20);
    User()->LastRunMilestones = beatBest;
    ReloadMenu();
    Seconds(MainPageUI::CELEBRATION_SECONDS + 0.5f);
    EXPECT_EQ(PopupName(), "");
}

TEST_F(MenuFrameTest, DevelopmentKeyAddsAnEpisode) {
    // The key stays down for a whole frame, so the menu's update sees it pressed, and is released
    // afterwards so that it does not carry on.
    Input::InjectKeyDown(Key::S);
    Frames(1);
    Input::InjectKeyUp(Key::S);
    EXPECT_EQ(User()->GetHighestEpisode(), 2);
    // The new episode gets an entry of its own in both lists, with 0 attempts and level 1.
    EXPECT_EQ(User()->GetEpisodeAttemptCounts(), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(User()->GetEpisodeHighestLevels(), (std::vector<std::int32_t>{1, 1}));
}

// Writing through StoreHash keeps the hash in step with the text, so the load gets past that check
// and it is the army itself that is turned down.
TEST_F(MenuFrameTest, AStoredRunThatCannotBePlayedStartsAfreshWhenResumed) {
    // A stored run with a matching hash but an army no run can have.
    StoreHash::Write(*Store, "world", "world_hash",
                     R"({"UnitModels":[{"UnitId":9,"UpgradeLevels":[1,0,0,0]}],"Level":8})");
    // The menu looks at the user's own level and flag before it offers a run, so they are set to
    // agree with the stored one.
    User()->SetLevel(8);
    User()->SetUserInGame(true);
    ReloadMenu();
    Seconds(0.5f);
    ASSERT_EQ(PopupName(), "ResumePopup");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("ResumeButton")));
    Seconds(1.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    // The stored level 8 is dropped together with the army, and the run begins at level 1 with
    // unit 0 alone.
    EXPECT_EQ(GameController::Instance->WorldController->GetLevel(), 1);
    EXPECT_EQ(GameController::Instance->WorldController->GetUnitModels().size(), 1u);
    EXPECT_EQ(GameController::Instance->WorldController->GetUnitModels()[0].UnitId, 0);
}

TEST_F(MenuFrameTest, TopBarAmountsFitTheirPillsAtTheLargestAmountInEveryNotation) {
    // 305 is 303 + 2, so in groups of three digits 9.9999 becomes 999.99 with the exponent 303:
    // five digits before the suffix, the widest form an amount takes.
    const BigAmount largest = BigAmount::FromMantissaExponent(9.9999, 305);  // 999.99Ce
    User()->SetCrown(largest);
    User()->SetPotion(largest);
    User()->SetGem(999999999);
    User()->SetTicket(999999999);
    for (NotationStyle style :
         {NotationStyle::Standard, NotationStyle::Scientific, NotationStyle::Engineering}) {
        // The loop ends on Engineering, which the text check after it relies on.
        Registry()->SettingsController->SetNotation(style);
        for (int scale : {100, 150}) {
            // The scale is a static option and would reach later tests, so the end of this test
            // puts it back to 100.
            DisplayOptions::TextScalePercent = scale;
            RecordingRenderer renderer({1080.0f, 1920.0f});
            // Texts are laid out while the scene is rendered, so this call has to come before
            // LastLayout is read; otherwise the layout would belong to the previous notation or
            // scale.
            SceneRenderer::Render(renderer);
            // Tickets are left out because their pill is hidden on the battle page.
            for (const char* pill : {"Crowns", "Gems", "Potions"}) {
                Text* text = UiDriver::FindByName("Amount", UiDriver::FindByName(pill))->GetComponent<Text>();
                // Both conditions count: an amount broken over two lines could still fit its pill
                // but would not be readable as one number.
                EXPECT_TRUE(text->LastLayout().Fits && text->LastLayout().LineCount == 1)
                    << pill << " \"" << text->GetText() << "\" at " << scale << "%";
            }
        }
    }
    EXPECT_EQ(UiDriver::ReadRichText(UiDriver::FindByName("Amount", UiDriver::FindByName("Crowns"))),
              "<sprite=0>999.99e303")
        << "the bar follows the notation the player chose";
    SaveScreen("menu-999.99Ce-engineering");
    Registry()->SettingsController->SetNotation(NotationStyle::Standard);
    SaveScreen("menu-999.99Ce-standard");
    DisplayOptions::TextScalePercent = 100;
}

TEST_F(MenuFrameTest, SettingsPopupCyclesTheDisplayChoicesAndStoresThem) {
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("SettingsButton")));
    Frames(2);
    ASSERT_EQ(PopupName(), "MenuSettingsPopup");
    // Each button has a child called Label, so the button is found first and the label inside it.
    auto caption = [](const char* button) {
        return UiDriver::ReadText(UiDriver::FindByName("Label", UiDriver::FindByName(button)));
    };
    EXPECT_EQ(caption("NotationButton"), "NUMBERS: STANDARD");
    // One click moves a choice one step on, so each of the five settings ends on a value other
    // than the one it started with.
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("NotationButton")));
    EXPECT_EQ(caption("NotationButton"), "NUMBERS: SCIENTIFIC");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("TextScaleButton")));
    EXPECT_EQ(caption("TextScaleButton"), "TEXT SIZE: 125%");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("PaletteButton")));
    EXPECT_EQ(caption("PaletteButton"), "COLOURS: SAFE");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("MotionButton")));
    EXPECT_EQ(caption("MotionButton"), "MOTION: REDUCED");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("FrameCapButton")));
    EXPECT_EQ(caption("FrameCapButton"), "FRAME CAP: 120 FPS");
    SaveScreen("settings-popup");

    // The settings are parsed from the store and not asked of the controller, which shows that the
    // clicks have saved them.
    const auto stored = Settings::FromJson(*KeyValueStore::Instance().Get(SettingsController::SETTINGS_KEY));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Notation, "scientific");
    EXPECT_EQ(stored->TextScale, 125);
    EXPECT_TRUE(stored->ColorBlindPalette);
    EXPECT_TRUE(stored->ReducedMotion);
    EXPECT_EQ(stored->FrameCap, 120);
    // Setting the crowns makes the bar write the amount again, now in the chosen notation:
    // 1.234e15 is cut to two decimals and shown as 1.23e15.
    User()->SetCrown(BigAmount(1.234e15));
    EXPECT_EQ(UiDriver::ReadRichText(UiDriver::FindByName("Amount", UiDriver::FindByName("Crowns"))),
              "<sprite=0>1.23e15");
}

TEST_F(MenuFrameTest, ThePickedLanguageRelabelsThePopupStoresAndRebuildsTheMenuInIt) {
    ASSERT_EQ(Texts::Language(), "en");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("SettingsButton")));
    Frames(2);
    auto caption = [](const char* button) {
        return UiDriver::ReadText(UiDriver::FindByName("Label", UiDriver::FindByName(button)));
    };
    const std::string device = Texts::DeviceLanguage() == "de" ? "DEUTSCH" : "ENGLISH";
    EXPECT_EQ(caption("LanguageButton"), device == "DEUTSCH" ? "SPRACHE: GERÄT" : "LANGUAGE: DEVICE");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("LanguageButton")));
    EXPECT_EQ(caption("LanguageButton"), "LANGUAGE: ENGLISH");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("LanguageButton")));
    EXPECT_EQ(caption("LanguageButton"), "SPRACHE: DEUTSCH");
    EXPECT_EQ(caption("SoundButton"), "TON: AN") << "the popup's own rows follow at once";
    EXPECT_EQ(caption("NotationButton"), "ZAHLEN: STANDARD");
    const auto stored = Settings::FromJson(*KeyValueStore::Instance().Get(SettingsController::SETTINGS_KEY));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Language, "de");

    // Closing builds the menu again, now in German, numbers included.
    User()->SetCrown(BigAmount(1234));
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("CloseButton")));
    Seconds(2.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
    EXPECT_EQ(Title(), "KAMPF");
    EXPECT_EQ(UiDriver::ReadText(UiDriver::FindByName("Label", UiDriver::FindByName("PlayButton"))),
              "SPIELEN");
    EXPECT_EQ(UiDriver::ReadRichText(UiDriver::FindByName("Amount", UiDriver::FindByName("Crowns"))),
              "<sprite=0>1,23K");
    ASSERT_TRUE(ClickTab(TabBarUI::STORE_TAB));
    EXPECT_EQ(Title(), "SHOP");
    ASSERT_TRUE(ClickTab(TabBarUI::WORKSHOP_TAB));
    EXPECT_EQ(Title(), "WERKSTATT");
    EXPECT_EQ(UiDriver::ReadText(UiDriver::FindByName("GroupTitle")), "Angriffsgrundlagen")
        << "the design data's names follow too";
    EXPECT_EQ(
        UiDriver::ReadText(UiDriver::FindByName("Title", UiDriver::FindByName("WorkshopUpgrade_Power"))),
        "Kraft");
    EXPECT_EQ(
        UiDriver::ReadText(UiDriver::FindByName("Level", UiDriver::FindByName("WorkshopUpgrade_Power"))),
        "Level 0/40");

    // A new start reads the choice back; the next press follows the device again.
    Registry()->SettingsController->LoadSettings();
    EXPECT_EQ(Texts::Language(), "de");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("SettingsButton")));
    Frames(2);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("LanguageButton")));
    EXPECT_EQ(Texts::Language(), Texts::DeviceLanguage());
    EXPECT_EQ(Settings::FromJson(*KeyValueStore::Instance().Get(SettingsController::SETTINGS_KEY))->Language,
              "");
}

TEST_F(MenuFrameTest, StatisticsPageShowsTheLastRunsWithTheirPlotAcrossRestarts) {
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("StatsButton")));
    Frames(2);
    auto* empty = dynamic_cast<RunStatisticsPopup*>(Popups()->ActivePopup());
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->EmptyText, nullptr) << "no runs yet";
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("CloseButton", empty->GetGameObject())));
    Seconds(1.0f);
    ASSERT_EQ(Popups()->ActivePopup(), nullptr);

    const std::string storedProfile = *KeyValueStore::Instance().Get("current_user");
    const struct {
        int Level, Crowns;
        std::vector<int> Kinds;
    } runs[] = {{4, 12, {0}}, {9, 40, {0, 1}}, {14, 120, {0, 1, 3}}};
    for (const auto& r : runs) {
        GameController::GameType = GameType::Default;
        SceneManager::LoadScene(SceneNames::Gameplay);
        SceneManager::CommitPendingLoad();
        Frames(2);
        WorldController* world = GameController::Instance->WorldController;
        world->WorldModel.Level = r.Level;
        world->Crown = BigAmount(r.Crowns);
        for (int kind : r.Kinds) {
            if (!world->WorldModel.ContainsUnitId(kind)) world->WorldModel.AddUnitId(kind);
            world->WorldModel.DamageDictionary.Set(kind, BigAmount(100 * (kind + 1)));
        }
        // The last run is doubled at once (adverts removed): the page lists what it paid.
        User()->SetRemoveAdsBought(r.Level == 14);
        GameController::Instance->ChangeState(GameState::EndGame);
        GameController::Instance->ShowEndGamePopup(false);
        Frames(2);
        ASSERT_EQ(PopupName(), "EndGamePopup");
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("HomeButton")));
        Seconds(2.0f);  // the fade back to the menu
        ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
    }
    EXPECT_NE(*KeyValueStore::Instance().Get("current_user"), storedProfile);
    const RunHistory history = RunHistory::Load(KeyValueStore::Instance());
    ASSERT_EQ(history.Runs.size(), 3u);
    EXPECT_EQ(history.Runs[2].LevelReached, 14);
    EXPECT_EQ(history.Runs[2].Crowns, BigAmount(120));
    ASSERT_EQ(history.Runs[1].Kinds.size(), 2u);
    EXPECT_NEAR(history.Runs[1].Kinds[0].DamageShare, 1.0 / 3.0, 1e-9);

    // After a run the menu may open with a tutorial or a rating request over the page.
    Popups()->Show<RunStatisticsPopup>(nullptr);
    Frames(2);
    auto* page = dynamic_cast<RunStatisticsPopup*>(Popups()->ActivePopup());
    ASSERT_NE(page, nullptr) << PopupName();
    ASSERT_EQ(page->Bars.size(), 3u);
    EXPECT_LT(page->Bars[0]->GetRectTransform()->SizeDelta.y, page->Bars[2]->GetRectTransform()->SizeDelta.y)
        << "the plot's bars follow the levels reached";
    ASSERT_EQ(page->Rows.size(), 3u);
    const std::string newest = UiDriver::ReadText(page->Rows[0]->GetGameObject());
    EXPECT_NE(newest.find("Level 14"), std::string::npos) << newest;
    EXPECT_NE(newest.find("Wizard"), std::string::npos) << newest;
    EXPECT_NE(newest.find("   240 (x2)"), std::string::npos) << "paid after the doubling: " << newest;
    const std::string older = UiDriver::ReadText(page->Rows[1]->GetGameObject());
    EXPECT_NE(older.find("   40\n"), std::string::npos) << "an undoubled run paid its own: " << older;
    SaveScreen("run-statistics");
}

TEST_F(MenuFrameTest, BackClosesEachMenuPopupAsItsCloseButtonDoes) {
    auto back = [this] {
        Input::InjectKeyDown(Key::Escape);
        Frames(1);
        Input::InjectKeyUp(Key::Escape);
        Seconds(0.5f);
    };
    struct Case {
        const char* Button;
        const char* Popup;
    };
    for (const Case& c : {Case{"EpisodesButton", "EpisodePopup"}, Case{"StatsButton", "RunStatisticsPopup"},
                          Case{"SettingsButton", "MenuSettingsPopup"}}) {
        SCOPED_TRACE(c.Popup);
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName(c.Button)));
        Seconds(0.5f);
        ASSERT_EQ(PopupName(), c.Popup);
        back();
        EXPECT_EQ(PopupName(), "") << "back is the close button";
        back();
        EXPECT_EQ(ActiveSceneName(), SceneNames::Menu) << "and with nothing open it does nothing";
    }
    // The episode card refreshes on the picker's close, whichever way it closed.
    User()->SetHighestEpisode(2);
    User()->SetEpisodeHighestLevels({30, 1});
    User()->SetEpisodeAttemptCounts({3, 1});
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("EpisodesButton")));
    Seconds(0.5f);
    User()->SetCurrentEpisode(2);
    back();
    EXPECT_EQ(
        UiDriver::ReadText(UiDriver::FindByName("EpisodeTitleText", UiDriver::FindByName("EpisodeButton"))),
        "EPISODE 2");
}
