#include "shell/MainPageUI.h"

#include "battle/GameController.h"
#include "battle/RunSave.h"
#include "core/ControllerManager.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AnalyticsController.h"

void MainPageUI::Build() {
    Transform* page = &GetTransform();
    Image* crest = UiFactory::CreateIcon("Emblem", page, IconKind::Crown, 360);
    crest->GetRectTransform()->SetFixed(RectTransform::Center, {360, 360}, {0, 360});
    Text* title =
        UiFactory::CreateLabel("GameTitle", page, "VELMORA", 140, UiPalette::Gold, TextAlignH::Center, true);
    title->GetRectTransform()->SetFixed(RectTransform::Center, {1000, 180}, {0, 110});

    PlayButton = UiFactory::CreateButton("PlayButton", page, "PLAY", ButtonStyle::Green, {620, 210});
    UiFactory::RectOf(PlayButton)->SetFixed(RectTransform::Center, {620, 210}, {0, -330});
    UiFactory::ButtonLabel(PlayButton)->FontSize = 96;
    PlayButton->OnClick.Subscribe([this] { OnPlayButtonClicked(); }).Release();
}

void MainPageUI::OnPlayButtonClicked() {
    auto* registry = ControllerManager::Instance;
    if (!registry) return;
    auto* user = registry->UserController;
    if (user) user->IsPlayedGameInSession = true;

    // The old run goes and the profile marks the new one in the same commit: a kill between two
    // commits would leave a profile "in a run" with no run stored.
    auto& store = KeyValueStore::Instance();
    RunSave::Delete(store);
    Log::Info(std::string(WORLD_KEY) + " clear finished.");

    if (user) {
        user->SetUserInGame(true);
        user->IncreaseRunCount();
        user->SetLevel(1);
        if (registry->AnalyticsController && user->GetCurrentEpisode() == user->GetHighestEpisode())
            registry->AnalyticsController->SendRunStartEvent(user->GetCurrentEpisode(), user->GetRunCount());
    }
    if (!store.Flush()) Log::Error("Starting the run could not be saved to disk; will retry");
    GameController::GameType = GameType::Default;
    if (registry->SceneLoadingController)
        registry->SceneLoadingController->OpenScene(SceneNames::Gameplay, SceneTransition::Black);
}
