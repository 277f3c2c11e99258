#pragma once
// Fixture for game tests: the real scenes with the real registry, design data and service
// stand-ins, a fixed clock, an in-memory store, and helpers to reach the registry's controllers.

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "battle/BattleContext.h"
#include "battle/GameController.h"
#include "core/SceneNames.h"
#include "economy/PersistenceSettings.h"
#include "platform/core/Paths.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlApp.h"
#include "platform/services/LocalAnalyticsService.h"
#include "services/AnalyticsController.h"
#include "shell/ControllerManager.h"
#include "shell/GameScenes.h"

class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::Reset();
        Screen::SetSize(540, 960);
        Paths::SetDataDir(VELMORA_SOURCE_DATA_DIR);
        ASSERT_TRUE(PersistenceSettings::Load(Paths::DataDir()).Ok);
    }
    void TearDown() override {
        GameController::GameType = GameType::Default;
        EngineTest::TearDown();
        Screen::Reset();
    }

    /// Registers the scenes with `options` and opens the starter scene, as the app does.
    void StartGame(const GameServiceOptions& options) {
        std::string error;
        ASSERT_TRUE(RegisterGameScenes(options, &error)) << error;
        SceneManager::LoadScene(SceneNames::Starter);
        SceneManager::CommitPendingLoad();
    }
    /// The persistent registry with its controllers, standing in for a started app.
    ControllerManager* Registry(const GameServiceOptions& options = {}) {
        std::string error;
        EXPECT_TRUE(RegisterGameScenes(options, &error)) << error;
        GameScenes::BuildRegistry(options);
        return ControllerManager::Instance;
    }
    /// What the gameplay scene's builder hands a battle object, without the scene's own controllers:
    /// for the controllers a test builds alone.
    static BattleContextPtr AppContext() {
        return std::make_shared<BattleContext>(GameScenes::BattleContextOf(*ControllerManager::Instance));
    }
    /// Opens the gameplay scene for a run of `type` and lets its start sequence (and, with two
    /// frames, the level's own start) run.
    void OpenGameplay(GameType type = GameType::Default, int frames = 2) {
        GameController::GameType = type;
        SceneManager::LoadScene(SceneNames::Gameplay);
        SceneManager::CommitPendingLoad();
        Frames(frames);
    }
    /// Leaves a picture of the screen as the player would see it in build/<preset>/screens/NAME.png,
    /// for looking at what a test set up (like the live-operations page's picture).
    static void SaveScreen(const std::string& name, int width = 540, int height = 960) {
        const std::string folder = std::string(VELMORA_BINARY_DIR) + "/screens";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        std::string error;
        if (!SdlApp::RenderToPng(folder + "/" + name + ".png", width, height, &error))
            ADD_FAILURE() << "screen picture " << name << ": " << error;
    }
    std::string ActiveSceneName() const {
        Scene* s = SceneManager::ActiveScene();
        return s ? s->Name() : "";
    }
    LocalAnalyticsService* Analytics() const {
        auto* registry = ControllerManager::Instance;
        return registry ? dynamic_cast<LocalAnalyticsService*>(registry->AnalyticsController->Service())
                        : nullptr;
    }
    bool AnalyticsSent(const std::string& name) const {
        if (auto* a = Analytics())
            for (auto& e : a->Events())
                if (e.Name == name) return true;
        return false;
    }
};
