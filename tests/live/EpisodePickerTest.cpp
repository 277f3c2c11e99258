#include "GameTestSupport.h"
#include "battle/GameController.h"
#include "battle/LevelController.h"
#include "battle/WorldController.h"
#include "economy/EconomyController.h"
#include "economy/EpisodeData.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "live/EpisodeButtonUI.h"
#include "live/EpisodePopup.h"
#include "platform/core/DisplayOptions.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "shell/MainPageUI.h"
#include "shell/MenuSceneController.h"

// The battle page's episode button and the picker it opens, in the real menu.
class EpisodePickerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartGame({});
        Seconds(3.0f);
        ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
    }
    UserController* User() const { return ControllerManager::Instance->UserController; }
    void Reached(int highest) {
        User()->SetHighestEpisode(highest);
        User()->SetEpisodeHighestLevels(std::vector<std::int32_t>(static_cast<size_t>(highest), 30));
        User()->SetEpisodeAttemptCounts(std::vector<std::int32_t>(static_cast<size_t>(highest), 2));
    }
    EpisodePopup* Picker() const {
        return dynamic_cast<EpisodePopup*>(ControllerManager::Instance->PopupController->ActivePopup());
    }
    EpisodePopup* OpenPicker() {
        EXPECT_TRUE(UiDriver::Click(
            UiDriver::FindByName("EpisodeButton")->GetTransform().GetChild(0)->GetGameObject()));
        Seconds(0.5f);
        return Picker();
    }
    std::string Read(const char* name) const {
        return UiDriver::ReadRichText(UiDriver::FindByName(name, Picker()->GetGameObject()));
    }
    bool Shown(const char* name) const {
        return UiDriver::IsShown(UiDriver::FindByName(name, Picker()->GetGameObject()));
    }
    std::string Multiplier(int episode) const {
        return "<sprite=0> crowns x" +
               Methods::NotateFloat(
                   MenuSceneController::Instance->EconomyController->GetEpisodeCrownMultiplier(episode), 2);
    }
};

TEST_F(EpisodePickerTest, NewProfileShowsEpisodeOneAndTheNextLocked) {
    // The page's button and the picker use the same child names, so each lookup is limited to its
    // own parent object.
    GameObject* button = UiDriver::FindByName("EpisodeButton");
    EXPECT_EQ(UiDriver::ReadText(UiDriver::FindByName("EpisodeTitleText", button)), "EPISODE 1");
    EXPECT_EQ(UiDriver::ReadText(UiDriver::FindByName("HighestLevelText", button)), "Highest Level: 1");
    EXPECT_EQ(UiDriver::ReadRichText(UiDriver::FindByName("CrownMultiplierText", button)), Multiplier(1));

    ASSERT_NE(OpenPicker(), nullptr);
    EXPECT_TRUE(Analytics()->CrashLines().back() == "EpisodePopup Opened");
    EXPECT_EQ(Picker()->Cursor(), 1);
    EXPECT_FALSE(Shown("LeftButton"));
    EXPECT_TRUE(Shown("RightButton"));
    EXPECT_TRUE(Shown("SelectButton"));
    EXPECT_FALSE(Shown("LockParent"));
    // Browsing may go one past the unlocked episodes: the cursor moves from 1 to 2, and the locked
    // page swaps its picture, multiplier and select button for the lock.
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("RightButton", Picker()->GetGameObject())));
    EXPECT_EQ(Read("EpisodeTitleText"), "EPISODE 2");
    EXPECT_EQ(Read("HighestLevelText"), "Clear Episode 1 to Unlock");
    EXPECT_TRUE(Shown("LockParent"));
    EXPECT_TRUE(Shown("LeftButton"));
    EXPECT_FALSE(Shown("SelectButton"));
    EXPECT_FALSE(Shown("EpisodeImage"));
    EXPECT_FALSE(Shown("CrownMultiplierText"));
}

TEST_F(EpisodePickerTest, ALockedEpisodeCannotBeSelected) {
    ASSERT_NE(OpenPicker(), nullptr);
    // From 1 a step of 4 lands on episode 5, so the handler does not stop at locked episodes.
    Picker()->OnDirectionButtonClicked(4);
    // The select button is hidden on a locked page, so the handler is called directly to test its
    // own refusal.
    Picker()->OnSelectButtonClicked();
    Seconds(0.5f);
    EXPECT_EQ(User()->GetCurrentEpisode(), 1);
    ASSERT_NE(Picker(), nullptr) << "the picker stays open";
    EXPECT_TRUE(Log::WasCaptured("Episode 5 is locked and cannot be selected"));
    Picker()->OnDirectionButtonClicked(-10);
    EXPECT_EQ(Picker()->Cursor(), 1) << "browsing stops at the first episode";
}

