// The settings popups and the rating popup: what each star count leads to, the community
// link's app-link-then-web-link timer, restore purchases from both popups, the write-us and
// nickname entries, and the click sounds.

#include "GameTestSupport.h"
#include "economy/SettingsController.h"
#include "economy/UserController.h"
#include "gameui/MenuSettingsPopup.h"
#include "gameui/PWPopupController.h"
#include "gameui/RateUsPopup.h"
#include "gameui/RateUsStarBehaviour.h"
#include "gameui/SettingsPopup.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Application.h"
#include "platform/ui/UiDriver.h"
#include "services/AppLinks.h"
#include "services/CloudIdentity.h"
#include "services/PurchaseRestorer.h"

namespace {
// Stands in for the store and records the shared restore flag at the moment of the call. The tests
// need that moment because the flag must already be set when the restore begins.
class CountingRestorer : public PurchaseRestorer {
public:
    void RestoreTransactions() override {
        ++Calls;
        FlagAtCall = IsRestoreTransactionsTriggered;
    }
    int Calls = 0;
    bool FlagAtCall = false;
};

class SettingsAndRatingTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Device = std::make_shared<NullAudioDevice>();
        Audio::SetDevice(Device);
        Reg = Registry();
        Reg->PurchaseRestorer = &Restorer;
        // The settings popups are made with the restorer they use.
        Reg->PopupController->RegisterBuiltInTemplates(*Reg->SettingsController, *Reg->UserController,
                                                       &Restorer);
        PurchaseRestorer::IsRestoreTransactionsTriggered = false;
        Application::SetUrlHandler([this](const std::string& url, std::string* why) {
            Opened.push_back(url);
            if (FailingUrl == url) {
                *why = "nothing handles it";
                return false;
            }
            return true;
        });
        Frames(1);
    }
    void TearDown() override {
        Application::SetUrlHandler(nullptr);
        PurchaseRestorer::IsRestoreTransactionsTriggered = false;
        GameTest::TearDown();
    }
    SettingsPopup* Open(bool menu, std::function<void()> onComplete = nullptr) {
        if (menu)
            Reg->PopupController->ShowMenuSettingsPopup(std::move(onComplete));
        else
            Reg->PopupController->ShowSettingsPopup(std::move(onComplete));
        Frames(2);
        return dynamic_cast<SettingsPopup*>(Reg->PopupController->ActivePopup());
    }
    RateUsPopup* OpenRating() {
        Reg->PopupController->ShowRateUsPopup(nullptr);
        Frames(2);
        return dynamic_cast<RateUsPopup*>(Reg->PopupController->ActivePopup());
    }
    int Clicks() const {
        int n = 0;
        for (const auto& p : Device->Plays()) n += p.Clip == "ButtonClick";
        return n;
    }

    ControllerManager* Reg = nullptr;
    std::shared_ptr<NullAudioDevice> Device;
    CountingRestorer Restorer;
    std::vector<std::string> Opened;
    std::string FailingUrl;
};
}  // namespace

// One to three stars close the popup without opening a link, while four and five open the store
// page and mark the rating as submitted.
TEST_F(SettingsAndRatingTest, RatingOutcomeByStarCount) {
    const std::string store = AppLinks::Current().StorePageLink();
    EXPECT_EQ(store, "https://play.google.com/store/apps/details?id=com.velmora.game");
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(stars);
        // A pass with four stars sets this mark, so it is cleared each time to let the next pass
        // prove its own outcome. Opened is emptied for the same reason.
        Reg->UserController->SetIsRateUsSubmitted(false);
        Opened.clear();
        RateUsPopup* rating = OpenRating();
        ASSERT_NE(rating, nullptr);
        EXPECT_TRUE(Reg->UserController->IsRateUsRequestedCurrentSession);
        const int clicksBefore = Clicks();
        ASSERT_TRUE(
            UiDriver::Click(UiDriver::FindByName("Star" + std::to_string(stars), rating->GetGameObject())));
        EXPECT_EQ(rating->RateValue(), stars);
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("RateButton", rating->GetGameObject())));
        EXPECT_EQ(Clicks() - clicksBefore, 2);  // the star and the rate button
        // Gives the popup time to close before it is checked, and before the next pass opens a new
        // one.
        Seconds(0.5f);
        EXPECT_FALSE(Reg->PopupController->IsPopupActive());
        const bool toStore = stars > 3;
        EXPECT_EQ(Opened, toStore ? std::vector<std::string>{store} : std::vector<std::string>{});
        EXPECT_EQ(Reg->UserController->IsRateUsSubmitted(), toStore);
    }
}

