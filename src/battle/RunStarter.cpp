#include "battle/RunStarter.h"

#include <string>

#include "battle/GameController.h"
#include "battle/RunSave.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/UserController.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "services/AnalyticsController.h"

void RunStarter::StartRun(UserController& user, Optional<AnalyticsController> analytics,
                          Optional<SceneLoadingController> loader) {
    BeginRun(user, analytics);
    OpenBattle(loader);
}

void RunStarter::BeginRun(UserController& user, Optional<AnalyticsController> analytics) {
    // The old run goes and the profile marks the new one in the same commit: a kill between two
    // commits would leave a profile "in a run" with no run stored, or a stale run to resume.
    KeyValueStore& store = KeyValueStore::Instance();
    RunSave::Delete(store);
    Log::Info(std::string(RunSave::WORLD_KEY) + " clear finished.");
    user.SetUserInGame(true);
    user.LastRunMilestones = {};
    user.IncreaseRunCount();
    user.SetLevel(1);
    if (analytics && user.GetCurrentEpisode() == user.GetHighestEpisode())
        analytics->SendRunStartEvent(user.GetCurrentEpisode(), user.GetRunCount());
    if (!store.Flush()) Log::Error("Starting the run could not be saved to disk; will retry");
    GameController::GameType = GameType::Default;
}

void RunStarter::OpenBattle(Optional<SceneLoadingController> loader) {
    if (loader) {
        loader->OpenScene(SceneNames::Gameplay, SceneTransition::Black);
        return;
    }
    SceneManager::LoadScene(SceneNames::Gameplay);
    SceneManager::CommitPendingLoad();
}
