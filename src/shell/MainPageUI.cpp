#include "shell/MainPageUI.h"

#include "battle/GameController.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "services/AnalyticsController.h"
#include "shell/ControllerManager.h"
#include "shell/SceneLoadingController.h"
#include "shell/SceneNames.h"
#include "shell/ShellTheme.h"

void MainPageUI::Build() {
    GameObject* page = GetGameObject();
    auto* crest = ShellTheme::Icon(page, "Emblem", IconKind::Crown, ShellTheme::Gold, {360, 360});
    ShellTheme::Place(crest, RectTransform::Center, {360, 360}, {0, 360});
    auto* title = ShellTheme::Label(page, "GameTitle", "VELMORA", 140, ShellTheme::Gold, true);
    ShellTheme::Place(title, RectTransform::Center, {1000, 180}, {0, 110});

    auto* play = ShellTheme::TextButton(page, "PlayButton", "PLAY", ShellTheme::Green, {620, 210}, 96);
    ShellTheme::Place(play, RectTransform::Center, {620, 210}, {0, -330});
    PlayButton = play->GetComponent<Button>();
    PlayButton->OnClick.Subscribe([this] { OnPlayButtonClicked(); }).Release();
}

void MainPageUI::OnPlayButtonClicked() {
    auto* registry = ControllerManager::Instance;
    if (!registry) return;
    auto* user = registry->UserController;
    if (user) user->IsPlayedGameInSession = true;

    auto& store = KeyValueStore::Instance();
    store.Delete(WORLD_KEY);
    store.Delete(WORLD_HASH_KEY);
    store.Flush();
    Log::Info(std::string(WORLD_KEY) + " clear finished.");

    if (user) {
        user->SetUserInGame(true);
        user->SetRunCount(user->GetRunCount() + 1);
        user->SetLevel(1);
        if (registry->AnalyticsController && user->GetCurrentEpisode() == user->GetHighestEpisode())
            registry->AnalyticsController->SendRunStartEvent(user->GetCurrentEpisode(), user->GetRunCount());
    }
    GameController::GameType = GameType::Default;
    if (registry->SceneLoadingController)
        registry->SceneLoadingController->OpenScene(SceneNames::Gameplay, SceneTransition::Black);
}