TEST_F(SettingsAndRatingTest, StarThreeThenFiveLightsFive) {
    RateUsPopup* rating = OpenRating();
    rating->OnRateUsStarClicked(3);
    EXPECT_EQ(rating->RateValue(), 3);
    // The list starts at zero, so index 3 is the fourth star: a rating of 3 lights indices 0 to 2.
    EXPECT_FALSE(rating->Stars()[3]->IsLit());
    rating->OnRateUsStarClicked(5);
    EXPECT_EQ(rating->RateValue(), 5);
    for (RateUsStarBehaviour* star : rating->Stars()) EXPECT_TRUE(star->IsLit()) << star->StarId;
    EXPECT_TRUE(Log::WasCaptured("Star Id : 5"));
    // Lowering the rating must also put out stars lit earlier, so 5 down to 2 keeps index 1 lit
    // and turns index 2 dark.
    rating->OnRateUsStarClicked(2);
    EXPECT_EQ(rating->RateValue(), 2);
    EXPECT_TRUE(rating->Stars()[1]->IsLit());
    EXPECT_FALSE(rating->Stars()[2]->IsLit());
    // A disabled star hides its lit look.
    rating->Stars()[0]->GetGameObject()->SetActive(false);
    EXPECT_FALSE(rating->Stars()[0]->IsLit());
    // With the first star's object still inactive, choosing five and submitting must go through as
    // usual.
    rating->OnRateUsStarClicked(5);
    rating->OnRateButtonClicked();
    EXPECT_TRUE(Reg->UserController->IsRateUsSubmitted());
}

TEST_F(SettingsAndRatingTest, AStoreLinkThatFailsIsLoggedAndThePlayerStaysUnrated) {
    // Set before the rating button is pressed, so the handler turns down the store link and
    // supplies the reason that the log line must repeat.
    FailingUrl = AppLinks::Current().StorePageLink();
    RateUsPopup* rating = OpenRating();
    rating->OnRateUsStarClicked(5);
    rating->OnRateButtonClicked();
    EXPECT_TRUE(Log::WasCaptured("Could not open " + FailingUrl + ": nothing handles it"));
    EXPECT_TRUE(Reg->UserController->IsRateUsSubmitted());  // rated as the flow says; the game goes on
    Seconds(0.5f);
    EXPECT_FALSE(Reg->PopupController->IsPopupActive());
}

// Both popups run the same two scenarios. Pressing the button tries the app link at once and
// starts a 0.15 s timer, and losing focus before the timer ends is taken as the sign that the app
// opened.
TEST_F(SettingsAndRatingTest, CommunityLinkFallsBackToTheWebUnlessTheAppTookFocus) {
    const AppLinks& links = AppLinks::Current();
    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "battle");
        auto* popup = Open(menu);
        ASSERT_NE(popup, nullptr);

        // The chat app does not open: the web link follows 0.15 s later.
        Opened.clear();
        FailingUrl = links.CommunityAppLink;
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("DiscordButton", popup->GetGameObject())));
        EXPECT_EQ(Opened, std::vector<std::string>{links.CommunityAppLink});
        // The two waits fall on either side of the 0.15 s limit: at 0.1 s there is still one
        // attempt, at 0.2 s the web link has been added.
        Seconds(0.1f);
        EXPECT_EQ(Opened.size(), 1u);
        Seconds(0.1f);
        EXPECT_EQ(Opened, (std::vector<std::string>{links.CommunityAppLink, links.CommunityWebLink}));
        EXPECT_FALSE(popup->IsCommunityTimerRunning());

        // The chat app comes up and the game loses focus: no browser.
        Opened.clear();
        FailingUrl.clear();
        popup->OnDiscordButtonClicked();
        // Focus goes away at 0.05 s, before the timer would fire. The half second that follows is
        // well past 0.15 s, so a timer that was still running would have added the web link.
        Seconds(0.05f);
        Engine::SetFocus(false);
        Seconds(0.5f);
        Engine::SetFocus(true);
        EXPECT_EQ(Opened, std::vector<std::string>{links.CommunityAppLink});
        // The popup must be gone before the next pass asks for the other kind.
        Reg->PopupController->KillActivePopup();
        Frames(2);
    }
}

