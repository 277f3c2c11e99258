#include <algorithm>

#include "MenuShopTestSupport.h"
#include "economy/GameResources.h"
#include "economy/SettingsController.h"
#include "economy/UserController.h"
#include "gameui/MenuSettingsPopup.h"
#include "live/EpisodePopup.h"
#include "shell/MenuSceneController.h"
#include "shell/WorkshopPageUI.h"
#include "shell/WorkshopUpgradeElementUI.h"

// The menu's pages, popups and elements work with what they were made with: once the menu is built,
// nothing in it goes back to the registry for a collaborator.
class MenuWiringTest : public MenuShopTest {
protected:
    /// Hides the registry from everything that would look it up, until the test ends.
    struct RegistryHidden {
        ControllerManager* Saved = ControllerManager::Instance;
        RegistryHidden() { ControllerManager::Instance = nullptr; }
        ~RegistryHidden() { ControllerManager::Instance = Saved; }
        RegistryHidden(const RegistryHidden&) = delete;
        RegistryHidden& operator=(const RegistryHidden&) = delete;
    };
};

TEST_F(MenuWiringTest, TheBuiltMenuBuysSetsAndPicksWithTheRegistryOutOfReach) {
    OpenMenu([](UserController& user) {
        user.SetCrown(BigAmount(100));
        user.SetHighestEpisode(2);
        user.SetCurrentEpisode(2);
    });
    UserController& user = User();
    PWPopupController& popups = Popups();
    SettingsController& settings = *ControllerManager::Instance->SettingsController;
    const bool soundMuted = settings.GetSettings().IsSoundMuted;
    const int upgrades = AnalyticsCount("workshop_upgrade");
    LocalAnalyticsService* analytics = Analytics();
    ASSERT_NE(analytics, nullptr);
    RegistryHidden hidden;

    // The workshop: a level is bought with the menu's economy and reported to analytics.
    ShowTab(3);
    GameObject* power =
        Named("WorkshopUpgrade_Power", MenuSceneController::Instance->WorkshopPageUI->GetGameObject());
    ASSERT_NE(power, nullptr);
    Tap(power->GetComponent<WorkshopUpgradeElementUI>()->Button->GetGameObject());
    EXPECT_EQ(user.GetCurrentUser().WorkshopLevelDictionary.GetOr("Power", -1), 1);
    EXPECT_EQ(user.GetCrown(), BigAmount(0));
    ASSERT_FALSE(analytics->Events().empty());
    EXPECT_EQ(analytics->Events().back().Name, "workshop_upgrade");
    EXPECT_EQ(static_cast<int>(std::count_if(analytics->Events().begin(), analytics->Events().end(),
                                             [](const auto& e) { return e.Name == "workshop_upgrade"; })),
              upgrades + 1);

    // The top bar's settings: the popup opens through the manager and changes the player's settings.
    Tap(Named("SettingsButton"));
    auto* menuSettings = dynamic_cast<MenuSettingsPopup*>(popups.ActivePopup());
    ASSERT_NE(menuSettings, nullptr);
    Tap(Named("SoundButton", menuSettings->GetGameObject()));
    EXPECT_NE(settings.GetSettings().IsSoundMuted, soundMuted);
    popups.KillActivePopup();
    Frames(20);

    // The battle page's episode picker: the choice lands in the profile and the popup closes itself.
    ShowTab(2);
    Tap(Named("EpisodeButton"));
    auto* picker = dynamic_cast<EpisodePopup*>(popups.ActivePopup());
    ASSERT_NE(picker, nullptr);
    Tap(Named("LeftButton", picker->GetGameObject()));
    Tap(Named("SelectButton", picker->GetGameObject()));
    EXPECT_EQ(user.GetCurrentEpisode(), 1);
    EXPECT_FALSE(popups.IsPopupActive());
}