TEST_F(EpisodePickerTest, AnyUnlockedEpisodeBecomesTheNextToPlay) {
    Reached(3);
    User()->SetCurrentEpisode(3);
    // The menu is loaded again to be built from the changed profile. CommitPendingLoad carries out
    // the requested load at once, and the two frames let the new scene settle.
    SceneManager::LoadScene(SceneNames::Menu);
    SceneManager::CommitPendingLoad();
    Frames(2);
    ASSERT_NE(OpenPicker(), nullptr);
    EXPECT_EQ(Picker()->Cursor(), 3);
    EXPECT_EQ(Read("CrownMultiplierText"), Multiplier(3));
    // Two steps left take the cursor from 3 to 1, whose level 30 was stored by Reached.
    UiDriver::Click(UiDriver::FindByName("LeftButton", Picker()->GetGameObject()));
    UiDriver::Click(UiDriver::FindByName("LeftButton", Picker()->GetGameObject()));
    EXPECT_EQ(Read("HighestLevelText"), "Highest Level: 30");
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("SelectButton", Picker()->GetGameObject())));
    Seconds(0.5f);
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_EQ(User()->GetCurrentEpisode(), 1);
    EXPECT_EQ(
        UiDriver::ReadText(UiDriver::FindByName("EpisodeTitleText", UiDriver::FindByName("EpisodeButton"))),
        "EPISODE 1")
        << "the button refreshes when the picker closes";
}

TEST_F(EpisodePickerTest, EpisodesPastTheLastRecordRepeatTheRecords) {
    const auto& records = ControllerManager::Instance->GameResources->EpisodeDatas();
    ASSERT_FALSE(records.empty());
    Reached(static_cast<int>(records.size()) + 1);
    ASSERT_NE(OpenPicker(), nullptr);
    // The current episode is still 1, so a step as long as the record list lands one past its end.
    // With 4 records that would be episode 5, which takes its colour from records[0] again.
    Picker()->OnDirectionButtonClicked(static_cast<int>(records.size()));
    EXPECT_EQ(Picker()->Cursor(), static_cast<int>(records.size()) + 1);
    EXPECT_EQ(Picker()->EpisodeImage->GetColor(), records[0].EnemyColor);
    EXPECT_TRUE(Shown("SelectButton"));
}

TEST_F(EpisodePickerTest, EachEpisodeHasItsOwnPictureDrawnFromItsRecord) {
    const auto& records = ControllerManager::Instance->GameResources->EpisodeDatas();
    ASSERT_GE(records.size(), 7u);
    Reached(static_cast<int>(records.size()));
    ASSERT_NE(OpenPicker(), nullptr);
    Image* picture = Picker()->EpisodeImage;
    auto scene = [picture] { return UiDriver::FindByName("EpisodeScene", picture->GetGameObject()); };
    auto count = [&](const char* name) {
        int n = 0;
        for (auto* image : scene()->GetComponentsInChildren<Image>())
            n += image->GetGameObject()->Name == name;
        return n;
    };
    std::vector<Vector2> suns;
    for (int episode = 1; episode <= static_cast<int>(records.size()); ++episode) {
        SCOPED_TRACE(episode);
        Picker()->OnDirectionButtonClicked(episode - Picker()->Cursor());
        ASSERT_EQ(Picker()->Cursor(), episode);
        ASSERT_NE(scene(), nullptr);
        const EpisodeData& record = records[static_cast<size_t>(episode - 1)];
        EXPECT_EQ(picture->GetColor(), record.EnemyColor);
        EXPECT_EQ(count("Enemy"), static_cast<int>(record.Enemies.size())) << "a figure per enemy kind";
        EXPECT_EQ(count("Sun"), 1) << "painting again replaces the picture";
        GameObject* sun = UiDriver::FindByName("Sun", scene());
        for (Vector2 other : suns) EXPECT_NE(sun->GetComponent<RectTransform>()->AnchoredPosition.x, other.x);
        suns.push_back(sun->GetComponent<RectTransform>()->AnchoredPosition);
        if (episode == 6) SaveScreen("episode_picture");
    }
}

TEST_F(EpisodePickerTest, TheEpisodesButtonOpensThePickerWhosePictureLeavesTheTitleClear) {
    Reached(2);
    for (float scale : {100.0f, 150.0f}) {
        SCOPED_TRACE(scale);
        DisplayOptions::TextScalePercent = static_cast<int>(scale);
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("EpisodesButton")));
        Seconds(0.5f);
        ASSERT_NE(Picker(), nullptr) << "the page's EPISODES button opens the picker too";
        EXPECT_EQ(Picker()->Cursor(), 1);
        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE(step == 0 ? "unlocked" : "locked");
            if (step == 1) {
                ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("RightButton", Picker()->GetGameObject())));
                ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("RightButton", Picker()->GetGameObject())));
            }
            const Rect title =
                UiDriver::WindowRect(UiDriver::FindByName("EpisodeTitleText", Picker()->GetGameObject()));
            for (const char* art : {"EpisodeImage", "LockParent", "TitleBar"}) {
                GameObject* object = UiDriver::FindByName(art, Picker()->GetGameObject());
                if (!UiDriver::IsShown(object)) continue;
                const Rect r = UiDriver::WindowRect(object);
                const bool overlaps = title.x < r.x + r.width && r.x < title.x + title.width &&
                                      title.y < r.y + r.height && r.y < title.y + title.height;
                EXPECT_FALSE(overlaps) << art << " covers the title";
            }
        }
        if (scale == 150.0f) SaveScreen("episode-picker-150");
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("CloseButton", Picker()->GetGameObject())));
        Seconds(0.5f);
    }
    DisplayOptions::TextScalePercent = 100;
}