TEST_F(SettingsAndRatingTest, RestoreFromBothPopups) {
    auto* battle = Open(false);
    GameObject* restore = UiDriver::FindByName("RestoreButton", battle->GetGameObject());
    ASSERT_TRUE(UiDriver::IsHittable(restore));
    ASSERT_TRUE(UiDriver::Click(restore));
    EXPECT_EQ(Restorer.Calls, 1);
    EXPECT_TRUE(Restorer.FlagAtCall);  // what the store delivers now is a restore, not a purchase

    Reg->PopupController->KillActivePopup();
    auto* menu = Open(true);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->RestoreTransactionsParent->ActiveSelf());  // never shown in the menu
    menu->OnRestoreTransactionsClicked();
    EXPECT_EQ(Restorer.Calls, 2);
    EXPECT_TRUE(Restorer.FlagAtCall);

    // Without a store nothing breaks: the request is logged.
    Reg->PopupController->KillActivePopup();
    Reg->PopupController->RegisterBuiltInTemplates(*Reg->SettingsController, *Reg->UserController, {});
    auto* storeless = Open(true);
    ASSERT_NE(storeless, nullptr);
    storeless->OnRestoreTransactionsClicked();
    EXPECT_TRUE(Log::WasCaptured("Restore purchases: no store is connected"));
    EXPECT_EQ(Restorer.Calls, 2);
}

TEST_F(SettingsAndRatingTest, WriteUsAndNicknameLogAndRunTheCompletionOnly) {
    int completions = 0;
    // The completion callback runs once for each of the two buttons, giving 2, while the popup
    // itself stays active.
    auto* popup = Open(false, [&] { ++completions; });
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("WriteUsButton", popup->GetGameObject())));
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("NicknameButton", popup->GetGameObject())));
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(Log::WasCaptured("Open Write Us"));
    EXPECT_EQ(Reg->PopupController->ActivePopup(), popup);  // nothing else happens
    EXPECT_TRUE(Opened.empty());
}

TEST_F(SettingsAndRatingTest, SoundSwitchMutesEverythingAndCloseClicks) {
    auto* popup = Open(false);
    GameObject* sound = UiDriver::FindByName("SoundButton", popup->GetGameObject());
    ASSERT_TRUE(UiDriver::Click(sound));
    EXPECT_EQ(UiDriver::ReadText(sound), "SOUND: OFF");
    // The switch acts on the device's master volume, so muting covers all clips at once. The
    // second click must bring it back to full volume.
    EXPECT_EQ(Device->MasterVolume(), 0.0f);
    EXPECT_TRUE(Reg->SettingsController->GetSettings().IsSoundMuted);
    ASSERT_TRUE(UiDriver::Click(sound));
    EXPECT_EQ(Device->MasterVolume(), 1.0f);
    // Counted after the two clicks on the switch, so the difference holds just the close sound.
    const int before = Clicks();
    popup->OnCloseClicked();
    EXPECT_EQ(Clicks() - before, 1);
}

TEST_F(SettingsAndRatingTest, BothPopupsShowTheRecoveryCodeAndSwitchCloudSave) {
    // The install's identity was made at start; the popup shows its code, never its secret.
    std::optional<CloudIdentity> identity = CloudIdentity::Load(*Store);
    ASSERT_TRUE(identity);
    for (bool menu : {false, true}) {
        auto* popup = Open(menu);
        ASSERT_TRUE(popup);
        GameObject* cloud = UiDriver::FindByName("CloudSaveButton", popup->GetGameObject());
        ASSERT_TRUE(cloud);
        EXPECT_EQ(UiDriver::ReadText(cloud), "CLOUD SAVE: ON   CODE " + identity->Code());
        ASSERT_TRUE(UiDriver::Click(cloud));
        EXPECT_EQ(UiDriver::ReadText(cloud), "CLOUD SAVE: OFF   CODE " + identity->Code());
        EXPECT_FALSE(CloudIdentity::Load(*Store)->IsEnabled());
        ASSERT_TRUE(UiDriver::Click(cloud));
        EXPECT_TRUE(CloudIdentity::Load(*Store)->IsEnabled());
        EXPECT_EQ(CloudIdentity::Load(*Store)->Secret(), identity->Secret());
        Reg->PopupController->KillActivePopup();
    }
}
