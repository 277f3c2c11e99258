#pragma once
// Fixture for the menu's shop pages: the real game brought up to the menu, a profile set up by the
// test, then the menu opened afresh so its pages are built from that profile; helpers to reach the
// pages' elements and tap them as a player would.

#include <functional>
#include <string>

#include "GameTestSupport.h"
#include "core/SceneNames.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/sdl/SdlApp.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiPalette.h"

class MenuShopTest : public GameTest {
protected:
    /// Starts the game, lets `profile` shape the player (tutorials done, every tab open), then opens the
    /// menu again so its pages are built from that profile.
    void OpenMenu(const std::function<void(UserController&)>& profile = {}) {
        StartGame({});
        Seconds(3.0f);
        ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
        UserController& user = *ControllerManager::Instance->UserController;
        user.SetIsWorkshopTutorialCompleted(true);
        user.SetIsCardTutorialCompleted(true);
        user.SetIsEventsTutorialCompleted(true);
        user.SetRunCount(3);
        if (profile) profile(user);
        SceneManager::LoadScene(SceneNames::Menu);
        SceneManager::CommitPendingLoad();
        Frames(3);
    }
    UserController& User() const { return *ControllerManager::Instance->UserController; }
    PWPopupController& Popups() const { return *ControllerManager::Instance->PopupController; }
    /// Taps a tab of the menu's bottom bar (0 store ... 4 events).
    void ShowTab(int index) {
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("Tab" + std::to_string(index))));
        Frames(2);
    }
    GameObject* Named(const std::string& name, GameObject* root = nullptr) const {
        return UiDriver::FindByName(name, root);
    }
    /// A tap, then enough frames that the next tap is not part of a double tap.
    void Tap(GameObject* element) {
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(UiDriver::Click(element)) << element->Name;
        Frames(20);
    }
    /// A tap at a window point, whatever is there by then (the second tap of a double tap).
    void TapAt(Vector2 point) {
        Input::InjectPointerDown(point);
        Frames(1);
        Input::InjectPointerUp(point);
        Frames(1);
    }
    std::string TextOf(GameObject* element) const { return UiDriver::ReadText(element); }
    void Screenshot(const std::string& file) {
        SdlApp::RenderToPng(std::string(VELMORA_BINARY_DIR) + "/" + file, 540, 960);
    }
    int AnalyticsCount(const std::string& name) const {
        int count = 0;
        if (auto* a = Analytics())
            for (auto& e : a->Events()) count += e.Name == name ? 1 : 0;
        return count;
    }
};
