#include "GameTestSupport.h"
#include "battle/GameController.h"
#include "battle/WorldController.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "shell/AutoplayBot.h"

// The bot taps through the real screens: PLAY in the menu, then the army panel in battle.
class AutoplayTest : public GameTest {
protected:
    /// Frames with the bot's taps fed in before each, as the app loop does.
    void PlayFor(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            AutoplayBot::BeforeFrame();
            Engine::Frame(kFrame);
        }
    }
};

TEST_F(AutoplayTest, BotStartsARunAndSpendsItsGold) {
    GameServiceOptions options;
    options.Autoplay = true;
    StartGame(options);
    PlayFor(5.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay) << "the bot pressed PLAY";
    EXPECT_EQ(ControllerManager::Instance->UserController->GetRunCount(), 1);
    auto* world = GameController::Instance->WorldController;
    // Far from the next kind's price, the bot spends on upgrades.
    world->SetGold(BigAmount(100));
    PlayFor(3.0f);
    int bought = 0;
    for (auto& unit : world->GetUnitModels())
        for (int level : unit.UpgradeLevels) bought += level;
    EXPECT_GT(bought, 0) << "the bot tapped an upgrade button";
    EXPECT_LT(world->Gold, BigAmount(100));
}

TEST_F(AutoplayTest, BotUnlocksAKindThroughTheUnlockPopup) {
    GameServiceOptions options;
    options.Autoplay = true;
    StartGame(options);
    PlayFor(5.0f);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
    auto* world = GameController::Instance->WorldController;
    world->SetGold(BigAmount(3000));
    // The bot opens the popup, watches the intro and the roulette, reads the cards and taps one.
    PlayFor(14.0f);
    const WorldModel& model = world->GetWorldModel();
    ASSERT_EQ(model.UnitModels.size(), 2u);
    ASSERT_EQ(model.LastBallOrders.size(), 2u);
    EXPECT_EQ(model.UnitModels[1].UnitId, model.LastBallOrders[0]) << "the first card was taken";
    EXPECT_EQ(model.LastBallOrderIndex, 1);
    EXPECT_FALSE(ControllerManager::Instance->PopupController->IsPopupActive());
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Playing) << "the run resumed";
}