TEST_F(EpisodePickerTest, ClearingEpisodeOneSelectsEpisodeTwoForPlayAtOnceAndTheMenuCelebratesIt) {
    User()->SetEpisodeHighestLevels({29});
    // The menu's tab tutorials, which hold PLAY back, are behind this player.
    User()->SetIsWorkshopTutorialCompleted(true);
    User()->SetIsCardTutorialCompleted(true);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("PlayButton")));
    Seconds(1.5f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    GameController* game = GameController::Instance;
    game->WorldController->WorldModel.Level = 30;
    game->WorldController->Crown = BigAmount(400);
    game->LevelController->EpisodeCompleted.Raise();
    Seconds(GameController::END_POPUP_DELAY + 0.5f);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("HomeButton")));
    Seconds(0.7f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
    EXPECT_EQ(User()->GetCurrentEpisode(), 2);

    GameObject* card = UiDriver::FindByName("EpisodeButton");
    EXPECT_EQ(UiDriver::ReadText(UiDriver::FindByName("EpisodeTitleText", card)), "EPISODE 2");
    EXPECT_EQ(UiDriver::ReadText(UiDriver::FindByName("HighestLevelText", card)), "Highest Level: 1");
    EXPECT_EQ(UiDriver::ReadRichText(UiDriver::FindByName("CrownMultiplierText", card)), Multiplier(2));
    // The card's picture is episode 2's: the colour of its record.
    const auto& records = ControllerManager::Instance->GameResources->EpisodeDatas();
    ASSERT_GE(records.size(), 2u);
    const auto* picture = UiDriver::FindByName("EpisodeImage", card)->GetComponent<Image>();
    EXPECT_EQ(picture->GetColor(), records[1].EnemyColor);
    ASSERT_TRUE(UiDriver::IsShown(UiDriver::FindByName("CelebrationRibbon")));
    EXPECT_EQ(UiDriver::ReadText(UiDriver::FindByName("CelebrationText")), "EPISODE 2 UNLOCKED!");
    EXPECT_EQ(ControllerManager::Instance->PopupController->ActivePopup(), nullptr)
        << "nothing covers the card while it celebrates";
    SaveScreen("episode-two-selected");

    // Then the episode-1 rating milestone this clear earned.
    Seconds(MainPageUI::CELEBRATION_SECONDS);
    EXPECT_FALSE(UiDriver::IsShown(UiDriver::FindByName("CelebrationRibbon")));
    ASSERT_NE(ControllerManager::Instance->PopupController->ActivePopup(), nullptr);
    EXPECT_EQ(ControllerManager::Instance->PopupController->ActivePopup()->GetGameObject()->Name,
              "RateUsPopup");

    // The next PLAY plays episode 2.
    ControllerManager::Instance->PopupController->KillActivePopup();
    Frames(1);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("PlayButton")));
    Seconds(1.5f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    EXPECT_EQ(User()->GetCurrentEpisode(), 2);
    EXPECT_EQ(User()->LastRunMilestones.Any(), false) << "a new run starts with nothing achieved";
}

TEST_F(EpisodePickerTest, TheCardNamesItsEpisodeOnOneLineAtEveryTextScale) {
    for (int episode : {2, 10, 123}) {
        for (int scale : {100, 125, 150}) {
            SCOPED_TRACE(std::to_string(episode) + " at " + std::to_string(scale) + "%");
            Reached(episode);
            User()->SetCurrentEpisode(episode);
            DisplayOptions::TextScalePercent = scale;
            SceneManager::LoadScene(SceneNames::Menu);
            SceneManager::CommitPendingLoad();
            Frames(2);
            RecordingRenderer frame({1080.0f, 1920.0f});
            SceneRenderer::Render(frame);
            GameObject* card = UiDriver::FindByName("EpisodeButton");
            const Text* title = UiDriver::FindByName("EpisodeTitleText", card)->GetComponent<Text>();
            EXPECT_EQ(title->GetText(), "EPISODE " + std::to_string(episode));
            EXPECT_EQ(title->LastLayout().LineCount, 1) << "the number stays beside the word";
            EXPECT_TRUE(title->LastLayout().Fits);
            const Text* level = UiDriver::FindByName("HighestLevelText", card)->GetComponent<Text>();
            EXPECT_EQ(level->LastLayout().LineCount, 1);
            EXPECT_TRUE(level->LastLayout().Fits);
            if (episode == 2 && scale == 150) SaveScreen("menu-card-150");
        }
    }
    DisplayOptions::TextScalePercent = 100;
}
