#include "GameTestSupport.h"
#include "battle/GameController.h"
#include "battle/WorldModel.h"
#include "economy/StoreHash.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "platform/input/Input.h"
#include "platform/render/PixelImage.h"
#include "platform/sdl/SdlApp.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"

namespace {
int Brightness(PixelImage::Pixel p) {
    return p.R + p.G + p.B;
}
}  // namespace

class MenuScreenTest : public GameTest {};

// The menu as a player sees it, and the settings popup over the dimmed menu; the pictures are
// written to the build folder for a look.
TEST_F(MenuScreenTest, SettingsPopupOpensOverTheDimmedMenuAndDarkTapCloses) {
    StartGame({});
    Seconds(3.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
    PixelImage before;
    std::string error;
    ASSERT_TRUE(SdlApp::RenderToImage(540, 960, before, &error)) << error;
    SdlApp::RenderToPng(std::string(VELMORA_BINARY_DIR) + "/menu-screen.png", 540, 960);

    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("SettingsButton")));
    Seconds(0.5f);
    auto* popups = ControllerManager::Instance->PopupController;
    ASSERT_TRUE(popups->IsPopupActive());
    EXPECT_EQ(popups->ActivePopup()->GetGameObject()->Name, "MenuSettingsPopup");
    PixelImage after;
    ASSERT_TRUE(SdlApp::RenderToImage(540, 960, after, &error)) << error;
    SdlApp::RenderToPng(std::string(VELMORA_BINARY_DIR) + "/menu-settings-popup.png", 540, 960);
    // The play button at the bottom is outside the popup: it is dimmed, not covered.
    const int x = 270, y = 800;
    EXPECT_LT(Brightness(after.At(x, y)), Brightness(before.At(x, y)) * 0.7);
    EXPECT_GT(Brightness(after.At(x, y)), 0);

    // A tap on the dark, below the panel.
    Input::InjectPointerDown({270, 900});
    Frames(1);
    Input::InjectPointerUp({270, 900});
    Seconds(0.5f);
    EXPECT_FALSE(popups->IsPopupActive());
}

TEST_F(MenuScreenTest, PlayStartsOneRunEvenWhenTappedTwice) {
    StartGame({});
    Seconds(3.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
    auto* user = ControllerManager::Instance->UserController;
    Store->Set("world", "{}");
    GameObject* play = UiDriver::FindByName("PlayButton");
    ASSERT_TRUE(UiDriver::Click(play));
    UiDriver::Click(play);  // lands on the fade overlay, which takes the tap
    EXPECT_EQ(user->GetRunCount(), 1);
    EXPECT_TRUE(user->IsUserInGame());
    EXPECT_FALSE(Store->Has("world")) << "the stored run is cleared";
    EXPECT_TRUE(Log::WasCaptured("world clear finished."));
    Seconds(1.0f);
    EXPECT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    EXPECT_EQ(GameController::GameType, GameType::Default);
    EXPECT_TRUE(AnalyticsSent("run_start"));
}

// When saving is in trouble the player is told on screen, in the menu and in a battle opened later.
TEST_F(MenuScreenTest, SaveProblemShowsAStripAcrossTheTop) {
    KeyValueStore::ResetSaveProblems();
    StartGame({});
    Seconds(3.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
    GameObject* strip = UiDriver::FindByName("SaveNotice");
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->ActiveInHierarchy());
    KeyValueStore::ReportSaveProblem(99, "Your progress cannot be saved (disk I/O error).");
    Frames(1);
    EXPECT_TRUE(strip->ActiveInHierarchy());
    auto* text = UiDriver::FindByName("SaveNoticeText")->GetComponent<Text>();
    EXPECT_EQ(text->GetText(), "Your progress cannot be saved (disk I/O error).");
    SdlApp::RenderToPng(std::string(VELMORA_BINARY_DIR) + "/menu-save-notice.png", 540, 960);
    // Told once: the same kind again changes nothing.
    KeyValueStore::ReportSaveProblem(99, "another line");
    EXPECT_EQ(text->GetText(), "Your progress cannot be saved (disk I/O error).");

    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("PlayButton")));
    Seconds(2.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    strip = UiDriver::FindByName("SaveNotice");
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->ActiveInHierarchy());
    KeyValueStore::ResetSaveProblems();
}

namespace {
/// Keeps what every successful flush left on "disk", in order.
class RecordingStore : public MemoryKeyValueStore {
public:
    std::vector<std::map<std::string, std::string>> Disks;

protected:
    bool CommitPending() override {
        const bool ok = MemoryKeyValueStore::CommitPending();
        if (ok) Disks.push_back(Flushed());
        return ok;
    }
};
}  // namespace

// PLAY deletes the old run and marks the profile in a run in one commit: no moment on disk has the run
// gone and the profile not yet in a run (or in a run with the old run still stored).
TEST_F(MenuScreenTest, PlayCommitsTheRunsDeletionWithTheProfile) {
    auto store = std::make_shared<RecordingStore>();
    KeyValueStore::SetInstance(store);
    ASSERT_TRUE(StoreHash::Write(*store, "world", "world_hash", WorldModel::NewRun().ToJson()));
    ASSERT_TRUE(store->Flush());
    StartGame({});
    Seconds(3.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
    const size_t before = store->Disks.size();
    ASSERT_TRUE(store->Disks.back().count("world"));
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("PlayButton")));
    ASSERT_GT(store->Disks.size(), before);
    const auto& first = store->Disks[before];
    EXPECT_FALSE(first.count("world"));
    EXPECT_FALSE(first.count("world_previous"));
    ASSERT_TRUE(first.count("current_user"));
    EXPECT_NE(first.at("current_user").find("\"IsUserInGame\":true"), std::string::npos);
    EXPECT_NE(first.at("current_user").find("\"RunCount\":1"), std::string::npos);
}
